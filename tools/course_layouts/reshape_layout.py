#!/usr/bin/env python3
"""Reshapes a ring layout of game/race/layouts/CourseLayouts.cpp and checks it as the layout tests do.

    reshape_layout.py COURSES.json LAYOUT --check
    reshape_layout.py COURSES.json LAYOUT --scale F [--about X,Y,Z] [--rings A-B] [--keep I,J,..]
                      [--hold A-B,.. [--ramp W]] [--keep-objects I,J,..] [--write]
    reshape_layout.py COURSES.json LAYOUT --respace A-B,.. [--spacing STRAIGHT,CURVE,TURN] [--write]

COURSES.json is what course_dump prints (for the structures). A scale moves every ring (or rings
A to B) and every gantry towards the point (the origin if absent) by the factor F, keeping the
kept rings and gantries where they stand; held rings (a stretch that threads a structure) keep
their place too, and the W rings either side of a held stretch are scaled by a factor ramping
from 1 to F, so the line bends smoothly into the shorter rest. Then it faces each moved ring along the line again
(yaw and pitch from its neighbours). Uniform scaling keeps every angle of the line, so only the
lap, the corner radii and the clearances change. Without --write it prints the checks only.

With --level only the across positions scale and every height stays (a line that passes over or
under a structure keeps its clearance), so climbs steepen and the gantries keep their pitch.

A respace keeps the line and moves the rings along it: between rings A and B (which stay, as do
the gantries) the gates stand closer on the straights and further apart in the curves, where the
line turns TURN degrees per 100 units or more. The rivals' autopilot aims at the mean heading of
the next few segments and brakes when that strays far from its course, so fewer, wider-spaced
gates in a curve make it take the curve slower; the player's craft is limited there by the
curve's radius alone, which stays. Spacing a course's curves too wide leaves the rivals scraping
along the tube wall: check the rivals' wall share with vantrel-sim after every respace.

The checks follow tests/race/CourseLayoutTest.cpp: spacing 150 to 520, turns of at most 30
degrees, corner radius (over one and two rings) above what the weakest craft takes at 170 units
per second, climbs within 32 degrees, gates facing the line, a smooth lap closure, and tunnels
clear of themselves and of the structures.
"""
import argparse
import json
import math
import re
import sys

LAYOUT_FILE = "game/race/layouts/CourseLayouts.cpp"
BLOCKS = ["Practice", "Aries", "Taurus", "Gemini", "Cancer", "Leo", "Virgo", "Libra", "Scorpio",
          "Sagittarius", "Capricorn", "Aquarius", "Pisces"]
TUBE = 96.0
# Weakest craft: engine row 0 thrust over the lightest rows' mass (hull 0, thruster 0, battery 0,
# engine 0, side engine 0), as the test computes it.
SIDEWAYS = 49400.0 / (404.2 + 96.0 + 80.0 + 170.0 + 170.0)
MIN_RADIUS = 170.0 ** 2 / SIDEWAYS
RING_ROW = re.compile(r"^(\s*)\{\{\s*(-?[\d.]+),\s*(-?[\d.]+),\s*(-?[\d.]+)\},\s*\{\s*(-?[\d.]+),\s*(-?[\d.]+),\s*(-?[\d.]+)\},\s*(\d+),\s*(\d+)\},\s*$")
OBJ_ROW = re.compile(r"^(\s*)\{\{\s*(-?[\d.]+),\s*(-?[\d.]+),\s*(-?[\d.]+)\},\s*\{\s*(-?[\d.]+),\s*(-?[\d.]+),\s*(-?[\d.]+)\},\s*0,\s*0\},\s*$")


def sub(a, b): return (a[0] - b[0], a[1] - b[1], a[2] - b[2])
def add(a, b): return (a[0] + b[0], a[1] + b[1], a[2] + b[2])
def mul(a, s): return (a[0] * s, a[1] * s, a[2] * s)
def dot(a, b): return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]
def length(a): return math.sqrt(dot(a, a))


def angle_deg(a, b):
    c = dot(a, b) / (length(a) * length(b))
    return math.degrees(math.acos(max(-1.0, min(1.0, c))))


def radius_through(a, b, c):
    turn = math.radians(angle_deg(sub(b, a), sub(c, b)))
    if turn < 1e-6:
        return 1e12
    return length(sub(c, a)) / (2.0 * math.sin(turn))


def segment_distance(p, q, r, s):
    best = 1e18
    for i in range(17):
        a = add(p, mul(sub(q, p), i / 16.0))
        for j in range(17):
            best = min(best, length(sub(a, add(r, mul(sub(s, r), j / 16.0)))))
    return best


