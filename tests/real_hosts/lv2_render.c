/*
 * An offline LV2 host on lilv: loads one plug-in by URI from LV2_PATH, rolls
 * a transport from bar 0 at a fixed tempo, runs the plug-in block by block
 * faster than real time and writes its first two audio outputs to a 32-bit
 * float WAV file whose first sample is transport frame 0.
 *
 * It tells the plug-in where the transport is the way real hosts do, chosen
 * with --position:
 *   every   a time:Position with time:beat at the start of every block
 *   start   one time:Position when the transport starts, without time:beat
 *           (what hosts that report only changes send; the plug-in must carry
 *           the position forward itself)
 * Parameters are set with patch:Set messages while the transport is still
 * stopped, and the plug-in's state can be saved afterwards (for a host that
 * loads state, such as jalv).
 *
 *   lv2_render --uri URI --bars N --bpm T [--rate R] [--block B[,B2...]]
 *              [--position every|start] [--set ID=VALUE]... [--save-state DIR]
 *              --out OUT.wav
 *
 * Block sizes given as a list are used in turn, so odd and changing block
 * sizes can be tested. Exit status 0 on success, 1 on any failure, 2 on a
 * usage error.
 */
#include <math.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/time/time.h>
#include <lv2/urid/urid.h>

#define MAX_BLOCK_SIZES 32
#define MAX_SETTINGS 64
#define ATOM_CAPACITY (1 << 18)
#define STOPPED_BLOCKS 8

/* Prints the message after a fixed prefix and ends the process with the given status: 2 for usage
   errors, 1 for everything else, matching the exit codes in the header comment. */
static void fail (int status, const char* fmt, ...)
{
    va_list ap;
    va_start (ap, fmt);
    fprintf (stderr, "lv2_render: ");
    vfprintf (stderr, fmt, ap);
    fprintf (stderr, "\n");
    va_end (ap);
    exit (status);
}

/* ------------------------------------------------------------------------ */
/* URID map: a plain list, looked up linearly (a few hundred URIs at most). */

typedef struct
{
    char** uris;
    uint32_t count;
} UridTable;

/* Looks the URI up linearly and returns its existing URID. If the URI is new, it appends a copy,
   so mapping the same URI twice always gives the same number. */
static LV2_URID mapUri (LV2_URID_Map_Handle handle, const char* uri)
{
    UridTable* table = (UridTable*) handle;
    for (uint32_t i = 0; i < table->count; ++i)
        if (strcmp (table->uris[i], uri) == 0)
            return i + 1;
    table->uris = (char**) realloc (table->uris, (table->count + 1) * sizeof (char*));
    table->uris[table->count] = strdup (uri);
    return ++table->count;
}

/* Inverse of mapUri: 0 and any number above count give NULL, everything else the stored string. */
static const char* unmapUri (LV2_URID_Unmap_Handle handle, LV2_URID urid)
{
    UridTable* table = (UridTable*) handle;
    return (urid >= 1 && urid <= table->count) ? table->uris[urid - 1] : NULL;
}

/* ------------------------------------------------------------------------ */
/* Options                                                                   */

typedef struct
{
    const char* uri;
    const char* out;
    const char* saveState;
    double bars;
    double bpm;
    double rate;
    int blockSizes[MAX_BLOCK_SIZES];
    int numBlockSizes;
    int everyBlock;
    const char* settingIds[MAX_SETTINGS];
    float settingValues[MAX_SETTINGS];
    int numSettings;
} Options;

static void usage (void)
{
    fprintf (stderr,
             "usage: lv2_render --uri URI --bars N --bpm T [--rate R] [--block B[,B2...]]\n"
             "                  [--position every|start] [--set ID=VALUE]... [--save-state DIR]\n"
             "                  --out OUT.wav\n"
             "The plug-in is looked up in LV2_PATH.\n");
    exit (2);
}

/* Accepts only text that strtod consumes completely and that is finite: "12abc", an empty string,
   "inf" and "nan" all fail with status 2. */
