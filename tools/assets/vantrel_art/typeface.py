"""Free typefaces installed from Debian, and text rasterised from them into coverage masks.

Faces are looked up under /usr/share/fonts/truetype by file name; a missing file stops the run
with the Debian package that provides it.
"""
import functools
import os

import numpy as np
from PIL import Image, ImageDraw, ImageFont

from .registry import AssetError

FONT_ROOT = "/usr/share/fonts/truetype"

# name -> (file below FONT_ROOT, Debian package)
FACES = {
    "sans": ("dejavu/DejaVuSans.ttf", "fonts-dejavu-core"),
    "sans-bold": ("dejavu/DejaVuSans-Bold.ttf", "fonts-dejavu-core"),
    "mono-bold": ("dejavu/DejaVuSansMono-Bold.ttf", "fonts-dejavu-core"),
    "arial": ("liberation/LiberationSans-Regular.ttf", "fonts-liberation"),
    "arial-bold": ("liberation/LiberationSans-Bold.ttf", "fonts-liberation"),
    "narrow-bold": ("liberation/LiberationSansNarrow-Bold.ttf", "fonts-liberation"),
}


def face_path(face):
    if face not in FACES:
        raise AssetError("unknown typeface %r" % face)
    rel, package = FACES[face]
    path = os.path.join(FONT_ROOT, rel)
    if not os.path.isfile(path):
        raise AssetError("font file %s is missing (install the Debian package %s)" % (path, package))
    return path


@functools.lru_cache(maxsize=None)
def font(face, size):
    """The face at a pixel size. The basic layout engine keeps glyph placement independent of
    whether libraqm happens to be installed."""
    return ImageFont.truetype(face_path(face), size, layout_engine=ImageFont.Layout.BASIC)


class TextMask:
    """Coverage (0..1 floats) of a line of text. `baseline` is the baseline's row in `a`,
    `left` the pen start's column; `width` is the advance of the whole line."""

    def __init__(self, a, baseline, left, width):
        self.a = a
        self.baseline = baseline
        self.left = left
        self.width = width

    @property
    def h(self):
        return self.a.shape[0]

    @property
    def w(self):
        return self.a.shape[1]

    def ink_box(self):
        """(x0, y0, x1, y1) of the non-empty part of the mask, exclusive ends."""
        rows = np.nonzero(self.a.max(axis=1) > 0.02)[0]
        cols = np.nonzero(self.a.max(axis=0) > 0.02)[0]
        if len(rows) == 0:
            return (0, 0, 0, 0)
        return (int(cols[0]), int(rows[0]), int(cols[-1]) + 1, int(rows[-1]) + 1)


def text_mask(text, face, size, tracking=0.0, supersample=4, shear=0.0, stretch=1.0, pad=2):
    """Rasterises one line of text.

    size is the pixel size at the final resolution, tracking extra pixels after every letter.
    supersample > 1 renders larger and box-filters down (smooth, unhinted shapes: for large
    titles); 1 keeps FreeType's hinting (crisp small text). shear slants the glyphs (0.2 = the
    top leans 20 % of the height to the right), stretch widens them.
    """
    ss = max(1, int(supersample))
    f = font(face, int(round(size * ss)))
    ascent, descent = f.getmetrics()
    advances = [f.getlength(ch) * stretch + tracking * ss for ch in text]
    width_ss = sum(advances)
    slant = int(np.ceil(abs(shear) * (ascent + descent)))
    pad_ss = pad * ss
    w = int(np.ceil(width_ss)) + 2 * pad_ss + slant + int(size * ss * 0.5)
    h = ascent + descent + 2 * pad_ss
    w += (-w) % ss
    h += (-h) % ss
    img = Image.new("L", (w, h), 0)
    draw = ImageDraw.Draw(img)
    baseline = pad_ss + ascent
    x = float(pad_ss)
    for ch, adv in zip(text, advances):
        if stretch == 1.0:
            draw.text((round(x), baseline), ch, fill=255, font=f, anchor="ls")
        else:
            # Draw the letter alone, widen it, paste it: keeps each letter's own advance.
            g = Image.new("L", (int(np.ceil(f.getlength(ch))) + 4 * ss + int(size * ss * 0.3), h), 0)
            ImageDraw.Draw(g).text((2 * ss, baseline), ch, fill=255, font=f, anchor="ls")
            g = g.resize((int(round(g.width * stretch)), h), Image.BICUBIC)
            img.paste(255, (round(x) - int(2 * ss * stretch), 0), g)
        x += adv
    if shear:
        # Slant around the baseline: x' = x + shear * (baseline - y).
        img = img.transform(img.size, Image.AFFINE, (1, shear, -shear * baseline, 0, 1, 0),
                            resample=Image.BICUBIC)
    a = np.asarray(img, dtype=np.float32) / 255.0
    if ss > 1:
        a = a.reshape(h // ss, ss, w // ss, ss).mean(axis=(1, 3))
    return TextMask(a, baseline / ss, pad, width_ss / ss)