def read_blocks(text):
    """Line ranges and rows of every ring layout and object list block."""
    lines = text.split("\n")
    blocks = {}
    for name in BLOCKS:
        for kind, pattern in (("rings", RING_ROW), ("objects", OBJ_ROW)):
            head = "constexpr %s k%s%s = {{" % ("RingLayout" if kind == "rings" else "ObjectList", name,
                                                  "Rings" if kind == "rings" else "Objects")
            start = next(i for i, l in enumerate(lines) if l.startswith(head))
            rows = []
            i = start + 1
            while not lines[i].startswith("}};"):
                m = pattern.match(lines[i])
                if m:
                    v = [float(x) for x in m.groups()[1:]]
                    rows.append({"line": i, "pos": tuple(v[0:3]), "rot": tuple(v[3:6]), "rest": v[6:]})
                i += 1
            blocks[(name, kind)] = rows
    return lines, blocks


def footprints(course):
    out = []
    def around(what, c, low, high, radius=0.0):
        out.append((what, add(c, low), add(c, high), radius))
    lw = lambda p: (p[0] / 50.0, p[1] / 50.0, p[2] / 50.0)
    for s in course["stands"]:
        around("stand", lw(s), (-200, -150, -310), (200, 255, 310))
    rails = course["rails"]
    upright = len(rails) > 1 and rails[1][1] != rails[0][1]
    for r in rails:
        if upright:
            around("rail", lw(r), (-50, -1000, -50), (50, 1000, 50), 50.0)
        else:
            around("rail", lw(r), (-1000, -30, -45), (1000, 36, 45))
    st = course["station"]
    if st:
        c = lw(st["position"])
        if "station00" in st["mesh"]:
            around("station", c, (-275, -400, -400), (275, 400, 400))
        if "station01" in st["mesh"]:
            around("station", c, (-405, -250, -405), (405, 265, 405), 405.0)
            around("station mast", c, (-30, 265, -30), (30, 445, 30), 30.0)
        if "station02" in st["mesh"]:
            around("station", c, (-365, -335, -335), (365, 335, 335))
    for p in course["containers"]:
        around("container", lw(p), (-310, -150, -150), (310, 150, 150))
    for p in course["containerShips"]:
        around("container ship", lw(p), (-470, -95, -470), (470, 95, 470))
    for i, p in enumerate(course["panels"]):
        if i < 20:
            around("panel", lw(p), (-12, -212, -359), (111, 212, 359))
        else:
            around("panel", lw(p), (-159, -216, -325), (60, 216, 348))
    return out


def distance_to(p, f):
    what, low, high, radius = f
    if radius > 0.0:
        cx, cz = (low[0] + high[0]) / 2, (low[2] + high[2]) / 2
        across = max(0.0, math.hypot(p[0] - cx, p[2] - cz) - radius)
        up = max(0.0, low[1] - p[1], p[1] - high[1])
        return math.hypot(across, up)
    q = tuple(max(low[k], min(p[k], high[k])) for k in range(3))
    return length(sub(p, q))


def check(positions, yaws, course):
    """The layout tests' findings, as lines (empty when it passes)."""
    bad = []
    p = positions
    n = len(p)
    for i in range(n):
        prev, nxt = p[(i - 1) % n], p[(i + 1) % n]
        inn, out = sub(p[i], prev), sub(nxt, p[i])
        if not 150.0 < length(out) < 520.0:
            bad.append("ring %d: spacing %.0f" % (i, length(out)))
        if angle_deg(inn, out) > 30.0:
            bad.append("ring %d: turn %.1f" % (i, angle_deg(inn, out)))
        r1 = radius_through(prev, p[i], nxt)
        r2 = radius_through(p[(i - 2) % n], p[i], p[(i + 2) % n])
        if min(r1, r2) < MIN_RADIUS:
            bad.append("ring %d: radius %.0f < %.0f" % (i, min(r1, r2), MIN_RADIUS))
        if abs(math.degrees(math.asin(out[1] / length(out)))) > 32.0:
            bad.append("ring %d: climb" % i)
        along = sub(nxt, prev)
        heading = math.degrees(math.atan2(along[0], along[2]))
        diff = math.fmod(abs(heading - yaws[i]), 360.0)
        if diff > 180.0:
            diff = 360.0 - diff
        if diff > 12.0:
            bad.append("ring %d: yaw off by %.1f" % (i, diff))
    if angle_deg(sub(p[0], p[n - 1]), sub(p[1], p[0])) > 15.0 or angle_deg(sub(p[n - 1], p[n - 2]), sub(p[0], p[n - 1])) > 15.0:
        bad.append("lap closure")
    for i in range(n):
        for j in range(i + 3, n):
            if (i + n - j) % n < 3:
                continue
            if length(sub(mul(add(p[i], p[(i + 1) % n]), 0.5), mul(add(p[j], p[(j + 1) % n]), 0.5))) > 1500.0:
                continue
            d = segment_distance(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])
            if d < 2 * TUBE + 40.0:
                bad.append("segments %d and %d: %.0f apart" % (i, j, d))
    for f in footprints(course):
        for i in range(n):
            for k in range(17):
                q = add(p[i], mul(sub(p[(i + 1) % n], p[i]), k / 16.0))
                if distance_to(q, f) <= TUBE + 15.0:
                    bad.append("%s at segment %d (%.0f)" % (f[0], i, distance_to(q, f)))
                    break
    return bad


