#!/usr/bin/env python3
"""Draws the course select's course maps from the courses as tools/course_dump prints them:
make_course_maps.py --courses COURSES.json --out DIR (files go to DIR/data/gui/race_sel_mapN.png).

A separate step from make_assets.py because it needs the built course_dump. Deterministic, like
every picture here. Run it with /usr/bin/python3 (Debian's PIL and numpy).
"""
import argparse
import os
import sys
import time

sys.dont_write_bytecode = True  # the build must not leave __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from vantrel_art import course_maps, registry  # noqa: E402


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--courses", required=True, help="the JSON printed by course_dump")
    parser.add_argument("--out", required=True, help="output folder (files go to OUT/data/gui/...)")
    parser.add_argument("-q", "--quiet", action="store_true", help="print nothing but errors")
    args = parser.parse_args(argv)
    start = time.perf_counter()
    out = registry.Output(args.out, course_maps.OUTPUTS)
    try:
        course_maps.make_course_maps(out, args.courses)
        missing = sorted(set(course_maps.OUTPUTS) - out.written)
        if missing:
            raise registry.AssetError("maps not written: %s" % ", ".join(missing))
    except registry.AssetError as err:
        print("make_course_maps: error: %s" % err, file=sys.stderr)
        return 1
    if not args.quiet:
        print("make_course_maps: %d maps in %.2f s" % (len(course_maps.OUTPUTS), time.perf_counter() - start))
    return 0


if __name__ == "__main__":
    sys.exit(main())
