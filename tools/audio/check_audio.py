#!/usr/bin/env python3
"""Checks the generated audio by measurement: check_audio.py DIR [--png PNGDIR] [--render].

DIR is the folder make_audio.py wrote (DIR/data/bgm, DIR/data/se).  For every file it reports
length, peak and RMS level and clipped samples; every Ogg file must pass ogginfo, decode with
oggdec to exactly its song's length (a whole number of bars), and stay within 60..120 s.

Loop seams: the jump from the last sample to the first and the high-frequency energy around
the seam must look like any other moment of the file (a coarse check: it catches a loop cut in
the wrong place or a missing fade, not the finest clicks).  For the engine loop (se5) the
first derivative must be continuous too.  The exact property, that the rendered loop repeated
is the music written out twice, is tested by test_audio.py; with --render this script also
re-renders every song and checks that the encoder added no more error at the two ends of the
file than it does elsewhere.  With --png it draws spectrograms to look at.  Exit status 1 on a
failure.
"""
import argparse
import glob
import os
import subprocess
import sys
import wave

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from vantrel_sound.tracks import TRACKS  # noqa: E402

SR = 44100
MUSIC_SECONDS = (60.0, 120.0)
LOOPED_EFFECTS = {"se5.wav"}


def db(x):
    return 20 * np.log10(max(float(x), 1e-9))


