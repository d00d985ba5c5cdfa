#!/usr/bin/python3
"""Generates the style resources at build time: the five product styles with their themes list,
images, key-colour header, preview sheets and resource-script fragment, or the small fixture
style of the skin tests.

Usage: generate_styles.py product OUTDIR | fixture OUTDIR
Runs with Debian's own interpreter, which sees Debian's Pillow."""
import os
import sys

sys.dont_write_bytecode = True   # nothing is written into the source tree

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))


def main(argv):
    if len(argv) != 3 or argv[1] not in ("product", "fixture"):
        sys.stderr.write(__doc__)
        return 2
    out = os.path.abspath(argv[2])
    if argv[1] == "fixture":
        from styles import fixture
        fixture.generate(out)
    else:
        from styles import product
        product.generate(out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
