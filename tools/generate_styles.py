#!/usr/bin/python3
"""Generates the style resources at build time: the five product styles with their themes list,
images, key-colour header, preview sheets and resource-script fragment, or the small fixture
style of the skin tests.

Usage: generate_styles.py product OUTDIR [--verify] | fixture OUTDIR
--verify generates a second time into a scratch folder and fails unless every file is
byte-identical (no randomness, no time stamps, no metadata).
Runs with Debian's own interpreter, which sees Debian's Pillow."""
import os
import sys
import tempfile

sys.dont_write_bytecode = True   # nothing is written into the source tree

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))


def main(argv):
    verify = "--verify" in argv[3:]
    if len(argv) < 3 or argv[1] not in ("product", "fixture"):
        sys.stderr.write(__doc__)
        return 2
    out = os.path.abspath(argv[2])
    if argv[1] == "fixture":
        from styles import fixture
        fixture.generate(out)
        return 0
    from styles import product
    product.generate(out)
    if verify:
        with tempfile.TemporaryDirectory() as scratch:
            product.generate(scratch)
            differing = compare_trees(out, scratch)
        if differing:
            sys.stderr.write("style generator: two runs differ in %s\n" % ", ".join(differing[:10]))
            return 1
    return 0


def compare_trees(first, second):
    """Files that differ between the two outputs (resource scripts name their own folder)."""
    differing = []
    for root, _, files in os.walk(second):
        for name in files:
            b = os.path.join(root, name)
            a = os.path.join(first, os.path.relpath(b, second))
            with open(b, "rb") as f:
                data_b = f.read()
            if not os.path.exists(a):
                differing.append(os.path.relpath(b, second))
                continue
            with open(a, "rb") as f:
                data_a = f.read()
            if name.endswith(".rc"):
                data_a = data_a.replace(first.encode(), b"")
                data_b = data_b.replace(second.encode(), b"")
            if data_a != data_b:
                differing.append(os.path.relpath(b, second))
    return differing


if __name__ == "__main__":
    sys.exit(main(sys.argv))