def lap_length(p):
    return sum(length(sub(p[(i + 1) % len(p)], p[i])) for i in range(len(p)))


def facing(p, i):
    """Yaw and pitch of ring i along the line between its neighbours (a climb pitches negative)."""
    n = len(p)
    along = sub(p[(i + 1) % n], p[(i - 1) % n])
    yaw = math.degrees(math.atan2(along[0], along[2])) % 360.0
    pitch = -math.degrees(math.asin(along[1] / length(along)))
    return round(pitch), round(yaw) % 360


def catmull_rom(p0, p1, p2, p3, t):
    """Point at t (0 to 1) of the uniform Catmull-Rom piece from p1 to p2."""
    t2, t3 = t * t, t * t * t
    return tuple(0.5 * (2 * p1[k] + (-p0[k] + p2[k]) * t + (2 * p0[k] - 5 * p1[k] + 4 * p2[k] - p3[k]) * t2 +
                        (-p0[k] + 3 * p1[k] - 3 * p2[k] + p3[k]) * t3) for k in range(3))


def respaced(positions, first, last, straight, curve, full_turn, samples=64):
    """Rings first+1 to last-1 moved along the smooth line through all rings so that the spacing
    grows from `straight` on a straight to `curve` where the line turns `full_turn` degrees per
    100 layout units or more; rings first and last stay, and so does the number of rings between
    them. Only the ratio of the two spacings matters: the stretch's length is shared out."""
    n = len(positions)
    dense = []
    span = last - first
    for j in range(span):
        i = (first + j) % n
        pts = [positions[(i + d) % n] for d in (-1, 0, 1, 2)]
        for k in range(samples):
            dense.append(catmull_rom(pts[0], pts[1], pts[2], pts[3], k / float(samples)))
    dense.append(positions[last % n])
    arc = [0.0]
    for a, b in zip(dense, dense[1:]):
        arc.append(arc[-1] + length(sub(b, a)))
    # Turning per 100 units, measured over about 100 units either side.
    def heading_at(m):
        a, b = dense[max(m - 1, 0)], dense[min(m + 1, len(dense) - 1)]
        return sub(b, a)
    weights = []
    for m in range(len(dense)):
        lo = next(k for k in range(m, -1, -1) if arc[m] - arc[k] >= 100.0 or k == 0)
        hi = next(k for k in range(m, len(dense)) if arc[k] - arc[m] >= 100.0 or k == len(dense) - 1)
        reach = max(arc[hi] - arc[lo], 1.0)
        turn = angle_deg(heading_at(lo), heading_at(hi)) * 100.0 / reach
        share = min(turn / full_turn, 1.0)
        weights.append(1.0 / (straight + (curve - straight) * share))
    cum = [0.0]
    for m in range(1, len(dense)):
        cum.append(cum[-1] + 0.5 * (weights[m] + weights[m - 1]) * (arc[m] - arc[m - 1]))
    out = list(positions)
    m = 0
    for j in range(1, span):
        goal = cum[-1] * j / float(span)
        while cum[m + 1] < goal:
            m += 1
        f = (goal - cum[m]) / max(cum[m + 1] - cum[m], 1e-9)
        out[(first + j) % n] = tuple(float(round(dense[m][k] + f * (dense[m + 1][k] - dense[m][k]))) for k in range(3))
    return out