static double parseNumber (const char* option, const char* text)
{
    char* end = NULL;
    const double v = strtod (text, &end);
    if (end == text || *end != '\0' || ! isfinite (v))
        fail (2, "%s: '%s' is not a number", option, text);
    return v;
}

/* Every option takes exactly one value, so a flag at the end of argv with nothing after it is a
   usage error rather than being ignored. */
static Options parseOptions (int argc, char** argv)
{
    Options o;
    /* Zeroing leaves bars and bpm at 0, which the final check rejects, so both must be given;
       rate, the block list and the position mode have defaults. */
    memset (&o, 0, sizeof o);
    o.rate = 48000.0;
    o.blockSizes[0] = 512;
    o.numBlockSizes = 1;
    o.everyBlock = 1;

    for (int i = 1; i < argc; ++i)
    {
        const char* a = argv[i];
        if (i + 1 >= argc)
            usage();
        const char* v = argv[++i];
        if (strcmp (a, "--uri") == 0)
            o.uri = v;
        else if (strcmp (a, "--out") == 0)
            o.out = v;
        else if (strcmp (a, "--save-state") == 0)
            o.saveState = v;
        else if (strcmp (a, "--bars") == 0)
            o.bars = parseNumber (a, v);
        else if (strcmp (a, "--bpm") == 0)
            o.bpm = parseNumber (a, v);
        else if (strcmp (a, "--rate") == 0)
            o.rate = parseNumber (a, v);
        else if (strcmp (a, "--position") == 0)
        {
            if (strcmp (v, "every") == 0)
                o.everyBlock = 1;
            else if (strcmp (v, "start") == 0)
                o.everyBlock = 0;
            else
                fail (2, "--position: expected every or start, got '%s'", v);
        }
        else if (strcmp (a, "--block") == 0)
        {
            /* A given list replaces the default 512 rather than adding to it; "--block 512,100"
               yields two sizes used alternately. */
            o.numBlockSizes = 0;
            char* copy = strdup (v);
            for (char* tok = strtok (copy, ","); tok != NULL; tok = strtok (NULL, ","))
            {
                if (o.numBlockSizes == MAX_BLOCK_SIZES)
                    fail (2, "--block: at most %d sizes", MAX_BLOCK_SIZES);
                const double n = parseNumber (a, tok);
                /* Sizes must be whole numbers from 1 to 8192, so "256.5" or "0" are rejected. */
                if (n < 1 || n > 8192 || n != floor (n))
                    fail (2, "--block: %s is not a block size in 1..8192", tok);
                o.blockSizes[o.numBlockSizes++] = (int) n;
            }
            free (copy);
        }
        else if (strcmp (a, "--set") == 0)
        {
            /* "gain=0.5" splits into id "gain" and value 0.5; an entry with no '=' or with nothing
               before it is rejected. Repeated --set options accumulate. */
            const char* eq = strchr (v, '=');
            if (eq == NULL || eq == v)
                fail (2, "--set: expected ID=VALUE, got '%s'", v);
            if (o.numSettings == MAX_SETTINGS)
                fail (2, "--set: at most %d settings", MAX_SETTINGS);
            o.settingIds[o.numSettings] = strndup (v, (size_t) (eq - v));
            o.settingValues[o.numSettings] = (float) parseNumber (a, eq + 1);
            ++o.numSettings;
        }
        else
            usage();
    }
    /* The !(x > 0) form rejects zero and negative values for bars, bpm and rate. */
    if (o.uri == NULL || o.out == NULL || ! (o.bars > 0) || ! (o.bpm > 0) || ! (o.rate > 0) || o.numBlockSizes == 0)
        usage();
    return o;
}

/* ------------------------------------------------------------------------ */
/* WAV output: 32-bit float, two channels, interleaved.                     */

static void putU32 (FILE* f, uint32_t v)
{
    const uint8_t b[4] = { (uint8_t) v, (uint8_t) (v >> 8), (uint8_t) (v >> 16), (uint8_t) (v >> 24) };
    fwrite (b, 1, 4, f);
}

