"""The player's shuttle drawn from above (nose up), part by part, for the shop page and the
ending: a fuselage with swept wings, the battery bay, nose and wing-tip steering jets, two main
engine bells at the tail and a brake-engine pod on each wing.

Shapes are polygons and ellipses in a 340 x 380 design space, scaled to any size."""
import numpy as np
from PIL import Image, ImageDraw

from . import draw, palette

DESIGN_W, DESIGN_H = 340, 380
PARTS = ["hull", "thruster", "battery", "engine", "side"]

_FUSELAGE = [(170, 14), (186, 44), (199, 100), (207, 170), (210, 250), (204, 318), (136, 318), (130, 250),
             (133, 170), (141, 100), (154, 44)]
_WING_L = [(134, 160), (44, 272), (40, 300), (58, 306), (132, 292)]
_COCKPIT = [(170, 40), (181, 62), (184, 96), (170, 104), (156, 96), (159, 62)]
_BATTERY = (150, 150, 190, 222)
_JETS = [(150, 74, 8, 12), (190, 74, 8, 12), (46, 292, 9, 13), (294, 292, 9, 13)]  # centre x, y, rx, ry
_BELLS = [(156, 336, 14, 22), (184, 336, 14, 22)]
_PODS = [(92, 246, 16, 52), (248, 246, 16, 52)]


def _mirror(points):
    return [(DESIGN_W - x, y) for x, y in points]


def _mask(w, h, draw_fn, ss=4):
    img = Image.new("L", (w * ss, h * ss), 0)
    d = ImageDraw.Draw(img)
    sx, sy = w * ss / DESIGN_W, h * ss / DESIGN_H
    draw_fn(d, lambda pts: [(x * sx, y * sy) for x, y in pts], lambda e: (
        (e[0] - e[2]) * sx, (e[1] - e[3]) * sy, (e[0] + e[2]) * sx, (e[1] + e[3]) * sy))
    a = np.asarray(img, dtype=np.float32) / 255.0
    return a.reshape(h, ss, w, ss).mean(axis=(1, 3))


def part_masks(w, h):
    """{name: coverage mask} of each part, plus 'wings' and 'cockpit'."""
    def poly(points):
        return lambda d, p, e: d.polygon(p(points), fill=255)

    def ellipses(items):
        return lambda d, p, e: [d.ellipse(e(it), fill=255) for it in items]

    masks = {
        "fuselage": _mask(w, h, poly(_FUSELAGE)),
        "wings": np.maximum(_mask(w, h, poly(_WING_L)), _mask(w, h, poly(_mirror(_WING_L)))),
        "cockpit": _mask(w, h, poly(_COCKPIT)),
        "battery": _mask(w, h, lambda d, p, e: d.rounded_rectangle(
            [_BATTERY[0] * w / DESIGN_W * 4, _BATTERY[1] * h / DESIGN_H * 4, _BATTERY[2] * w / DESIGN_W * 4,
             _BATTERY[3] * h / DESIGN_H * 4], radius=6, fill=255)),
        "thruster": _mask(w, h, ellipses(_JETS)),
        "engine": _mask(w, h, ellipses(_BELLS)),
        "side": _mask(w, h, ellipses(_PODS)),
    }
    masks["hull"] = np.clip(masks["fuselage"] + masks["wings"], 0, 1)
    return masks