def decode_ogg(path):
    info = subprocess.run(["ogginfo", path], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    text = info.stdout.decode(errors="replace")
    problems = [ln.strip() for ln in text.splitlines()
                if ln.strip().lower().startswith(("warning", "error"))]
    if info.returncode != 0:
        problems.append("ogginfo exit status %d" % info.returncode)
    dec = subprocess.run(["oggdec", "--quiet", "--raw", "--output", "-", path],
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if dec.returncode != 0:
        problems.append("oggdec failed: %s" % dec.stderr.decode(errors="replace").strip())
        return None, problems, text
    pcm = np.frombuffer(dec.stdout, dtype="<i2").reshape(-1, 2)
    return pcm.astype(np.float64) / 32768.0, problems, text


def read_wav(path):
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2 or w.getframerate() != SR:
            raise ValueError("%s: expected 16-bit %d Hz" % (path, SR))
        ch = w.getnchannels()
        raw = w.readframes(w.getnframes())
    x = np.frombuffer(raw, dtype="<i2").astype(np.float64) / 32768.0
    return x.reshape(-1, ch)


def seam_report(x, derivative=False):
    """Compares the wrap from the last sample to the first with the rest of the signal.

    jump:  |x[0] - x[-1]| relative to the 99.9th percentile of |x[i+1] - x[i]|
    hf:    energy of the second difference in 3 ms around the seam relative to the 99th
           percentile of that energy over the whole file (a click stands out far above 1)
    slope: change of the first difference across the seam relative to its 99.9th percentile
    """
    d1 = np.abs(np.diff(x, axis=0))
    wrap = np.abs(x[0] - x[-1])
    jump = float(np.max(wrap / (np.percentile(d1, 99.9, axis=0) + 1e-12)))
    w = int(0.003 * SR)
    looped = np.concatenate([x[-w:], x[:w]])
    d2 = np.diff(looped, n=2, axis=0)
    seam_e = np.sum(d2 ** 2, axis=0)
    full_d2 = np.diff(x, n=2, axis=0) ** 2
    win = np.cumsum(full_d2, axis=0)
    energies = win[2 * w:] - win[:-2 * w]
    ref = np.percentile(energies, 99, axis=0) + 1e-15
    hf = float(np.max(seam_e / ref))
    out = {"jump": jump, "hf": hf}
    if derivative:
        s_end = x[-1] - x[-2]
        s_start = x[1] - x[0]
        s_wrap = x[0] - x[-1]
        d2all = np.abs(np.diff(x, n=2, axis=0))
        ref2 = np.percentile(d2all, 99.9, axis=0) + 1e-12
        out["slope"] = float(max(np.max(np.abs(s_wrap - s_end) / ref2),
                                 np.max(np.abs(s_start - s_wrap) / ref2)))
    return out


def edge_error(decoded, slot, block=1024):
    """Encoder error (decoded minus rendered) in the first and last blocks of the file, as a
    multiple of its 95th percentile over all blocks of the file."""
    rendered = TRACKS[slot].build().render().astype(np.float64)
    err = decoded - rendered
    n = len(err) // block * block
    per_block = np.sqrt(np.mean(err[:n].reshape(-1, block, 2) ** 2, axis=(1, 2)))
    return float(max(per_block[0], per_block[-1]) / (np.percentile(per_block, 95) + 1e-12))


def spectrogram_png(x, path, seconds=None, start=0.0, height=360, frame=4096):
    from PIL import Image
    mono = x.mean(axis=1)
    if seconds:
        mono = mono[int(start * SR):int((start + seconds) * SR)]
    mono = np.concatenate([mono, np.zeros(frame)])
    hop = max(16, len(mono) // 1600)
    count = max(1, (len(mono) - frame) // hop)
    idx = np.arange(frame)[None, :] + hop * np.arange(count)[:, None]
    spectrum = np.abs(np.fft.rfft(mono[idx] * np.hanning(frame), axis=1))
    freqs = np.fft.rfftfreq(frame, 1.0 / SR)
    rows = np.geomspace(30, 16000, height)
    bins = np.clip(np.searchsorted(freqs, rows), 0, len(freqs) - 1)
    img = 20 * np.log10(spectrum[:, bins].T + 1e-9)
    top = np.percentile(img, 99.7)
    img = np.clip((img - (top - 75)) / 75, 0, 1)[::-1]
    # black - blue - magenta - orange - pale yellow
    stops = np.array([[0, 0, 0], [20, 20, 120], [150, 30, 140], [240, 120, 40], [255, 250, 190]])
    pos = img * (len(stops) - 1)
    lo = np.minimum(pos.astype(int), len(stops) - 2)
    frac = (pos - lo)[..., None]
    rgb = (stops[lo] * (1 - frac) + stops[lo + 1] * frac).astype(np.uint8)
    Image.fromarray(rgb).save(path)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("dir")
    parser.add_argument("--png", help="write spectrograms here")
    parser.add_argument("--render", action="store_true",
                        help="also re-render the songs and compare the encoder error at the seam")
    args = parser.parse_args(argv)

    failures = []
    print("%-10s %7s %8s %8s %6s %8s %8s %8s" %
          ("file", "seconds", "peak dB", "rms dB", "clips", "jump", "seam hf", "slope"))
    for path in sorted(glob.glob(os.path.join(args.dir, "data/bgm/*.ogg")),
                       key=lambda p: int(os.path.basename(p)[3:-4])):
        name = os.path.basename(path)
        x, problems, _ = decode_ogg(path)
        failures += ["%s: %s" % (name, p) for p in problems]
        if x is None:
            continue
        slot = int(name[3:-4])
        seconds = len(x) / SR
        peak = np.abs(x).max()
        clips = int(np.sum(np.abs(x) >= 32767 / 32768.0))
        seam = seam_report(x)
        print("%-10s %7.2f %8.2f %8.2f %6d %8.2f %8.2f" %
              (name, seconds, db(peak), db(np.sqrt(np.mean(x ** 2))), clips, seam["jump"],
               seam["hf"]))
        if slot in TRACKS and len(x) != TRACKS[slot].build().length:
            failures.append("%s: %d samples decoded, the song is %d" %
                            (name, len(x), TRACKS[slot].build().length))
        elif args.render and slot in TRACKS:
            edge = edge_error(x, slot)
            print("%-10s encoder error at the ends: %.2f x its 95th percentile" % ("", edge))
            if edge > 1.5:
                failures.append("%s: the encoder distorts the seam (%.2f)" % (name, edge))
        if not MUSIC_SECONDS[0] <= seconds <= MUSIC_SECONDS[1]:
            failures.append("%s: %.1f s is outside %g..%g s" % ((name, seconds) + MUSIC_SECONDS))
        if clips:
            failures.append("%s: %d clipped samples" % (name, clips))
        if seam["jump"] > 1.0 or seam["hf"] > 1.5:
            failures.append("%s: audible seam (jump %.2f, hf %.2f)" %
                            (name, seam["jump"], seam["hf"]))
        if args.png:
            os.makedirs(args.png, exist_ok=True)
            stem = os.path.join(args.png, name[:-4])
            spectrogram_png(x, stem + ".png")
            spectrogram_png(x, stem + "-close.png", seconds=8.0, start=seconds * 0.3)

    for path in sorted(glob.glob(os.path.join(args.dir, "data/se/*.wav")),
                       key=lambda p: int(os.path.basename(p)[2:-4])):
        name = os.path.basename(path)
        x = read_wav(path)
        peak = np.abs(x).max()
        clips = int(np.sum(np.abs(x) >= 32767 / 32768.0))
        row = "%-10s %7.3f %8.2f %8.2f %6d" % (name, len(x) / SR, db(peak),
                                               db(np.sqrt(np.mean(x ** 2))), clips)
        if clips:
            failures.append("%s: %d clipped samples" % (name, clips))
        if name in LOOPED_EFFECTS:
            seam = seam_report(x, derivative=True)
            row += " %8.2f %8.2f %8.2f" % (seam["jump"], seam["hf"], seam["slope"])
            if seam["jump"] > 0.5 or seam["hf"] > 1.5 or seam["slope"] > 0.5:
                failures.append("%s: loop seam (jump %.2f, hf %.2f, slope %.2f)" %
                                (name, seam["jump"], seam["hf"], seam["slope"]))
        else:
            edge = max(np.abs(x[0]).max(), np.abs(x[-1]).max())
            if edge > 0.01:
                failures.append("%s: starts or ends %.3f away from silence" % (name, edge))
        print(row)
        if args.png:
            os.makedirs(args.png, exist_ok=True)
            spectrogram_png(x, os.path.join(args.png, name[:-4] + ".png"), frame=1024)

    for f in failures:
        print("FAIL " + f)
    print("%d problem(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