static void putU16 (FILE* f, uint16_t v)
{
    const uint8_t b[2] = { (uint8_t) v, (uint8_t) (v >> 8) };
    fwrite (b, 1, 2, f);
}

/* Writes a canonical 44-byte header followed by interleaved left/right floats. The RIFF size is 36
   plus the data bytes because it counts everything after its own 8-byte header. For example,
   192000 frames give 1536000 data bytes. */
static void writeWav (const char* path, const float* left, const float* right, int64_t frames, uint32_t rate)
{
    FILE* f = fopen (path, "wb");
    if (f == NULL)
        fail (1, "cannot write %s", path);
    const uint32_t dataBytes = (uint32_t) (frames * 2 * 4);
    fwrite ("RIFF", 1, 4, f);
    putU32 (f, 36 + dataBytes);
    fwrite ("WAVEfmt ", 1, 8, f);
    putU32 (f, 16);
    putU16 (f, 3); /* IEEE float */
    putU16 (f, 2);
    putU32 (f, rate);
    /* Byte rate and block align assume two channels of 4 bytes: rate × 8 and 8. */
    putU32 (f, rate * 8);
    putU16 (f, 8);
    putU16 (f, 32);
    fwrite ("data", 1, 4, f);
    putU32 (f, dataBytes);
    for (int64_t i = 0; i < frames; ++i)
    {
        fwrite (&left[i], 4, 1, f); /* little-endian host */
        fwrite (&right[i], 4, 1, f);
    }
    if (fclose (f) != 0)
        fail (1, "cannot write %s", path);
}

/* ------------------------------------------------------------------------ */
/* The plug-in's ports                                                       */

typedef enum
{
    PORT_IGNORED,
    PORT_AUDIO_OUT,
    PORT_AUDIO_IN,
    PORT_CONTROL,
    PORT_ATOM_IN,
    PORT_ATOM_OUT
} PortKind;

/* Only the field matching kind is used: control holds the value the plug-in reads, audio points to
   a buffer of maxBlock samples, and atom to an ATOM_CAPACITY-byte sequence. */
typedef struct
{
    PortKind kind;
    float control;
    float* audio;
    LV2_Atom_Sequence* atom;
} Port;

/* Every URID the host forges or passes as an option, mapped once up front so the per-block code
   handles only integers. */
typedef struct
{
    LV2_URID atomSequence, atomChunk, atomFloat, atomDouble, atomInt, atomLong, atomUrid, atomObject;
    LV2_URID timePosition, timeFrame, timeSpeed, timeBar, timeBarBeat, timeBeat, timeBeatsPerBar, timeBeatUnit,
        timeBeatsPerMinute;
    LV2_URID patchSet, patchProperty, patchValue;
    LV2_URID maxBlockLength, minBlockLength, nominalBlockLength, sequenceSize, sampleRate;
} Urids;

static void mapUrids (Urids* u, LV2_URID_Map* map)
{
#define M(field, uri) u->field = map->map (map->handle, uri)
    M (atomSequence, LV2_ATOM__Sequence);
    M (atomChunk, LV2_ATOM__Chunk);
    M (atomFloat, LV2_ATOM__Float);
    M (atomDouble, LV2_ATOM__Double);
    M (atomInt, LV2_ATOM__Int);
    M (atomLong, LV2_ATOM__Long);
    M (atomUrid, LV2_ATOM__URID);
    M (atomObject, LV2_ATOM__Object);
    M (timePosition, LV2_TIME__Position);
    M (timeFrame, LV2_TIME__frame);
    M (timeSpeed, LV2_TIME__speed);
    M (timeBar, LV2_TIME__bar);
    M (timeBarBeat, LV2_TIME__barBeat);
    M (timeBeat, LV2_TIME__beat);
    M (timeBeatsPerBar, LV2_TIME__beatsPerBar);
    M (timeBeatUnit, LV2_TIME__beatUnit);
    M (timeBeatsPerMinute, LV2_TIME__beatsPerMinute);
    M (patchSet, LV2_PATCH__Set);
    M (patchProperty, LV2_PATCH__property);
    M (patchValue, LV2_PATCH__value);
    M (maxBlockLength, LV2_BUF_SIZE__maxBlockLength);
    M (minBlockLength, LV2_BUF_SIZE__minBlockLength);
    M (nominalBlockLength, LV2_BUF_SIZE__nominalBlockLength);
    M (sequenceSize, LV2_BUF_SIZE__sequenceSize);
    M (sampleRate, LV2_PARAMETERS__sampleRate);
#undef M
}

