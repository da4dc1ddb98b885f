#!/usr/bin/env python3
"""Tidies the parameter descriptions in the LV2 bundle's generated dsp.ttl.

The framework's Turtle generator describes choice and switch parameters
with two faults:
  * it marks them with lv2:portProperty (enumeration, toggled), a property
    that only applies to ports, not to patch parameters;
  * it writes their scale points at normalised values (0..1) although the
    parameter's range and default are in the parameter's own units
    (0..17 for an 18-entry choice), so hosts label the wrong values.
This rewrites each scale point into the parameter's units and drops the
port-only property. It also drops the maintainer's empty e-mail address
(`foaf:mbox <>`), which hosts resolve to the bundle's own file and show as
"Author Email: file:///.../dsp.ttl"; the name and homepage stay. Run after the
manifest helper has written the bundle.
"""
import re
import sys


def fix_block(block: str) -> str:
    lo = re.search(r"\tlv2:minimum ([-0-9.e+]+)", block)
    hi = re.search(r"\tlv2:maximum ([-0-9.e+]+)", block)
    block = re.sub(r"\tlv2:portProperty lv2:enumeration (, lv2:toggled )?;\n", "", block)
    if lo and hi and "lv2:scalePoint" in block:
        lo_v, hi_v = float(lo.group(1)), float(hi.group(1))

        def scale(m):
            v = lo_v + float(m.group(1)) * (hi_v - lo_v)
            return "rdf:value %s ;" % ("%d" % round(v) if abs(v - round(v)) < 1e-4 else "%g" % v)

        block = re.sub(r"rdf:value ([-0-9.e+]+) ;", scale, block)
    return block


def main(path: str) -> int:
    with open(path, encoding="utf-8") as f:
        text = f.read()
    if "lv2:Parameter" not in text:
        print("fix_lv2_turtle: no parameters in %s" % path, file=sys.stderr)
        return 1
    text = re.sub(r"\n\t*foaf:mbox <> ;", "", text)
    # Parameter descriptions are blank-line separated blocks.
    blocks = text.split("\n\n")
    out = [fix_block(b) if "\ta lv2:Parameter ;" in b else b for b in blocks]
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n\n".join(out))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
