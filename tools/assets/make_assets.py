#!/usr/bin/env python3
"""Generates the game's pictures and fonts from source: make_assets.py --out DIR.

Every file lands under DIR with its game path (DIR/data/font/..., DIR/data/gui/...).
The output is deterministic: the same commit gives byte-identical files.
Run it with /usr/bin/python3 (Debian's PIL and numpy).
"""
import argparse
import os
import sys
import time

sys.dont_write_bytecode = True  # the build must not leave __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from vantrel_art import registry  # noqa: E402

# Each module registers its generators when imported; the order here is the run order.
from vantrel_art import fonts  # noqa: E402,F401
from vantrel_art import backgrounds  # noqa: E402,F401
from vantrel_art import title  # noqa: E402,F401
from vantrel_art import dialog  # noqa: E402,F401
from vantrel_art import career_hub  # noqa: E402,F401
from vantrel_art import shop  # noqa: E402,F401
from vantrel_art import course_select  # noqa: E402,F401
from vantrel_art import load_save  # noqa: E402,F401
from vantrel_art import ending  # noqa: E402,F401
from vantrel_art import tutorial  # noqa: E402,F401
from vantrel_art import hud  # noqa: E402,F401
from vantrel_art import flare  # noqa: E402,F401
from vantrel_art import shaders  # noqa: E402,F401
from vantrel_art import course_meshes  # noqa: E402,F401
from vantrel_art import course_skies  # noqa: E402,F401
from vantrel_art import craft_meshes  # noqa: E402,F401


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", help="output folder (files go to OUT/data/...)")
    parser.add_argument("--only", action="append", default=[], metavar="NAME",
                        help="run only this generator (repeatable); see --list")
    parser.add_argument("--list", action="store_true",
                        help="print the generators and the files each one writes, then stop")
    parser.add_argument("-q", "--quiet", action="store_true", help="print nothing but errors")
    args = parser.parse_args(argv)

    if args.list:
        for gen in registry.generators():
            print(gen.name)
            for path in gen.outputs:
                print("    " + path)
        return 0
    if not args.out:
        parser.error("--out DIR is required")

    try:
        chosen = registry.select(args.only)
        total = time.perf_counter()
        for gen in chosen:
            start = time.perf_counter()
            registry.run(gen, args.out)
            if not args.quiet:
                print("make_assets: %-12s %3d files  %5.2f s" %
                      (gen.name, len(gen.outputs), time.perf_counter() - start))
        if not args.quiet:
            print("make_assets: %d files in %.2f s" %
                  (sum(len(g.outputs) for g in chosen), time.perf_counter() - total))
    except registry.AssetError as err:
        print("make_assets: error: %s" % err, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
