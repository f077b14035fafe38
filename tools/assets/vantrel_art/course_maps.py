"""The course maps of the course select (data/gui/race_sel_map0.png ... race_sel_map12.png), drawn
from the ring layouts as tools/course_dump prints them (JSON).

Each map is an 800 x 384 translucent panel shown above the course select's panel: the course name
and a few figures on the left, and on the right the tunnel seen from above with the start at the
bottom heading up the picture (so a right-hand turn in the race is a right-hand turn on the map).
The line is coloured by height (teal low, warm high); where it passes over itself the upper part
is drawn last with a dark edge, like a bridge. Stations, rails, stands, containers and panel fields
show as faint shapes, the start as a chequered bar with an arrow, gantries as small ticks.
"""
import json
import math

import numpy as np
from PIL import Image, ImageDraw

from . import draw, palette, typeface
from .registry import AssetError

W, H = 800, 384
MAP = (250, 18, 784, 366)  # the drawing area inside the panel
SS = 3                      # supersampling of the line art
COURSES = 13
OUTPUTS = ["data/gui/race_sel_map%d.png" % i for i in range(COURSES)]
TUBE = 96.0                 # tunnel radius, layout units


def load(path):
    try:
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
    except (OSError, ValueError) as err:
        raise AssetError("cannot read the course list %s: %s" % (path, err))
    courses = data.get("courses", [])
    if len(courses) < COURSES:
        raise AssetError("%s: %d courses, the maps need %d" % (path, len(courses), COURSES))
    return data


def _height_colour(t):
    """Low (t = 0) teal through lavender to warm tan (t = 1)."""
    stops = [(0.0, (0x3C, 0xC8, 0xC8)), (0.5, (0xA0, 0xA0, 0xFF)), (1.0, (0xFF, 0xC8, 0x8C))]
    for (t0, c0), (t1, c1) in zip(stops[:-1], stops[1:]):
        if t <= t1:
            f = (t - t0) / (t1 - t0)
            return tuple(int(round(a + (b - a) * f)) for a, b in zip(c0, c1))
    return stops[-1][1]