/* Starts an empty input sequence for one block. */
static void beginInput (LV2_Atom_Forge* forge, LV2_Atom_Forge_Frame* frame, LV2_Atom_Sequence* seq)
{
    /* The forge writes straight into the port's buffer. A sequence head with unit 0 means event
       times are in audio frames, and each event here is stamped at frame 0 of the block. */
    lv2_atom_forge_set_buffer (forge, (uint8_t*) seq, ATOM_CAPACITY);
    lv2_atom_forge_sequence_head (forge, frame, 0);
}

/* Where the transport is at a frame counted from bar 0, as a host reports it.
 * 4/4 throughout, so a quarter note is a beat. */
static void writePosition (LV2_Atom_Forge* forge, const Urids* u, int64_t frame, double rate, double bpm, int rolling,
                           int withBeat)
{
    /* For example, at 48000 Hz and 120 BPM, frame 120000 is 2.5 s, which is 5 beats: bar 1
       (counted from 0) and barBeat 1.0. Frame 36000 is 1.5 beats: bar 0, barBeat 1.5. */
    const double beats = (double) frame / rate * bpm / 60.0;
    const double bar = floor (beats / 4.0);
    LV2_Atom_Forge_Frame object;
    lv2_atom_forge_frame_time (forge, 0);
    lv2_atom_forge_object (forge, &object, 0, u->timePosition);
    lv2_atom_forge_key (forge, u->timeFrame);
    lv2_atom_forge_long (forge, frame);
    lv2_atom_forge_key (forge, u->timeSpeed);
    lv2_atom_forge_float (forge, rolling ? 1.0f : 0.0f);
    lv2_atom_forge_key (forge, u->timeBar);
    lv2_atom_forge_long (forge, (int64_t) bar);
    lv2_atom_forge_key (forge, u->timeBarBeat);
    lv2_atom_forge_float (forge, (float) (beats - 4.0 * bar));
    /* Leaving out time:beat is what the "start" mode models: the plug-in gets bar and barBeat once
       and has to count on from there. */
    if (withBeat)
    {
        lv2_atom_forge_key (forge, u->timeBeat);
        lv2_atom_forge_double (forge, beats);
    }
    lv2_atom_forge_key (forge, u->timeBeatsPerBar);
    lv2_atom_forge_float (forge, 4.0f);
    lv2_atom_forge_key (forge, u->timeBeatUnit);
    lv2_atom_forge_int (forge, 4);
    lv2_atom_forge_key (forge, u->timeBeatsPerMinute);
    lv2_atom_forge_float (forge, (float) bpm);
    lv2_atom_forge_pop (forge, &object);
}

/* Builds one patch:Set object that assigns a float value to the property URID, as the host sends
   it before the transport rolls. */
static void writePatchSet (LV2_Atom_Forge* forge, const Urids* u, LV2_URID property, float value)
{
    LV2_Atom_Forge_Frame object;
    lv2_atom_forge_frame_time (forge, 0);
    lv2_atom_forge_object (forge, &object, 0, u->patchSet);
    lv2_atom_forge_key (forge, u->patchProperty);
    lv2_atom_forge_urid (forge, property);
    lv2_atom_forge_key (forge, u->patchValue);
    lv2_atom_forge_float (forge, value);
    lv2_atom_forge_pop (forge, &object);
}

