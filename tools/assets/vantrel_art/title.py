"""Title menu pictures: the backdrop (planet horizon and ring gates), the game title and the
four menu buttons with their highlighted variants."""
import numpy as np

from . import draw, palette, typeface
from .registry import AssetError, generator, rng

W, H = 1024, 768

# Menu buttons in order; the screen places them on an arc ending at x 25..75, y 484..634.
BUTTON_LABELS = ["NEW CAREER", "LOAD CAREER", "CONFIGURATION", "LEAVE"]
BUTTON_W, BUTTON_H = 180, 40
BUTTON_FACE = "arial-bold"
BUTTON_TRACKING = 1.2
TITLE_FACE = "sans-bold"

JITTER = 16  # the title picture shakes sideways by up to this many pixels

BUTTON_FILES = ["data/gui/open_mb_%d%s.png" % (i + 1, on) for i in range(4) for on in ("", "on")]


def title_backdrop():
    """Planet horizon in the lower right, ring gates receding over it, a faint racing line.
    Transparent elsewhere: the stars of back_0 show through. The lower left stays dark for the
    buttons."""
    r = rng("title_back")
    lay = draw.layer(W, H)
    # Planet: lit from the upper right, its horizon clearing the buttons (x <= 255, y <= 674).
    body = draw.planet(W, H, r, 800.0, 1460.0, 900.0, light=(0.75, -0.55, 0.35),
                       day=((0x14, 0x30, 0x5C), (0x4C, 0x84, 0xB4)), atmosphere=palette.ATMOSPHERE,
                       atmosphere_width=22, cloud_amount=0.55)
    draw.over(lay, body)
    # Ring gates along a curving course, the nearest large on the right, over the horizon.
    gates = [(805, 432, 100, 160, -12, 13.0, 1.0), (604, 482, 42, 66, -8, 5.5, 0.8),
             (500, 512, 20, 31, -5, 2.8, 0.6), (447, 527, 10, 15, -3, 1.5, 0.45)]
    X, Y = draw.grid(W, H)
    # A craft's light trail through the gates, thinning and fading into the distance.
    path = draw.catmull_rom([(1090, 330), (805, 432), (604, 482), (500, 512), (447, 527), (420, 534)])
    along = np.linspace(0.0, 1.0, len(path))
    trail = draw.polyline_mask(W, H, path, 3.2 - 2.6 * along)
    # Fade along the path: sample the fade at each pixel from the nearest column of the path.
    fade = np.interp(X[0], path[::-1, 0], (1.0 - along[::-1]) ** 1.5)[None, :]
    trail = trail * fade
    draw.add(lay, draw.solid(np.clip(draw.blur(trail, 7.0) * 2.2, 0, 1), palette.MINT, 0.45))
    draw.add(lay, draw.solid(np.clip(draw.blur(trail, 2.0) * 0.9, 0, 1), palette.MINT, 0.5))
    draw.add(lay, draw.solid(np.clip(trail * 0.25, 0, 1), (0xD8, 0xFF, 0xEC)))
    for (cx, cy, rx, ry, ang, th, glow) in reversed(gates):
        draw.over(lay, draw.ring_gate(W, H, cx, cy, rx, ry, angle=ang, thickness=th, glow=glow,
                                      lights=12 if rx > 50 else 8, segments=36 if rx > 50 else 18))
    # Keep the buttons' corner calm: fade the backdrop toward the lower left.
    calm = draw.smoothstep(0.0, 1.0, np.hypot((X - 0) / 420.0, (Y - 768) / 360.0))
    lay *= calm[..., None]
    return draw.to_image(lay, rng=r)


