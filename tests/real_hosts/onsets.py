#!/usr/bin/env python3
"""Kick onsets in host renders, and their comparison across hosts.

A kick-only render is silence with one kick per beat; each kick's first
audible sample is its onset. Noise-based sounds differ sample by sample
between plug-in instances, so hosts are compared by where their onsets fall,
never by raw audio.

  onsets.py detect WAV --name NAME --out ONSETS.json [--first-frame F] [--bars N --bpm T]
      Onsets in samples counted from bar 0 (F is the transport frame of the
      WAV's first sample). With --bars/--bpm, only onsets inside those bars
      (up to half a beat before the last bar line).

  onsets.py events EVENTS.jsonl --name NAME --out ONSETS.json [--lane L] [--bars N --bpm T]
      The instrument's own note events (`brux events` output) for one lane,
      with --bars/--bpm only those inside the bars.

  onsets.py grid ONSETS.json --bpm T [--tolerance S] [--min-beats K]
      Checks that every beat from bar 0 has exactly one onset within S
      samples of the beat's position plus the kick's fixed attack offset.

  onsets.py compare --events EVENTS.json --tolerance S ONSETS.json...
      Pairwise: every host must put each kick on the same sample (within S).
      The events give the reference and the kick's attack offset: the first
      render listed must sit at one constant offset from its events.
"""

import argparse
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wavfile  # noqa: E402

# A kick's first sample after silence is far above this; the silence between
# kicks (floating-point renders, or the noise floor of a 16-bit export) is far
# below it. Levels and pan laws of a host's mixer do not move the crossing.
THRESHOLD = 2e-4
# Samples of silence that must precede an onset (about 20 ms at 48 kHz); the
# kick decays within a beat, so each kick starts from silence.
QUIET = 1000


def detect(path, first_frame=0):
    rate, channels = wavfile.read(path)
    frames = len(channels[0])
    onsets = []
    quiet = QUIET
    for i, frame in enumerate(zip(*channels)):
        if max(frame) < THRESHOLD and -min(frame) < THRESHOLD:
            quiet += 1
        else:
            if quiet >= QUIET:
                onsets.append(i + first_frame)
            quiet = 0
    return rate, frames, onsets


def write(path, name, rate, onsets, **extra):
    record = {"name": name, "rate": rate, "onsets": onsets}
    record.update(extra)
    with open(path, "w") as f:
        json.dump(record, f)


def load(path):
    with open(path) as f:
        return json.load(f)


def samples_per_beat(rate, bpm):
    return rate * 60.0 / bpm


def span_end(rate, bars, bpm):
    """End of the compared span: half a beat before the last bar line, so a
    kick on the final bar line (which a render of exactly N bars may or may
    not reach) is left out everywhere."""
    return (bars * 4 - 0.5) * samples_per_beat(rate, bpm)


def cmd_detect(a):
    rate, frames, onsets = detect(a.wav, a.first_frame)
    if a.bars is not None:
        end = span_end(rate, a.bars, a.bpm)
        onsets = [o for o in onsets if 0 <= o < end]
    write(a.out, a.name, rate, onsets, frames=frames, first_frame=a.first_frame)
    print("%s: %d onset(s) in %d frames at %d Hz" % (a.name, len(onsets), frames, rate))
    if not onsets:
        sys.exit("%s: the render is silent or never starts from silence" % a.name)


def cmd_events(a):
    samples = []
    end = span_end(a.rate, a.bars, a.bpm) if a.bars is not None else math.inf
    with open(a.events) as f:
        for line in f:
            line = line.strip()
            if not line:
                continue
            e = json.loads(line)
            if e.get("lane") == a.lane and int(e["sample"]) < end:
                samples.append(int(e["sample"]))
    write(a.out, a.name, a.rate, samples)
    print("%s: %d event(s) on lane %d" % (a.name, len(samples), a.lane))


def cmd_grid(a):
    rec = load(a.onsets)
    onsets = rec["onsets"]
    beat = samples_per_beat(rec["rate"], a.bpm)
    if not onsets:
        sys.exit("%s: no onsets" % rec["name"])
    # The kick's attack puts its first audible sample a fixed few samples
    # after the beat; take it from the first kick, which starts at sample 0.
    attack = onsets[0]
    if attack < 0 or attack > 8:
        sys.exit("%s: the first kick starts at sample %d, not on the first beat" % (rec["name"], attack))
    worst = 0.0
    missing = []
    for k in range(int(math.floor((onsets[-1] - attack) / beat + 0.5)) + 1):
        want = k * beat + attack
        near = [o for o in onsets if abs(o - want) <= a.tolerance + 0.5]
        if len(near) != 1:
            missing.append(k)
            continue
        worst = max(worst, abs(near[0] - want))
    beats = int(math.floor((onsets[-1] - attack) / beat + 0.5)) + 1
    print("%s: %d beat(s), worst distance from the grid %.2f samples" % (rec["name"], beats, worst))
    if missing:
        sys.exit("%s: no single kick within %d sample(s) of beat(s) %s" % (rec["name"], a.tolerance, missing[:16]))
    if beats < a.min_beats:
        sys.exit("%s: only %d beat(s) played, expected at least %d" % (rec["name"], beats, a.min_beats))


