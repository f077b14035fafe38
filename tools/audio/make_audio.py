#!/usr/bin/env python3
"""Composes the game's music and sound effects from source: make_audio.py --out DIR.

Writes DIR/data/bgm/bgm<slot>.ogg (Ogg Vorbis, 44.1 kHz stereo, seamless loops) and
DIR/data/se/se<N>.wav (16-bit PCM).  The output is deterministic: fixed seeds, fixed Ogg
serial numbers.  Run it with /usr/bin/python3 (Debian's numpy); needs oggenc (vorbis-tools).
"""
import argparse
import multiprocessing
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from vantrel_sound import effects, wavio  # noqa: E402
from vantrel_sound.tracks import TRACKS  # noqa: E402

OGG_QUALITY = 3
OGG_SERIAL_BASE = 0x56540000     # serial of bgmN is this plus N


def jobs():
    """(name, relative output path) of everything this tool writes, slowest first."""
    out = [("bgm%d" % slot, "data/bgm/bgm%d.ogg" % slot) for slot in sorted(TRACKS)]
    out += [("se%d" % n, "data/se/se%d.wav" % n) for n in sorted(effects.EFFECTS)]
    return out


def run(job):
    name, rel, out_dir = job
    start = time.perf_counter()
    path = os.path.join(out_dir, rel)
    tmp = path + ".part"
    if name.startswith("bgm"):
        slot = int(name[3:])
        song = TRACKS[slot].build()
        wavio.write_ogg(tmp, song.render(), OGG_SERIAL_BASE + slot, song.title, OGG_QUALITY)
        info = song.describe()
    else:
        n = int(name[2:])
        maker = effects.EFFECTS[n]
        wavio.write_wav(tmp, maker())
        info = maker.__doc__.strip().split(":")[0]
    os.replace(tmp, path)
    return name, time.perf_counter() - start, info


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", help="output folder (files go to OUT/data/bgm and OUT/data/se)")
    parser.add_argument("--only", action="append", default=[], metavar="NAME",
                        help="make only this file (bgm0, se5, ...; repeatable); see --list")
    parser.add_argument("--jobs", type=int, default=min(2, os.cpu_count() or 1),
                        help="parallel workers (default: up to 2)")
    parser.add_argument("--list", action="store_true", help="print the files and stop")
    parser.add_argument("-q", "--quiet", action="store_true", help="print nothing but errors")
    args = parser.parse_args(argv)

    all_jobs = jobs()
    if args.list:
        for name, rel in all_jobs:
            print("%-6s %s" % (name, rel))
        return 0
    if not args.out:
        parser.error("--out DIR is required")
    known = {name for name, _ in all_jobs}
    unknown = [n for n in args.only if n not in known]
    if unknown:
        parser.error("unknown name(s): %s (see --list)" % ", ".join(unknown))
    chosen = [(n, rel, args.out) for n, rel in all_jobs if not args.only or n in args.only]
    for sub in ("data/bgm", "data/se"):
        os.makedirs(os.path.join(args.out, sub), exist_ok=True)

    total = time.perf_counter()
    try:
        if args.jobs > 1 and len(chosen) > 1:
            with multiprocessing.Pool(args.jobs) as pool:
                results = pool.imap_unordered(run, chosen)
                for name, seconds, info in results:
                    if not args.quiet:
                        print("make_audio: %-6s %6.2f s  %s" % (name, seconds, info), flush=True)
        else:
            for job in chosen:
                name, seconds, info = run(job)
                if not args.quiet:
                    print("make_audio: %-6s %6.2f s  %s" % (name, seconds, info), flush=True)
    except (wavio.EncodeError, ValueError, OSError) as err:
        print("make_audio: error: %s" % err, file=sys.stderr)
        return 1
    if not args.quiet:
        print("make_audio: %d files in %.2f s" % (len(chosen), time.perf_counter() - total))
    return 0


if __name__ == "__main__":
    sys.exit(main())
