"""Full-screen backgrounds: back_0 (title, ending, menus), back_1 (menus of Easy careers) and
back_2 (the warm planet-rise laid over back_0 at the end of an Easy career)."""
import numpy as np

from . import draw, palette
from .registry import generator, rng

W, H = 1024, 768


def band(w, h, x0, y0, x1, y1, width):
    """Soft mask of a broad band along the line (x0,y0)-(x1,y1): where a galaxy's gas lies."""
    X, Y = draw.grid(w, h)
    dx, dy = x1 - x0, y1 - y0
    length = np.hypot(dx, dy)
    d = np.abs((X - x0) * dy - (Y - y0) * dx) / length
    return np.exp(-(d / width) ** 2)


def deep_space(name, top, bottom, nebula_colours, strength, band_line, band_width, stars, bright):
    r = rng(name)
    falloff = 0.25 + 0.75 * band(W, H, *band_line, band_width)
    lay = draw.space_background(W, H, r, top=top, bottom=bottom, nebula_colours=nebula_colours,
                                nebula_strength=strength, stars=stars, bright=bright, falloff=falloff)
    # Darken the corners a little: the eye stays in the middle.
    X, Y = draw.grid(W, H)
    v = ((X / W - 0.5) ** 2 + (Y / H - 0.5) ** 2) * 1.2
    lay[..., :3] *= np.clip(1.0 - v, 0.55, 1.0)[..., None]
    return draw.to_image(lay, rng=r, opaque=True)


@generator("backgrounds", ["data/gui/back_0.png", "data/gui/back_1.png", "data/gui/back_2.png"])
def make_backgrounds(out):
    # back_0: deep navy to black, violet and teal gas along a diagonal band.
    out.save_png("data/gui/back_0.png", deep_space(
        "back_0", palette.SPACE_TOP, palette.SPACE_BOTTOM,
        (palette.NEBULA_VIOLET, palette.NEBULA_TEAL), 1.0, (-100, 120, 1100, 520), 230, 1500, 14))
    # back_1 (Easy careers): a lighter, greener sky with teal and rose gas across the other way.
    out.save_png("data/gui/back_1.png", deep_space(
        "back_1", (0x08, 0x1C, 0x2E), (0x01, 0x05, 0x08),
        (palette.NEBULA_TEAL, palette.NEBULA_ROSE, (0x2A, 0x8C, 0x6E)), 0.7, (1100, 60, -100, 640), 260,
        1500, 14))
    out.save_png("data/gui/back_2.png", planet_rise())


def planet_rise():
    """Mostly transparent overlay: a planet's night side rising at the bottom, the sun cresting
    its limb in a warm glare, and warm light washing up the sky."""
    r = rng("back_2")
    cx, cy, rad = 430.0, 2310.0, 1720.0
    lay = draw.layer(W, H)
    X, Y = draw.grid(W, H)
    sun_x = 700.0
    sun_y = cy - np.sqrt(rad * rad - (sun_x - cx) ** 2) + 1.0
    dist = np.hypot(X - sun_x, Y - sun_y)
    # Warm wash over the lower sky, flattened along the horizon.
    flat = np.hypot(X - sun_x, (Y - sun_y) * 2.2)
    wash = np.exp(-flat / 300.0) * 0.45 + np.exp(-flat / 80.0) * 0.35
    # (Stacked, not added: warm light at low alpha over navy must stay orange, not turn olive.)
    draw.over(lay, draw.solid(np.clip(wash, 0, 1), (0xFF, 0x84, 0x40)))
    body = draw.planet(W, H, r, cx, cy, rad, light=(0.15, -0.45, -0.88),
                       day=((0x1C, 0x10, 0x0C), (0x5A, 0x3A, 0x26)), clouds=(0xC8, 0xA0, 0x80),
                       night=(0x02, 0x02, 0x06), atmosphere=(0xFF, 0x90, 0x48), atmosphere_width=22,
                       cloud_amount=0.35)
    draw.over(lay, body)
    # The sun on the limb: white core, peach halo, a few soft rays and a short flare.
    ang = np.arctan2(Y - sun_y, X - sun_x)
    rays = (0.5 + 0.5 * np.cos(ang * 9 + 0.9)) ** 8 * np.exp(-dist / 110.0) * (Y < sun_y)
    halo = np.exp(-dist / 38.0)
    draw.over(lay, draw.solid(np.clip(rays * 0.3, 0, 1), (0xFF, 0xA0, 0x60)))
    draw.over(lay, draw.solid(np.clip(halo * 0.9, 0, 1), (0xFF, 0xB8, 0x80)))
    core = np.exp(-(dist / 6.0) ** 2)
    flare = np.exp(-np.abs(Y - sun_y) / 1.6) * np.exp(-np.abs(X - sun_x) / 140.0)
    draw.add(lay, draw.solid(np.clip(core + flare * 0.45, 0, 1), palette.WHITE))
    return draw.to_image(lay, rng=r)