def parse_set(text):
    out = set()
    for part in (text or "").split(","):
        if not part:
            continue
        if "-" in part[1:]:
            a, b = part.split("-")
            out.update(range(int(a), int(b) + 1))
        else:
            out.add(int(part))
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("courses")
    ap.add_argument("layout", type=int)
    ap.add_argument("--check", action="store_true")
    ap.add_argument("--scale", type=float)
    ap.add_argument("--about", default="0,0,0")
    ap.add_argument("--rings")
    ap.add_argument("--keep")
    ap.add_argument("--keep-objects")
    ap.add_argument("--hold")
    ap.add_argument("--lift", help="A-B:DY raises rings A to B by DY, ramping over --ramp rings either side")
    ap.add_argument("--level", action="store_true", help="scale across only: heights stay as they are")
    ap.add_argument("--ramp", type=int, default=4)
    ap.add_argument("--respace", help="A-B,..: move the rings between rings A and B (which stay) along the line")
    ap.add_argument("--spacing", default="180,400,6",
                    help="STRAIGHT,CURVE,TURN for --respace: spacing on a straight, in a curve that turns "
                         "TURN degrees per 100 units or more")
    ap.add_argument("--write", action="store_true")
    ap.add_argument("--file", default=LAYOUT_FILE)
    args = ap.parse_args()
    course = json.load(open(args.courses))["courses"][args.layout]
    text = open(args.file).read()
    lines, blocks = read_blocks(text)
    name = BLOCKS[args.layout]
    rings, objects = blocks[(name, "rings")], blocks[(name, "objects")]
    positions = [r["pos"] for r in rings]
    yaws = [r["rot"][1] for r in rings]
    print("%s: %d rings, lap %.0f" % (name, len(rings), lap_length(positions)))
    if args.respace:
        straight, curve, full_turn = (float(x) for x in args.spacing.split(","))
        new = list(positions)
        moved = parse_set(args.rings) if args.rings else set()
        for part in args.respace.split(","):
            a, b = (int(x) for x in part.split("-"))
            new = respaced(new, a, b, straight, curve, full_turn)
            moved.update(i % len(new) for i in range(a + 1, b))
        # The moved rings then go through the scale path at a factor of 1, which faces them along
        # the line again and writes them; the gantries stay.
        args.scale = 1.0
        args.rings = ",".join(str(i) for i in sorted(moved))
        positions = new
        for r, p in zip(rings, positions):
            r["pos"] = p
        args.keep_objects = ",".join(str(k) for k in range(len(objects)))
    if args.scale is not None:
        about = tuple(float(x) for x in args.about.split(","))
        moved = parse_set(args.rings) if args.rings else set(range(len(rings)))
        moved -= parse_set(args.keep)
        keep_objects = parse_set(args.keep_objects)
        held = parse_set(args.hold)
        count = len(positions)

        def factor(i):
            if not held:
                return args.scale
            near = min(min((i - h) % count, (h - i) % count) for h in held)
            share = min(near / float(args.ramp + 1), 1.0)
            return 1.0 + (args.scale - 1.0) * share

        def moved_to(p, f):
            q = add(about, mul(sub(p, about), f))
            return (q[0], p[1], q[2]) if args.level else q

        new = [tuple(float(round(c)) for c in moved_to(p, factor(i))) if i in moved else p
               for i, p in enumerate(positions)]
        if args.lift:
            span, dy = args.lift.split(":")
            lifted = parse_set(span)
            for i in range(len(new)):
                near = min(min((i - h) % count, (h - i) % count) for h in lifted)
                share = max(0.0, 1.0 - near / float(args.ramp + 1))
                new[i] = (new[i][0], float(round(new[i][1] + float(dy) * share)), new[i][2])
                moved.add(i) if share > 0.0 else None
        rots = [r["rot"] for r in rings]
        for i in range(len(new)):
            # Faced again where the ring or a neighbour moved.
            n = len(new)
            if i in moved or (i - 1) % n in moved or (i + 1) % n in moved:
                if i == 0:
                    continue  # ring 0 keeps (0, 180, 0)
                pitch, yaw = facing(new, i)
                rots[i] = (pitch, yaw, rots[i][2])
        positions, yaws = new, [r[1] for r in rots]
        print("reshaped: lap %.0f" % lap_length(positions))
        if args.write:
            for i, r in enumerate(rings):
                ind = RING_ROW.match(lines[r["line"]]).group(1)
                x, y, z = positions[i]
                pi, ya, ro = rots[i]
                lines[r["line"]] = "%s{{%6d, %6d, %6d}, {%4d, %4d, %d}, %d, %d}," % (
                    ind, x, y, z, pi, ya, ro, r["rest"][0], r["rest"][1])
            for k, o in enumerate(objects):
                if k in keep_objects:
                    continue
                ind = OBJ_ROW.match(lines[o["line"]]).group(1)
                # A gantry follows the nearest ring's factor.
                near = min(range(len(rings)), key=lambda i: length(sub(rings[i]["pos"], o["pos"])))
                x, y, z = (round(c) for c in moved_to(o["pos"], factor(near)))
                pi, ya, ro = o["rot"]
                lines[o["line"]] = "%s{{%6d, %6d, %6d}, {%4d, %4d, %3d}, 0, 0}," % (ind, x, y, z, pi, ya, ro)
            # The lap length in the block's comment.
            head = rings[0]["line"] - 2
            while not lines[head].startswith("//") or "lap" not in lines[head]:
                head -= 1
            lines[head] = re.sub(r"lap \d+ layout units", "lap %d layout units" % round(lap_length(positions)),
                                 lines[head])
            open(args.file, "w").write("\n".join(lines))
            print("written")
    bad = check(positions, yaws, course)
    for b in bad[:40]:
        print("  " + b)
    print("%d findings" % len(bad))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
