"""Lens flare pictures: two ghost images the flare lays along the line from the screen centre
through the sun, and the glare stretched over the whole screen while the sun is near the middle.

All three are 256 x 256 with straight alpha (the flare draws them over the frame with their alpha
channel, whole picture as the source). Their alpha falls to zero before the picture's border, so
no edge shows however far they are scaled (the glare is stretched to 1024 x 768).
"""
import numpy as np

from . import draw, palette
from .registry import generator, rng

SIZE = 256


def _radius():
    X, Y = draw.grid(SIZE, SIZE)
    c = SIZE / 2.0
    return np.hypot(X - c, Y - c) / c, X, Y   # 1 at the middle of each border


def _image(colour, alpha, seed):
    """colour (h, w, 3) floats 0..1 and alpha (h, w) -> premultiplied layer -> PIL image."""
    lay = draw.layer(SIZE, SIZE)
    a = np.clip(alpha, 0, 1).astype(np.float32)
    lay[..., :3] = np.clip(colour, 0, 1) * a[..., None]
    lay[..., 3] = a
    return draw.to_image(lay, rng=rng(seed))


def ghost_ring():
    """sun_flare.png: a round ghost, a faint disc with a rainbow-fringed rim (warm inside, cool
    outside); shown large near the screen centre and small beyond the sun."""
    r, _, _ = _radius()
    disc = (1 - draw.smoothstep(0.70, 0.86, r)) * 0.10
    rim = np.exp(-((r - 0.80) / 0.045) ** 2) * 0.30
    halo = np.exp(-((r - 0.80) / 0.14) ** 2) * 0.08
    core = np.exp(-(r / 0.35) ** 2) * 0.10
    alpha = (disc + rim + halo + core) * (1 - draw.smoothstep(0.92, 0.99, r))
    # Fringe: from amber at r 0.72 through white to blue-violet at r 0.9.
    t = np.clip((r - 0.70) / 0.22, 0, 1)[..., None]
    warm = np.array(palette.rgb(palette.WARM_GLOW), np.float32)
    mid = np.array(palette.rgb(palette.SUNLIGHT), np.float32)
    cool = np.array(palette.rgb((0x90, 0xA8, 0xFF)), np.float32)
    colour = np.where(t < 0.5, warm + (mid - warm) * (t * 2), mid + (cool - mid) * (t * 2 - 1))
    inner = np.array(palette.rgb((0xC8, 0xDC, 0xFF)), np.float32)
    colour = np.where((r < 0.70)[..., None], inner, colour)
    return _image(colour, alpha, "sun_flare")


def ghost_hexagon():
    """sun_flare2.png: the aperture's six-sided ghost, mint to lavender, with a brighter edge."""
    _, X, Y = _radius()
    c = SIZE / 2.0
    x, y = (X - c) / c, (Y - c) / c
    # Regular hexagon (flat top): the largest of three projections.
    k = np.sqrt(3) / 2
    hexd = np.maximum(np.abs(y) / k, (np.abs(x) * k + np.abs(y) * 0.5) / k)
    size = 0.78
    inside = 1 - draw.smoothstep(size - 0.03, size + 0.01, hexd)
    edge = np.exp(-((hexd - size) / 0.035) ** 2)
    # Strong enough to read over the bright tunnel rings, not only over the sky.
    alpha = inside * (0.13 + 0.16 * hexd / size) + edge * 0.40
    alpha *= 1 - draw.smoothstep(0.9, 0.99, np.hypot(x, y))
    t = np.clip((x + y) * 0.5 + 0.5, 0, 1)[..., None]
    mint = np.array(palette.rgb(palette.MINT), np.float32)
    lav = np.array(palette.rgb(palette.LAVENDER), np.float32)
    colour = mint + (lav - mint) * t
    colour = colour + (1 - colour) * (edge * 0.5)[..., None]
    return _image(colour, alpha, "sun_flare2")


def glare():
    """sun_flare3.png: a broad warm-white bloom, strongest in the middle and gone at the
    borders, with a soft horizontal haze (it is stretched to the whole screen). The picture is
    always centred on the screen, not on the sun, so it holds nothing sharp: a crisp streak
    would show as a line through the middle of the screen whenever the sun is off centre."""
    r, X, Y = _radius()
    c = SIZE / 2.0
    x, y = (X - c) / c, (Y - c) / c
    bloom = (1 - draw.smoothstep(0.0, 1.0, r)) ** 2 * 0.45
    core = np.exp(-(r / 0.22) ** 2) * 0.17
    streak = np.exp(-(y / 0.07) ** 2) * (1 - np.abs(x)) ** 1.6 * 0.12
    alpha = np.clip(bloom + core + streak, 0, 1) * (1 - draw.smoothstep(0.96, 1.0, np.maximum(np.abs(x), np.abs(y))))
    sun = np.array(palette.rgb(palette.SUNLIGHT), np.float32)
    white = np.ones(3, np.float32)
    colour = sun + (white - sun) * np.exp(-(r / 0.3) ** 2)[..., None]
    return _image(colour, alpha, "sun_flare3")


@generator("lens_flare", ["data/gui/sun_flare.png", "data/gui/sun_flare2.png", "data/gui/sun_flare3.png"])
def make_flare(out):
    out.save_png("data/gui/sun_flare.png", ghost_ring())
    out.save_png("data/gui/sun_flare2.png", ghost_hexagon())
    out.save_png("data/gui/sun_flare3.png", glare())