def shuttle(w, h, light=(-0.5, -0.8), tint=1.0, engine_glow=0.0):
    """The whole craft as a premultiplied layer, lit from the upper left. engine_glow > 0 lights
    the main engine bells (a craft under thrust)."""
    m = part_masks(w, h)
    lay = draw.layer(w, h)
    X, Y = draw.grid(w, h)
    metal_dark = np.array(palette.rgb((0x2C, 0x33, 0x52)), np.float32)
    metal = np.array(palette.rgb((0x7A, 0x84, 0xB0)), np.float32)
    # Wings: a cooler, darker metal with panel lines.
    hl, sh = draw.bevel(m["wings"], depth=2.0, light=light)
    col = metal_dark + (metal - metal_dark) * 0.45 + hl[..., None] * 0.35 - sh[..., None] * 0.25
    panel_lines = (np.abs(((X + Y * 0.8) / (w / 18.0)) % 1.0 - 0.5) < 0.03) * m["wings"]
    col = col * (1 - 0.35 * panel_lines[..., None])
    draw.over(lay, draw.shaded(m["wings"], np.clip(col * tint, 0, 1)))
    # Side engine pods on the wings: cylinders lit across, a dark nozzle at the rear.
    pod = np.zeros((h, w), np.float32)
    for cx, cy, rx, ry in _PODS:
        u = (X - cx * w / DESIGN_W) / (rx * w / DESIGN_W)
        pod += np.clip(1.0 - np.abs(u + 0.35), 0, 1) * (np.abs(u) < 1.2)
    col = np.array(palette.rgb((0x4C, 0x46, 0x68)), np.float32) + (pod ** 2)[..., None] * 0.45
    draw.over(lay, draw.shaded(m["side"], np.clip(col * tint, 0, 1)))
    rear = _mask(w, h, lambda d, p, e: [d.ellipse(e((cx, cy + ry - 9, rx * 0.6, 7)), fill=255)
                                        for cx, cy, rx, ry in _PODS])
    draw.over(lay, draw.solid(rear, (0x12, 0x10, 0x1C), 0.9))
    # Fuselage: lighter metal, a spine highlight down the middle.
    hl, sh = draw.bevel(m["fuselage"], depth=3.0, light=light)
    spine = np.exp(-((X - w * 0.5) / (w * 0.03)) ** 2)
    col = metal_dark + (metal - metal_dark) * (0.6 + 0.25 * spine)[..., None] + hl[..., None] * 0.45 - \
        sh[..., None] * 0.35
    draw.over(lay, draw.shaded(m["fuselage"], np.clip(col * tint, 0, 1)))
    # A racing stripe down each side of the spine and two panel seams across.
    stripe = (np.exp(-((np.abs(X - w * 0.5) - w * 0.045) / (w * 0.008)) ** 2) * m["fuselage"] *
              (Y > h * 0.12) * (Y < h * 0.8))
    draw.over(lay, draw.solid(np.clip(stripe, 0, 1), palette.LAVENDER, 0.8))
    for seam in (0.33, 0.62):
        line = np.exp(-((Y - h * seam) / 0.7) ** 2) * m["fuselage"]
        draw.over(lay, draw.solid(np.clip(line, 0, 1), (0x18, 0x1C, 0x30), 0.6))
    # Battery bay hatch, the cockpit glass, jets and bells.
    hl, sh = draw.bevel(m["battery"], depth=1.5, light=light)
    col = np.array(palette.rgb((0x3A, 0x44, 0x6C)), np.float32) + hl[..., None] * 0.4 - sh[..., None] * 0.3
    draw.over(lay, draw.shaded(m["battery"], np.clip(col * tint, 0, 1)))
    glass = np.array(palette.rgb((0x30, 0x8C, 0xC8)), np.float32)
    shine = np.clip(1.0 - (Y / h - 0.12) / 0.12, 0, 1)
    draw.over(lay, draw.shaded(m["cockpit"], np.clip((glass + shine[..., None] * 0.35) * tint, 0, 1)))
    jets = np.array(palette.rgb((0x9A, 0xA2, 0xC4)), np.float32)
    draw.over(lay, draw.shaded(m["thruster"], np.clip(jets * tint, 0, 1)))
    bells = np.array(palette.rgb((0x6A, 0x6A, 0x7C)), np.float32)
    hl, sh = draw.bevel(m["engine"], depth=2.0, light=light)
    draw.over(lay, draw.shaded(m["engine"], np.clip((bells + hl[..., None] * 0.5) * tint, 0, 1)))
    throat = _mask(w, h, lambda d, p, e: [d.ellipse(e((cx, cy + 2, rx * 0.62, ry * 0.62)), fill=255)
                                          for cx, cy, rx, ry in _BELLS])
    draw.over(lay, draw.solid(throat, (0x10, 0x10, 0x18), 0.9))
    # A thin light rim where the sun catches the upper-left edges.
    rim = np.clip(m["hull"] - draw.blur(m["hull"], 1.0), 0, 1)
    hl, _ = draw.bevel(m["hull"], depth=1.5, light=light)
    draw.add(lay, draw.solid(np.clip(rim * 1.5 * (0.3 + hl * 2.0), 0, 1), palette.EDGE))
    if engine_glow > 0:
        flame = draw.blur(m["engine"], w / 60.0) * engine_glow
        draw.add(lay, draw.solid(np.clip(flame, 0, 1), palette.WARM_GLOW))
    return lay


def highlight(w, h, part, colour=palette.MINT):
    """A glowing overlay over one part of the craft (the shop shows it while the part's panel
    is pointed at)."""
    m = part_masks(w, h)[part]
    lay = draw.layer(w, h)
    draw.add(lay, draw.solid(np.clip(draw.blur(m, 6.0) * 1.6, 0, 1), colour, 0.8))
    draw.over(lay, draw.solid(m, colour, 0.45))
    rim = np.clip(m - draw.blur(m, 1.2), 0, 1) * 3.0
    draw.add(lay, draw.solid(np.clip(rim, 0, 1), palette.WHITE))
    return lay


def anchor(part):
    """A point on the part in design space, where a connector line ends."""
    return {"hull": (136, 200), "thruster": (190, 74), "battery": (190, 186), "engine": (190, 336),
            "side": (256, 246)}[part]