def title_text():
    """The game title, large and luminous, with a small subtitle. Centred high on the screen,
    well inside the 16-px side margins the title jitters over."""
    lay = draw.layer(W, H)
    name = draw.text_at(W, H, "VANTREL", TITLE_FACE, 118, W / 2.0, 120, align="center", valign="top",
                        tracking=10, stretch=1.22, shear=0.14, supersample=4)
    X, Y = draw.grid(W, H)
    rows = np.nonzero(name.max(axis=1) > 0.05)[0]
    top, bottom = rows[0], rows[-1] + 1
    t = np.clip((Y - top) / (bottom - top), 0, 1)
    # A horizontal slit through the letters at 58 % of their height: a speed line.
    slit = 1.0 - np.exp(-((t - 0.58) / 0.018) ** 6)
    letters = name * slit
    # Fill: white at the top turning lavender, a cool mint glint low in the letters.
    white = np.array(palette.rgb(palette.WHITE), dtype=np.float32)
    lav = np.array(palette.rgb(palette.LAVENDER), dtype=np.float32)
    mint = np.array(palette.rgb(palette.MINT), dtype=np.float32)
    col = white + (lav - white) * draw.smoothstep(0.25, 0.75, t)[..., None]
    col = col + (mint - col) * draw.smoothstep(0.75, 1.0, t)[..., None] * 0.6
    # Glow: a wide lavender halo, a tighter blue one.
    draw.add(lay, draw.solid(np.clip(draw.blur(letters, 22.0) * 1.1, 0, 1), (0x50, 0x58, 0xC8), 0.9))
    draw.add(lay, draw.solid(np.clip(draw.blur(letters, 6.0) * 1.0, 0, 1), palette.LAVENDER, 0.9))
    # Thin dark rim keeps the letters crisp against the glow.
    rim = np.clip(draw.blur(letters, 1.2) * 1.6, 0, 1)
    draw.over(lay, draw.solid(rim, (0x10, 0x12, 0x30), 0.55))
    draw.over(lay, draw.shaded(letters, np.clip(col, 0, 1)))
    # Lens streak across the title.
    cy = top + (bottom - top) * 0.58
    streak = np.exp(-np.abs(Y - cy) / 1.3) * np.exp(-np.abs(X - W / 2.0) / 230.0)
    wide = np.exp(-np.abs(Y - cy) / 9.0) * np.exp(-np.abs(X - W / 2.0) / 300.0)
    draw.add(lay, draw.solid(np.clip(streak * 0.9, 0, 1), (0xE8, 0xF0, 0xFF)))
    draw.add(lay, draw.solid(np.clip(wide * 0.25, 0, 1), palette.LAVENDER))
    # Subtitle.
    sub = draw.text_at(W, H, "ORBITAL  RING  RACING", "sans-bold", 17, W / 2.0, bottom + 30, align="center",
                       valign="top", tracking=7.5, supersample=4)
    draw.over(lay, draw.glow_text(W, H, sub, palette.MINT, glow_colour=palette.NEBULA_TEAL, glow_radius=4.0,
                                  glow_strength=0.8))
    # Fine rules either side of the subtitle.
    sx0, sy0, sx1, sy1 = bbox(sub)
    sy = (sy0 + sy1) / 2.0
    for x0, x1 in ((sx0 - 130, sx0 - 22), (sx1 + 22, sx1 + 130)):
        fade = np.clip(1 - np.abs(X - (x0 + x1) / 2) / ((x1 - x0) / 2), 0, 1)
        ln = np.exp(-((Y - sy) / 0.7) ** 2) * fade * ((X > x0) & (X < x1))
        draw.add(lay, draw.solid(np.clip(ln, 0, 1), palette.MINT, 0.8))
    # Glows fade out well before the sides: the picture jitters 16 px either way.
    lay *= (draw.smoothstep(JITTER + 8, 150, X) * draw.smoothstep(W - JITTER - 8, W - 150, X))[..., None]
    return lay


def bbox(mask):
    rows = np.nonzero(mask.max(axis=1) > 0.02)[0]
    cols = np.nonzero(mask.max(axis=0) > 0.02)[0]
    return int(cols[0]), int(rows[0]), int(cols[-1]) + 1, int(rows[-1]) + 1


def button_text_size():
    """The largest label size (px) at which every label fits the button's text area."""
    room = BUTTON_W - 2 * 3 - 2 * 16
    for size in np.arange(16.0, 10.0, -0.5):
        widths = [typeface.text_mask(lbl, BUTTON_FACE, size, tracking=BUTTON_TRACKING).ink_box()
                  for lbl in BUTTON_LABELS]
        if max(b[2] - b[0] for b in widths) <= room:
            return float(size)
    return 10.0


@generator("title", ["data/gui/title_back.png", "data/gui/title_str.png"] + BUTTON_FILES)
def make_title(out):
    out.save_png("data/gui/title_back.png", title_backdrop())
    image = draw.to_image(title_text(), rng=rng("title_str"))
    # The title jitters up to 16 px sideways: its side margins must stay clear.
    cols = np.nonzero(np.asarray(image)[..., 3].max(axis=0))[0]
    if cols[0] < JITTER or cols[-1] >= W - JITTER:
        raise AssetError("title_str: content within %d px of the side (%d..%d)" % (JITTER, cols[0], cols[-1]))
    out.save_png("data/gui/title_str.png", image)
    size = button_text_size()
    for i, label in enumerate(BUTTON_LABELS):
        for on in (False, True):
            lay = draw.button(BUTTON_W, BUTTON_H, label, on, face=BUTTON_FACE, size=size,
                              tracking=BUTTON_TRACKING)
            out.save_png("data/gui/open_mb_%d%s.png" % (i + 1, "on" if on else ""), draw.to_image(lay))
