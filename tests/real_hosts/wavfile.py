"""Reads the WAV files the hosts write: 16/24/32-bit integer or 32/64-bit float
PCM, plain or WAVE_FORMAT_EXTENSIBLE, with any extra chunks. Standard library
only, so the host tests need nothing beyond python3."""

import struct
import sys

PCM = 1
IEEE_FLOAT = 3
EXTENSIBLE = 0xFFFE


class WavError(Exception):
    pass


def read(path):
    """Returns (sample_rate, channels) with one list of floats per channel."""
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 12 or data[0:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise WavError("%s is not a RIFF/WAVE file" % path)
    fmt = None
    samples = None
    pos = 12
    while pos + 8 <= len(data):
        chunk_id = data[pos:pos + 4]
        size = struct.unpack_from("<I", data, pos + 4)[0]
        body = data[pos + 8:pos + 8 + size]
        if chunk_id == b"fmt ":
            fmt = body
        elif chunk_id == b"data":
            samples = body
        pos += 8 + size + (size & 1)
    if fmt is None or samples is None:
        raise WavError("%s has no fmt or data chunk" % path)

    tag, channels, rate = struct.unpack_from("<HHI", fmt, 0)
    bits = struct.unpack_from("<H", fmt, 14)[0]
    if tag == EXTENSIBLE and len(fmt) >= 26:
        tag = struct.unpack_from("<H", fmt, 24)[0]
    width = bits // 8
    frames = len(samples) // (width * channels)
    count = frames * channels

    if tag == IEEE_FLOAT and bits == 32:
        flat = struct.unpack_from("<%df" % count, samples)
    elif tag == IEEE_FLOAT and bits == 64:
        flat = struct.unpack_from("<%dd" % count, samples)
    elif tag == PCM and bits == 16:
        flat = [v / 32768.0 for v in struct.unpack_from("<%dh" % count, samples)]
    elif tag == PCM and bits == 32:
        flat = [v / 2147483648.0 for v in struct.unpack_from("<%di" % count, samples)]
    elif tag == PCM and bits == 24:
        flat = []
        for i in range(count):
            b = samples[3 * i:3 * i + 3]
            v = b[0] | (b[1] << 8) | (b[2] << 16)
            if v & 0x800000:
                v -= 1 << 24
            flat.append(v / 8388608.0)
    else:
        raise WavError("%s: unsupported sample format (tag %d, %d bits)" % (path, tag, bits))
    return rate, [list(flat[c::channels]) for c in range(channels)]


if __name__ == "__main__":
    rate, chans = read(sys.argv[1])
    print("%d Hz, %d channel(s), %d frames" % (rate, len(chans), len(chans[0])))