def _render_map(course, scale_world):
    rings = np.array([r["position"] for r in course["rings"]], dtype=np.float64)
    n = len(rings)
    # Seen from above with the start heading up: screen right is -x, screen down is +z.
    ux, uy = -rings[:, 0], rings[:, 2]
    heights = rings[:, 1]
    x0, x1 = ux.min() - TUBE * 3, ux.max() + TUBE * 3
    y0, y1 = uy.min() - TUBE * 3, uy.max() + TUBE * 3
    mw, mh = MAP[2] - MAP[0], MAP[3] - MAP[1]
    scale = min(mw / (x1 - x0), mh / (y1 - y0))
    ox = MAP[0] + (mw - (x1 - x0) * scale) / 2 - x0 * scale
    oy = MAP[1] + (mh - (y1 - y0) * scale) / 2 - y0 * scale

    def to_px(x, z):
        return ((-x) * scale + ox) * SS, (z * scale + oy) * SS

    img = Image.new("RGBA", (W * SS, H * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    faint = (0xC8, 0xCC, 0xF0, 70)
    fainter = (0xC8, 0xCC, 0xF0, 40)

    # Structures (world units in the list: divide by layout-to-world).
    def rect(cx, cz, hx, hz, fill, outline=None):
        a = to_px(cx + hx, cz - hz)
        b = to_px(cx - hx, cz + hz)
        d.rectangle([min(a[0], b[0]), min(a[1], b[1]), max(a[0], b[0]), max(a[1], b[1])], fill=fill, outline=outline)

    L = scale_world
    for p in course.get("panels", []):
        rect(p[0] / L + 50, p[2] / L, 40, 350, fainter)
    for p in course.get("containers", []):
        rect(p[0] / L, p[2] / L, 300, 125, fainter, faint)
    for p in course.get("containerShips", []):
        cx, cz = to_px(p[0] / L, p[2] / L)
        r = 380 * scale * SS
        d.ellipse([cx - r * 0.45, cz - r, cx + r * 0.45, cz + r], fill=fainter, outline=faint)
    rails = course.get("rails", [])
    if rails:
        vertical = len(rails) > 1 and rails[0][1] != rails[1][1]
        if vertical:
            cx, cz = to_px(rails[0][0] / L, rails[0][2] / L)
            r = max(3, 40 * scale * SS)
            d.ellipse([cx - r, cz - r, cx + r, cz + r], outline=faint, width=SS)
        else:
            xs = [p[0] / L for p in rails]
            z = rails[0][2] / L
            a = to_px(max(xs) + 1000, z)
            b = to_px(min(xs) - 1000, z)
            d.line([a, b], fill=faint, width=max(SS, int(30 * scale * SS)))
    if course.get("station"):
        p = course["station"]["position"]
        cx, cz = to_px(p[0] / L, p[2] / L)
        r = 380 * scale * SS
        d.ellipse([cx - r, cz - r, cx + r, cz + r], fill=(0xC8, 0xCC, 0xF0, 45), outline=(0xC8, 0xCC, 0xF0, 120),
                  width=SS)
    for p in course.get("stands", []):
        rect(p[0] / L, p[2] / L, 200, 300, fainter, faint)

    # The tunnel: every segment coloured by its height.
    lo, hi = heights.min(), heights.max()
    span = max(hi - lo, 1.0)
    width = max(3 * SS, int(2 * TUBE * scale * SS))
    pts = [to_px(x, z) for x, _, z in rings]

    def segment(i, colour, w, shadow=False):
        a, b = pts[i], pts[(i + 1) % n]
        d.line([a, b], fill=colour, width=w)
        r = w / 2.0
        for q in (a, b):
            d.ellipse([q[0] - r, q[1] - r, q[0] + r, q[1] + r], fill=colour)

    colours = []
    for i in range(n):
        t = ((heights[i] + heights[(i + 1) % n]) / 2 - lo) / span
        colours.append(_height_colour(t) + (255,))
    # A soft glow round the line, drawn and blurred at the final size (premultiplied).
    glow = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    gd = ImageDraw.Draw(glow)
    for i in range(n):
        a, b = pts[i], pts[(i + 1) % n]
        gd.line([(a[0] / SS, a[1] / SS), (b[0] / SS, b[1] / SS)], fill=colours[i][:3] + (255,),
                width=max(2, int(width / SS * 2)))
    glow = np.asarray(glow, dtype=np.float32) / 255.0
    glow[..., :3] *= glow[..., 3:4]
    glow = draw.blur(glow, 4.0) * 0.45
    for i in range(n):
        segment(i, colours[i], width)
    # Where the line passes over itself, draw the upper pass again with a dark edge: a bridge.
    bridges = set()
    for i in range(n):
        for j in range(n):
            if abs(i - j) < 3 or abs(i - j) > n - 3:
                continue
            pi, pj = (rings[i] + rings[(i + 1) % n]) / 2, (rings[j] + rings[(j + 1) % n]) / 2
            if math.hypot(pi[0] - pj[0], pi[2] - pj[2]) < TUBE * 3 and pi[1] > pj[1] + TUBE:
                bridges.add(i)
    for i in sorted(bridges, key=lambda k: heights[k]):
        for k in (i - 1, i, i + 1):
            a, b = pts[k % n], pts[(k + 1) % n]
            d.line([a, b], fill=(8, 10, 24, 255), width=width + 4 * SS)
        for k in (i - 1, i, i + 1):
            segment(k % n, colours[k % n], width)
    # Gantries: short ticks across the line.
    for o in course.get("objects", []):
        x, _, z = o["position"]
        yaw = math.radians(o["rotation"][1])
        cx, cy = to_px(x, z)
        # Across the heading (sin yaw, cos yaw) on the map: the map's x is -x, y is z.
        ax, ay = math.cos(yaw), math.sin(yaw)
        r = width * 1.1
        d.line([(cx - ax * r, cy - ay * r), (cx + ax * r, cy + ay * r)], fill=(0xF0, 0xF0, 0xFF, 220), width=SS * 2)
    # Start: a chequered bar across ring 0 and an arrow up the first straight.
    sx, sy = pts[0]
    nx, ny = pts[1][0] - sx, pts[1][1] - sy
    ln = math.hypot(nx, ny) or 1.0
    nx, ny = nx / ln, ny / ln
    px_, py_ = -ny, nx
    half = width * 1.6
    cells = 6
    for k in range(cells):
        for row in range(2):
            a = -half + 2 * half * k / cells
            b = a + 2 * half / cells
            o0, o1 = row * SS * 4 - SS * 4, row * SS * 4
            quad = [(sx + px_ * a + nx * o0, sy + py_ * a + ny * o0), (sx + px_ * b + nx * o0, sy + py_ * b + ny * o0),
                    (sx + px_ * b + nx * o1, sy + py_ * b + ny * o1), (sx + px_ * a + nx * o1, sy + py_ * a + ny * o1)]
            d.polygon(quad, fill=(255, 255, 255, 255) if (k + row) % 2 else (20, 20, 30, 255))
    tip = (sx + nx * width * 4.5, sy + ny * width * 4.5)
    base = (sx + nx * width * 2.2, sy + ny * width * 2.2)
    d.polygon([tip, (base[0] + px_ * width * 1.2, base[1] + py_ * width * 1.2),
               (base[0] - px_ * width * 1.2, base[1] - py_ * width * 1.2)], fill=(0xF4, 0xE6, 0xBE, 255))
    small = np.asarray(img.resize((W, H), Image.LANCZOS), dtype=np.float32) / 255.0
    # Nothing of the map leaves its recess.
    inside = np.zeros((H, W, 1), np.float32)
    inside[MAP[1] - 4:MAP[3] + 4, MAP[0] - 6:MAP[2] + 4] = 1.0
    return glow * inside, small * inside, (lo, hi)


def _premultiply(rgba):
    out = rgba.copy()
    out[..., :3] *= out[..., 3:4]
    return out


def make_map(course, scale_world):
    lay = draw.layer(W, H)
    draw.over(lay, draw.panel(W, H, (1, 1, W - 1, H - 1), chamfer=12, fill_alpha=0.78, edge_alpha=0.6, sheen=0.08))
    # The map's own recess.
    draw.over(lay, draw.panel(W, H, (MAP[0] - 8, MAP[1] - 6, MAP[2] + 6, MAP[3] + 6), radius=6,
                              fill_colour=(0x04, 0x06, 0x12), fill_alpha=0.55, edge_alpha=0.25, sheen=0.0))
    glow, art, (lo, hi) = _render_map(course, scale_world)
    draw.add(lay, glow)
    draw.over(lay, _premultiply(art))

    name = course["name"].upper()
    size = 30
    while size > 14 and typeface.text_mask(name, "sans-bold", size, tracking=2.0).w > 200:
        size -= 1  # the name stays left of the map
    title = draw.text_at(W, H, name, "sans-bold", size, 24, 58, tracking=2.0, supersample=4)
    draw.over(lay, draw.glow_text(W, H, title, palette.TAN_BRIGHT, glow_colour=palette.LAVENDER, glow_radius=3.0))
    draw.over(lay, draw.solid(draw.fill(draw.box_sdf(W, H, (24, 72, 226, 74))), palette.LAVENDER, 0.7))
    practice = course["prize"] <= 0
    lines = [
        ("Ring gates", "%d" % len(course["rings"])),
        ("Gantries", "%d" % len(course["objects"])),
        ("Level", "open" if practice else "%d of 12" % course["unlockLevel"]),
        ("Prize", "none" if practice else "%d cr" % course["prize"]),
    ]
    y = 108
    for label, value in lines:
        draw.over(lay, draw.solid(draw.text_at(W, H, label, "sans", 15, 24, y), palette.TAN))
        draw.over(lay, draw.solid(draw.text_at(W, H, value, "sans-bold", 15, 226, y, align="right"), palette.OLIVE))
        y += 28
    # Height key: the line's colours from low to high.
    key_y = 236
    draw.over(lay, draw.solid(draw.text_at(W, H, "Height", "sans", 13, 24, key_y), palette.TAN))
    bar = np.zeros((H, W, 4), np.float32)
    for x in range(90, 226):
        c = np.array(_height_colour((x - 90) / 135.0), np.float32) / 255.0
        bar[key_y - 10:key_y - 2, x, :3] = c
        bar[key_y - 10:key_y - 2, x, 3] = 1.0
    draw.over(lay, bar)
    draw.over(lay, draw.solid(draw.text_at(W, H, "low", "sans", 11, 90, key_y + 14), palette.PALE))
    draw.over(lay, draw.solid(draw.text_at(W, H, "high", "sans", 11, 226, key_y + 14, align="right"), palette.PALE))
    draw.over(lay, draw.solid(draw.text_at(W, H, "Start at the chequered bar,", "sans", 12, 24, 300), palette.PALE, 0.8))
    draw.over(lay, draw.solid(draw.text_at(W, H, "heading up the map.", "sans", 12, 24, 318), palette.PALE, 0.8))
    draw.over(lay, draw.solid(draw.text_at(W, H, "Bright ticks are gantries.", "sans", 12, 24, 342), palette.PALE, 0.8))
    return draw.to_image(lay)


def make_course_maps(out, courses_json):
    data = load(courses_json)
    scale_world = float(data.get("layoutToWorld", 50.0))
    for i in range(COURSES):
        course = data["courses"][i]
        if course.get("index") != i:
            raise AssetError("%s: course %d is listed as %r" % (courses_json, i, course.get("index")))
        out.save_png("data/gui/race_sel_map%d.png" % i, make_map(course, scale_world))