def match(reference, other):
    """Differences other - reference for each reference onset (None: missing)."""
    diffs = []
    j = 0
    for r in reference:
        while j + 1 < len(other) and abs(other[j + 1] - r) <= abs(other[j] - r):
            j += 1
        diffs.append(other[j] - r if other else None)
    return diffs


def cmd_compare(a):
    events = load(a.events)
    records = [load(p) for p in a.onsets]
    ref = records[0]
    if any(r["rate"] != ref["rate"] for r in records):
        sys.exit("renders at different sample rates: %s" % [(r["name"], r["rate"]) for r in records])

    # Onsets sit a constant attack offset after their events in the reference.
    offsets = sorted(set(d for d in match(events["onsets"], ref["onsets"]) if d is not None))
    if len(offsets) != 1 or len(ref["onsets"]) != len(events["onsets"]):
        sys.exit("%s: %d onsets for %d events, offsets %s: the detector does not see one kick per event"
                 % (ref["name"], len(ref["onsets"]), len(events["onsets"]), offsets[:8]))
    attack = offsets[0]
    expected = {"name": events["name"], "onsets": [e + attack for e in events["onsets"]]}
    print("reference %s: %d kicks, first audible sample %d after each event" % (ref["name"], len(ref["onsets"]), attack))

    everyone = [expected] + records
    failures = []
    width = max(len(r["name"]) for r in everyone)
    print("%-*s  %-*s  kicks  max|diff|  differing kicks (index:diff)" % (width, "A", width, "B"))
    for i in range(len(everyone)):
        for j in range(i + 1, len(everyone)):
            A, B = everyone[i], everyone[j]
            if len(A["onsets"]) != len(B["onsets"]):
                failures.append("%s has %d kicks, %s has %d" % (A["name"], len(A["onsets"]), B["name"], len(B["onsets"])))
            diffs = match(A["onsets"], B["onsets"])
            worst = max(abs(d) for d in diffs) if diffs else 0
            off = ["%d:%+d" % (k, d) for k, d in enumerate(diffs) if d != 0]
            print("%-*s  %-*s  %5d  %9d  %s" % (width, A["name"], width, B["name"], len(diffs), worst,
                                                  " ".join(off[:12]) + (" ..." if len(off) > 12 else "")))
            if worst > a.tolerance:
                failures.append("%s and %s place a kick %d samples apart" % (A["name"], B["name"], worst))
    if failures:
        sys.exit("\n".join(["FAILED:"] + failures))
    print("all %d renders agree within %d sample(s)" % (len(records), a.tolerance))


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = p.add_subparsers(dest="command", required=True)

    d = sub.add_parser("detect")
    d.add_argument("wav")
    d.add_argument("--name", required=True)
    d.add_argument("--out", required=True)
    d.add_argument("--first-frame", type=int, default=0)
    d.add_argument("--bars", type=float)
    d.add_argument("--bpm", type=float)
    d.set_defaults(run=cmd_detect)

    e = sub.add_parser("events")
    e.add_argument("events")
    e.add_argument("--name", required=True)
    e.add_argument("--out", required=True)
    e.add_argument("--lane", type=int, default=0)
    e.add_argument("--rate", type=int, default=48000)
    e.add_argument("--bars", type=float)
    e.add_argument("--bpm", type=float)
    e.set_defaults(run=cmd_events)

    g = sub.add_parser("grid")
    g.add_argument("onsets")
    g.add_argument("--bpm", type=float, required=True)
    g.add_argument("--tolerance", type=int, default=1)
    g.add_argument("--min-beats", type=int, default=1)
    g.set_defaults(run=cmd_grid)

    c = sub.add_parser("compare")
    c.add_argument("--events", required=True)
    c.add_argument("--tolerance", type=int, default=1)
    c.add_argument("onsets", nargs="+")
    c.set_defaults(run=cmd_compare)

    a = p.parse_args()
    if a.command in ("detect", "events") and (a.bars is None) != (a.bpm is None):
        p.error("--bars and --bpm go together")
    a.run(a)


if __name__ == "__main__":
    main()
