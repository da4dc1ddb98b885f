-- Builds a headless Ardour 7 session that plays BRUX on a MIDI track, for
-- ardour7-lua. Everything comes from the environment (render_ardour.sh sets it):
--   BRUX_SESSION_DIR, BRUX_SESSION_NAME   where to create the session
--   BRUX_PLUGIN_TYPE                      LV2 or VST3
--   BRUX_PLUGIN_ID                        LV2 URI or VST3 class id
--   BRUX_BPM, BRUX_BARS, BRUX_RATE        tempo map, length of the range, rate
--   BRUX_ZERO_CONTROLS                    automation control names (separated
--                                         by '|') set to 0 before saving
-- The session uses the engine ardour7-lua starts (the dummy backend), a
-- constant tempo from the start, and a range over the bars; the caller turns
-- that range into the session range that ardour7-export renders.

local function env (name)
	local v = os.getenv (name)
	if v == nil or v == "" then
		error ("missing environment variable " .. name)
	end
	return v
end

local function fail (message)
	io.stderr:write ("ardour_session.lua: " .. message .. "\n")
	os.exit (1)
end

local dir = env ("BRUX_SESSION_DIR")
local name = env ("BRUX_SESSION_NAME")
local ptype = env ("BRUX_PLUGIN_TYPE")
local pid = env ("BRUX_PLUGIN_ID")
local bpm = tonumber (env ("BRUX_BPM"))
local bars = tonumber (env ("BRUX_BARS"))
local rate = tonumber (env ("BRUX_RATE"))
local zero = {}
for control in string.gmatch (os.getenv ("BRUX_ZERO_CONTROLS") or "", "[^|]+") do
	zero[control] = false
end

local session = create_session (dir, name, rate)
if not session then
	fail ("could not create the session in " .. dir)
end

-- 4/4 at a constant tempo from the first sample.
local tm = Temporal.TempoMap.fetch_writable ()
tm:set_tempo (Temporal.Tempo (bpm, bpm, 4), Temporal.timepos_t (0))
Temporal.TempoMap.update (tm)

-- Creating the track with the instrument in one call aborts with strict I/O in
-- Ardour 7.3; an empty MIDI track that the instrument is added to works. Its
-- input stays unconnected: the dummy backend's MIDI ports send test notes,
-- which BRUX would take as keys played.
local tracks = Session:new_midi_track (ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1),
                                       ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2),
                                       true, ARDOUR.PluginInfo (), nil, nil, 1, "BRUX",
                                       ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, false, false)
if tracks:size () ~= 1 then
	fail ("could not create the MIDI track")
end
local track = tracks:front ()

local types = { LV2 = ARDOUR.PluginType.LV2, VST3 = ARDOUR.PluginType.VST3 }
if types[ptype] == nil then
	fail ("unknown plug-in type " .. ptype)
end
local proc = ARDOUR.LuaAPI.new_plugin (Session, pid, types[ptype], "")
if proc:isnil () then
	fail (ptype .. " plug-in " .. pid .. " not found (is its folder on the search path, and for VST3 scanned?)")
end
if track:add_processor_by_index (proc, 0, nil, true) ~= 0 then
	fail ("could not add the plug-in to the track")
end

-- LV2 parameters appear as property-<URI> controls, VST3 parameters under
-- their names.
local auto = proc:to_automatable ()
for param in auto:all_automatable_params ():iter () do
	local ac = auto:automation_control (param, false)
	if not ac:isnil () and zero[ac:name ()] ~= nil then
		ac:set_value (0, PBD.GroupControlDisposition.NoGroup)
		zero[ac:name ()] = true
	end
end
for control, found in pairs (zero) do
	if not found then
		fail ("the plug-in has no control named " .. control)
	end
end

-- Parameter changes reach the plug-in with the engine's next cycles; let a
-- few pass so the state saved with the session carries them.
os.execute ("sleep 1")

local length = math.floor (bars * 4 * 60 / bpm * rate + 0.5)
Session:locations ():add_range (Temporal.timepos_t (0), Temporal.timepos_t (length))
Session:save_state ("", false, false, false, false, false)
close_session ()
print ("session saved: " .. dir .. "/" .. name .. ".ardour")
