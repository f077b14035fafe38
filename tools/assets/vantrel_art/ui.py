"""Shared pieces of the menu pictures: text in the menu colours, wrapped paragraphs, glowing
selection frames, slot wells, headers and arrows. Everything draws on layers (draw.py)."""
import numpy as np

from . import draw, palette, typeface
from .registry import AssetError

HEAD_FACE = "sans-bold"
BODY_FACE = "arial"
BOLD_FACE = "arial-bold"
NARROW_FACE = "narrow-bold"


def text_width(text, face, size, tracking=0.0):
    box = typeface.text_mask(text, face, size, tracking=tracking).ink_box()
    return box[2] - box[0]


def fit_size(texts, face, room, start, smallest, tracking=0.0, step=0.5):
    """The largest size from `start` down at which every text's ink fits `room` pixels."""
    size = float(start)
    while size >= smallest:
        if max(text_width(t, face, size, tracking) for t in texts) <= room:
            return size
        size -= step
    raise AssetError("text does not fit %d px: %r" % (room, texts))


def text(lay, words, face, size, x, y, colour=palette.TAN, align="left", valign="baseline", tracking=0.0,
         shadow=0.6, glow=None, supersample=4, room=None):
    """Draws one line onto `lay` (in place). glow = (colour, radius) adds a soft halo.
    room, when given, is the width the ink must fit (checked, not squeezed)."""
    h, w = lay.shape[:2]
    mask = draw.text_at(w, h, words, face, size, x, y, align=align, valign=valign, tracking=tracking,
                        supersample=supersample)
    if room is not None:
        cols = np.nonzero(mask.max(axis=0) > 0.02)[0]
        if len(cols) and cols[-1] + 1 - cols[0] > room:
            raise AssetError("%r is %d px wide, room %d" % (words, cols[-1] + 1 - cols[0], room))
    if glow:
        draw.over(lay, draw.glow_text(w, h, mask, colour, glow_colour=glow[0], glow_radius=glow[1], glow_strength=0.8))
    else:
        if shadow:
            shade = np.roll(np.roll(mask, 1, axis=0), 1, axis=1)
            draw.over(lay, draw.solid(shade, (0, 0, 0), shadow))
        draw.over(lay, draw.solid(mask, colour))
    return lay


def wrap(words, face, size, room, tracking=0.0):
    """Splits `words` into lines whose ink fits `room` pixels."""
    lines, line = [], ""
    for word in words.split():
        trial = (line + " " + word).strip()
        if line and text_width(trial, face, size, tracking) > room:
            lines.append(line)
            line = word
        else:
            line = trial
    if line:
        lines.append(line)
    return lines


def paragraph(lay, words, face, size, x, y, room, leading, colour=palette.TAN, align="left", max_lines=None,
              shadow=0.6):
    """Wrapped text from baseline y; returns the baseline after the last line."""
    lines = wrap(words, face, size, room)
    if max_lines is not None and len(lines) > max_lines:
        raise AssetError("%r needs %d lines, room for %d" % (words, len(lines), max_lines))
    for line in lines:
        text(lay, line, face, size, x, y, colour=colour, align=align, shadow=shadow)
        y += leading
    return y


def rule(lay, x0, x1, y, colour=palette.EDGE, alpha=0.45, fade=True):
    """A thin horizontal line, fading out at both ends."""
    h, w = lay.shape[:2]
    X, Y = draw.grid(w, h)
    line = np.exp(-((Y - y) / 0.6) ** 2) * ((X >= x0) & (X <= x1))
    if fade:
        mid, half = (x0 + x1) / 2.0, max(1.0, (x1 - x0) / 2.0)
        line = line * np.clip(1.4 - np.abs(X - mid) / half, 0, 1)
    draw.over(lay, draw.solid(np.clip(line, 0, 1), colour, alpha))


def glow_frame(w, h, rect, colour=palette.MINT, radius=6.0, chamfer=8.0, width=2.0, strength=1.0):
    """A luminous outline around rect (a selection frame): a crisp line with a soft halo both
    inside and outside it, and brighter corners."""
    lay = draw.layer(w, h)
    sdf = draw.box_sdf(w, h, rect, chamfer=chamfer)
    line = draw.stroke(sdf, width)
    halo = np.exp(-np.abs(sdf + width / 2.0) / radius) * 0.55 * strength
    draw.add(lay, draw.solid(np.clip(halo, 0, 1), colour))
    draw.add(lay, draw.solid(np.clip(line, 0, 1), palette.mix(colour, palette.WHITE, 0.5)))
    # Corner brackets.
    X, Y = draw.grid(w, h)
    x0, y0, x1, y1 = rect
    arm = min(22.0, (x1 - x0) / 4.0, (y1 - y0) / 4.0)
    near = (np.minimum(np.abs(X - x0), np.abs(X - x1)) < arm + chamfer) & \
           (np.minimum(np.abs(Y - y0), np.abs(Y - y1)) < arm + chamfer)
    bracket = draw.stroke(sdf, width + 2.0) * near
    draw.add(lay, draw.solid(np.clip(bracket, 0, 1), palette.WHITE, 0.9))
    return lay


def well(w, h, rect, radius=4.0, alpha=0.55, edge_alpha=0.25):
    """A recessed slot: darker than the panel, with a faint edge."""
    return draw.panel(w, h, rect, radius=radius, fill_colour=(0x03, 0x06, 0x12), fill_alpha=alpha,
                      edge_alpha=edge_alpha, sheen=0.03)


def header_bar(lay, x0, x1, y0, y1, colour=palette.LAVENDER):
    """A lit title band across a panel's top: a soft gradient and a bright accent line below."""
    h, w = lay.shape[:2]
    X, Y = draw.grid(w, h)
    inside = ((X >= x0) & (X <= x1) & (Y >= y0) & (Y <= y1)).astype(np.float32)
    t = np.clip((Y - y0) / max(1.0, y1 - y0), 0, 1)
    draw.add(lay, draw.solid(inside * (0.16 * (1 - t) + 0.04), colour))
    rule(lay, x0 + 6, x1 - 6, y1, colour=colour, alpha=0.75)


def chevron(w, h, cx, cy, size, direction, colour=palette.EDGE, width=3.0):
    """Mask of an arrow head pointing left (-1) or right (+1)."""
    X, Y = draw.grid(w, h)
    dx = (X - cx) * direction
    arm = np.abs(Y - cy)
    # Two strokes meeting at the tip (cx + size/2 * direction, cy).
    d = np.abs(dx + arm - size / 2.0) / np.sqrt(2.0)
    inside = (arm <= size * 0.6) & (dx <= size / 2.0 + width)
    return np.clip(width / 2.0 + 0.5 - d, 0, 1) * inside


def thousands(value):
    return "{:,}".format(int(value))


def save(out, rel, lay, rng=None):
    out.save_png(rel, draw.to_image(lay, rng=rng))