/* Port-value callback for saving state. It reports no value for any port, so the saved state gets
   no port values from it; only what the plug-in stores itself remains. */
static const void* stateValue (const char* symbol, void* data, uint32_t* size, uint32_t* type)
{
    (void) symbol;
    (void) data;
    *size = 0;
    *type = 0;
    return NULL;
}

int main (int argc, char** argv)
{
    const Options o = parseOptions (argc, argv);

    UridTable table = { NULL, 0 };
    LV2_URID_Map map = { &table, mapUri };
    LV2_URID_Unmap unmap = { &table, unmapUri };
    Urids u;
    mapUrids (&u, &map);

    /* Audio buffers are sized for the largest block in the list, so every size in the rotation
       fits without reallocation. */
    int maxBlock = 0;
    for (int i = 0; i < o.numBlockSizes; ++i)
        if (o.blockSizes[i] > maxBlock)
            maxBlock = o.blockSizes[i];
    const int32_t minBlock = 1;
    const int32_t nominalBlock = o.blockSizes[0];
    const int32_t maxBlock32 = maxBlock;
    const int32_t sequenceSize = ATOM_CAPACITY;
    const float rateOption = (float) o.rate;
    /* The options array ends with an all-zero entry, as the LV2 options list requires. The values
       it points to are locals of main, so they stay valid as long as the instance does. */
    const LV2_Options_Option options[] = {
        { LV2_OPTIONS_INSTANCE, 0, u.maxBlockLength, sizeof (int32_t), u.atomInt, &maxBlock32 },
        { LV2_OPTIONS_INSTANCE, 0, u.minBlockLength, sizeof (int32_t), u.atomInt, &minBlock },
        { LV2_OPTIONS_INSTANCE, 0, u.nominalBlockLength, sizeof (int32_t), u.atomInt, &nominalBlock },
        { LV2_OPTIONS_INSTANCE, 0, u.sequenceSize, sizeof (int32_t), u.atomInt, &sequenceSize },
        { LV2_OPTIONS_INSTANCE, 0, u.sampleRate, sizeof (float), u.atomFloat, &rateOption },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, NULL },
    };
    const LV2_Feature mapFeature = { LV2_URID__map, &map };
    const LV2_Feature unmapFeature = { LV2_URID__unmap, &unmap };
    const LV2_Feature optionsFeature = { LV2_OPTIONS__options, (void*) options };
    const LV2_Feature boundedFeature = { LV2_BUF_SIZE__boundedBlockLength, NULL };
    const LV2_Feature* features[] = { &mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, NULL };

    LilvWorld* world = lilv_world_new();
    lilv_world_load_all (world); /* honours LV2_PATH */
    LilvNode* uriNode = lilv_new_uri (world, o.uri);
    const LilvPlugin* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uriNode);
    if (plugin == NULL)
        fail (1, "no plug-in <%s> in LV2_PATH=%s", o.uri, getenv ("LV2_PATH") ? getenv ("LV2_PATH") : "(unset)");

    LilvInstance* instance = lilv_plugin_instantiate (plugin, o.rate, features);
    if (instance == NULL)
        fail (1, "could not instantiate <%s>", o.uri);

    LilvNode* audioClass = lilv_new_uri (world, LV2_CORE__AudioPort);
    LilvNode* controlClass = lilv_new_uri (world, LV2_CORE__ControlPort);
    LilvNode* atomClass = lilv_new_uri (world, LV2_ATOM__AtomPort);
    LilvNode* inputClass = lilv_new_uri (world, LV2_CORE__InputPort);
    LilvNode* timePositionNode = lilv_new_uri (world, LV2_TIME__Position);
    LilvNode* supportsNode = lilv_new_uri (world, LV2_ATOM__supports);

    const uint32_t numPorts = lilv_plugin_get_num_ports (plugin);
    Port* ports = (Port*) calloc (numPorts, sizeof (Port));
    float* mins = (float*) calloc (numPorts, sizeof (float));
    float* maxs = (float*) calloc (numPorts, sizeof (float));
    float* defaults = (float*) calloc (numPorts, sizeof (float));
    /* Lilv reports NaN where a port declares no default; the control port setup below turns that
       into 0. */
    lilv_plugin_get_port_ranges_float (plugin, mins, maxs, defaults);

    int audioOuts[2] = { -1, -1 };
    int numAudioOuts = 0;
    int atomIn = -1;
    for (uint32_t i = 0; i < numPorts; ++i)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index (plugin, i);
        const int isInput = lilv_port_is_a (plugin, port, inputClass);
        Port* p = &ports[i];
        if (lilv_port_is_a (plugin, port, audioClass))
        {
            p->kind = isInput ? PORT_AUDIO_IN : PORT_AUDIO_OUT;
            /* Audio inputs get zeroed buffers that are never written, so the plug-in always hears
               silence. */
            p->audio = (float*) calloc ((size_t) maxBlock, sizeof (float));
            if (! isInput && numAudioOuts < 2)
                audioOuts[numAudioOuts++] = (int) i;
            lilv_instance_connect_port (instance, i, p->audio);
        }
        else if (lilv_port_is_a (plugin, port, controlClass))
        {
            p->kind = PORT_CONTROL;
            p->control = isnan (defaults[i]) ? 0.0f : defaults[i];
            lilv_instance_connect_port (instance, i, &p->control);
        }
        else if (lilv_port_is_a (plugin, port, atomClass))
        {
            p->kind = isInput ? PORT_ATOM_IN : PORT_ATOM_OUT;
            p->atom = (LV2_Atom_Sequence*) calloc (1, ATOM_CAPACITY);
            /* The position and parameter port is the first atom input whose atom:supports lists
               time:Position. Other atom inputs still receive an empty sequence every block. */
            if (isInput && atomIn < 0)
            {
                LilvNodes* supported = lilv_port_get_value (plugin, port, supportsNode);
                if (lilv_nodes_contains (supported, timePositionNode))
                    atomIn = (int) i;
                lilv_nodes_free (supported);
            }
            lilv_instance_connect_port (instance, i, p->atom);
        }
        else
        {
            /* Ports of any other class are connected to NULL and counted as PORT_IGNORED. */
            lilv_instance_connect_port (instance, i, NULL);
        }
    }
    if (numAudioOuts == 0)
        fail (1, "the plug-in has no audio output");
    /* With a single output, both WAV channels are copies of it. */
    if (numAudioOuts == 1)
        audioOuts[1] = audioOuts[0];
    if (atomIn < 0)
        fail (1, "the plug-in has no atom input that takes time:Position");

    /* Each parameter's property URI is the plug-in URI, a colon and the id, so URI u with id gain
       maps "u:gain". */
    LV2_URID* settingUrids = (LV2_URID*) calloc ((size_t) o.numSettings + 1, sizeof (LV2_URID));
    for (int s = 0; s < o.numSettings; ++s)
    {
        char property[1024];
        snprintf (property, sizeof property, "%s:%s", o.uri, o.settingIds[s]);
        settingUrids[s] = map.map (map.handle, property);
    }

    LV2_Atom_Forge forge;
    lv2_atom_forge_init (&forge, &map);

    /* Bars of 4 beats converted to seconds and then frames: 2 bars at 120 BPM and 48000 Hz give 8
       beats, 4 s, 192000 frames. ceil keeps a fractional length from being cut short. */
    const int64_t totalFrames = (int64_t) ceil (o.bars * 4.0 * 60.0 / o.bpm * o.rate);
    float* left = (float*) calloc ((size_t) totalFrames + 1, sizeof (float));
    float* right = (float*) calloc ((size_t) totalFrames + 1, sizeof (float));

    lilv_instance_activate (instance);

    /* A few blocks with the transport stopped at frame 0: the parameters
     * arrive first, as they would when a host opens a session. */
    for (int b = 0; b < STOPPED_BLOCKS; ++b)
    {
        /* The stopped blocks always use the first block size, and their audio is thrown away, so
           WAV frame 0 is the first rolling frame. */
        const int n = o.blockSizes[0];
        for (uint32_t i = 0; i < numPorts; ++i)
            if (ports[i].kind == PORT_ATOM_IN)
            {
                LV2_Atom_Forge_Frame seq;
                beginInput (&forge, &seq, ports[i].atom);
                /* Only the first stopped block carries messages: the parameter sets first, then a
                   stopped position (speed 0) at frame 0. */
                if ((int) i == atomIn && b == 0)
                {
                    for (int s = 0; s < o.numSettings; ++s)
                        writePatchSet (&forge, &u, settingUrids[s], o.settingValues[s]);
                    writePosition (&forge, &u, 0, o.rate, o.bpm, 0, o.everyBlock);
                }
                lv2_atom_forge_pop (&forge, &seq);
            }
            else if (ports[i].kind == PORT_ATOM_OUT)
            {
                /* Before each run, an output sequence's header must advertise the free space the
                   plug-in may write into. The plug-in overwrites it during the run, so it is reset
                   every block. */
                ports[i].atom->atom.type = u.atomChunk;
                ports[i].atom->atom.size = ATOM_CAPACITY - sizeof (LV2_Atom);
            }
        lilv_instance_run (instance, (uint32_t) n);
    }

    int64_t frame = 0;
    for (int64_t block = 0; frame < totalFrames; ++block)
    {
        /* Block sizes cycle through the list and the last block is clipped. With sizes 512,100 and
           1000 frames, the blocks are 512, 100, then 388 instead of 512. */
        int n = o.blockSizes[block % o.numBlockSizes];
        if (frame + n > totalFrames)
            n = (int) (totalFrames - frame);
        for (uint32_t i = 0; i < numPorts; ++i)
            if (ports[i].kind == PORT_ATOM_IN)
            {
                LV2_Atom_Forge_Frame seq;
                beginInput (&forge, &seq, ports[i].atom);
                /* In "every" mode each block starts with a rolling position; in "start" mode only
                   the first rolling block gets one, without time:beat. */
                if ((int) i == atomIn && (o.everyBlock || block == 0))
                    writePosition (&forge, &u, frame, o.rate, o.bpm, 1, o.everyBlock);
                lv2_atom_forge_pop (&forge, &seq);
            }
            else if (ports[i].kind == PORT_ATOM_OUT)
            {
                ports[i].atom->atom.type = u.atomChunk;
                ports[i].atom->atom.size = ATOM_CAPACITY - sizeof (LV2_Atom);
            }
        lilv_instance_run (instance, (uint32_t) n);
        /* Only the first n samples are copied, so a clipped last block never reads past what was
           run. */
        memcpy (left + frame, ports[audioOuts[0]].audio, (size_t) n * sizeof (float));
        memcpy (right + frame, ports[audioOuts[1]].audio, (size_t) n * sizeof (float));
        frame += n;
    }

    if (o.saveState != NULL)
    {
        /* Saved after rendering, so the state holds whatever the patch:Set messages and the run
           left in the plug-in. It is saved before deactivation, with every directory argument
           pointing to DIR and the file written as DIR/state.ttl. */
        LilvState* state = lilv_state_new_from_instance (plugin, instance, &map, NULL, NULL, NULL, o.saveState,
                                                         stateValue, NULL, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE,
                                                         features);
        if (state == NULL || lilv_state_save (world, &map, &unmap, state, NULL, o.saveState, "state.ttl") != 0)
            fail (1, "could not save the plug-in's state to %s", o.saveState);
        lilv_state_free (state);
    }

    lilv_instance_deactivate (instance);
    lilv_instance_free (instance);
    /* The instance is freed before the WAV is written, since only the copied left and right arrays
       are needed. */
    writeWav (o.out, left, right, totalFrames, (uint32_t) o.rate);
    printf ("wrote %lld frames at %.0f Hz, %.17g BPM, bar 0 at frame 0\n", (long long) totalFrames, o.rate, o.bpm);
    return 0;
}
