"""The game's five fonts: one engine bitmap-font image and four engine XML fonts with their pages.

Bitmap font image (read by the engine's bitmap font loader): pixel (0,0) is the top-left marker
colour, (1,0) the lower-right marker colour and (2,0) the background colour, which the engine
makes transparent. Every glyph has the top-left marker on its own first pixel and the lower-right
marker at (x + w, y + h), one pixel beyond it; glyphs are found row by row from character 32.
The glyphs are white (the engine tints them with the draw colour) and, the BMP having no alpha,
anti-aliased towards black: they are meant for dark backgrounds.

XML font: <font type="bitmap">, one <Texture> per page (path relative to the XML file), and per
character <c c="A" r="x1,y1,x2,y2" u="..." o="..." i="page"/>. The engine advances the pen by
u + (x2 - x1) + o and draws the rectangle at pen + u, so u and o carry the side bearings. All
rectangles of a font share one height: the engine has no vertical offset per glyph.
"""
import numpy as np
from PIL import Image, ImageDraw

from . import typeface
from .draw import blur
from .registry import AssetError, generator

CHARS = [chr(c) for c in range(32, 127)]

# Marker colours of the bitmap font image; glyph pixels are greys, so they never clash.
TOP_LEFT = (255, 255, 0)
LOWER_RIGHT = (255, 0, 0)
BACKGROUND = (0, 0, 0)
# Coverage from which a bitmap-font pixel is drawn (opaque); fainter pixels become background.
BITMAP_ON = 0.22


class Glyph:
    """One character's picture: `a` is its coverage (rows = the font's common line box),
    `left` the column of the pen origin inside `a`, `advance` the pen step in pixels.
    `shade` (optional) is the coverage of a dark shadow under the glyph."""

    def __init__(self, ch, a, left, advance, shade=None):
        self.ch = ch
        self.a = a
        self.left = left
        self.advance = advance
        self.shade = shade


def rasterise(face, size, supersample=1, stroke=0.0, extra_advance=0.0,
              shadow=None, pad_top=1, pad_bottom=1, monospace=False):
    """Renders printable ASCII in one common line box.

    supersample 1 keeps FreeType's hinting (crisp small sizes); larger values render bigger and
    box-filter down. stroke thickens the letters by that many pixels on every side (a heavier
    weight than the face has); extra_advance widens every advance. shadow = (dx, dy, blur, alpha)
    adds a soft dark drop shadow. The line box is cropped to the ink of all characters plus
    pad_top / pad_bottom rows (shadow rows included).
    """
    ss = max(1, int(supersample))
    f = typeface.font(face, int(round(size * ss)))
    ascent, descent = f.getmetrics()
    margin = int(round(size * ss))
    stroke_ss = int(round(stroke * ss))
    h = ascent + descent + 2 * margin
    # Put the bottom of the (thickened) ink on a pixel boundary: digits and capitals end crisply.
    baseline = -(-(margin + ascent) // ss) * ss - stroke_ss
    raw = []
    for ch in CHARS:
        adv_ss = f.getlength(ch)
        w = int(np.ceil(adv_ss)) + 2 * margin
        w += (-w) % ss
        img = Image.new("L", (w, h + (-h) % ss), 0)
        ImageDraw.Draw(img).text((margin + stroke_ss, baseline), ch, fill=255, font=f, anchor="ls",
                                 stroke_width=stroke_ss, stroke_fill=255)
        a = np.asarray(img, dtype=np.float32) / 255.0
        if ss > 1:
            a = a.reshape(a.shape[0] // ss, ss, a.shape[1] // ss, ss).mean(axis=(1, 3))
        advance = (adv_ss + 2 * stroke_ss) / ss + extra_advance
        raw.append((ch, a, advance))
    # One rounding rule for every advance; a monospaced face keeps one common advance.
    if monospace:
        common = int(round(max(adv for _, _, adv in raw)))
        advances = [common] * len(raw)
    else:
        advances = [int(round(adv)) for _, _, adv in raw]
    shadows = []
    for ch, a, _ in raw:
        if shadow:
            dx, dy, radius, alpha = shadow
            s = np.roll(np.roll(a, dy, axis=0), dx, axis=1)
            s = np.clip(blur(s, radius) * alpha, 0.0, 1.0) if radius else s * alpha
            shadows.append(s)
        else:
            shadows.append(None)
    # Common vertical extent: the ink (and shadow) of every character.
    rows = np.zeros(raw[0][1].shape[0], dtype=bool)
    for (ch, a, _), s in zip(raw, shadows):
        rows |= a.max(axis=1) > 0.01
        if s is not None:
            rows |= s.max(axis=1) > 0.01
    used = np.nonzero(rows)[0]
    top = int(used[0]) - pad_top
    bottom = int(used[-1]) + 1 + pad_bottom
    origin_x = margin // ss
    glyphs = []
    for (ch, a, _), s, adv in zip(raw, shadows, advances):
        a = a[top:bottom]
        s = s[top:bottom] if s is not None else None
        glyphs.append(Glyph(ch, a, origin_x, adv, s))
    return glyphs, (baseline + stroke_ss) // ss - top


def ink_columns(g, include_shadow=True):
    cov = g.a if g.shade is None or not include_shadow else np.maximum(g.a, g.shade)
    cols = np.nonzero(cov.max(axis=0) > 0.01)[0]
    if len(cols) == 0:
        return None
    return int(cols[0]), int(cols[-1]) + 1


def text_width(glyphs, text):
    by_char = {g.ch: g for g in glyphs}
    return sum(by_char[c].advance for c in text)


def ink_height(glyphs, chars):
    """Rows covered by the ink of `chars` together (the height two stacked lines must clear)."""
    rows = np.zeros(glyphs[0].a.shape[0], dtype=bool)
    for g in glyphs:
        if g.ch in chars:
            rows |= g.a.max(axis=1) >= BITMAP_ON
    used = np.nonzero(rows)[0]
    return int(used[-1] - used[0] + 1)


def require(condition, message):
    if not condition:
        raise AssetError(message)


# ---------------------------------------------------------------------------------------------
# Bitmap font image

def bitmap_font_image(glyphs, width=256, gap=2):
    """Lays glyphs out in marker-delimited cells and returns the RGB image."""
    h = glyphs[0].a.shape[0]
    cells = []
    for g in glyphs:
        cols = ink_columns(g)
        x0 = g.left if not cols else min(g.left, cols[0])
        cells.append((g, x0, x0 + cell_width(g)))
    # Positions: row pitch h + gap keeps each lower-right marker in the gap below its row.
    pos = []
    x = y = 0
    for g, x0, x1 in cells:
        w = x1 - x0
        if x + w + 1 > width:
            x = 0
            y += h + gap
        pos.append((x, y))
        x += w + gap
    height = y + h + gap
    height = 1 << (height - 1).bit_length()
    img = np.zeros((height, width, 3), dtype=np.uint8)
    img[:, :] = BACKGROUND
    for (g, x0, x1), (x, y) in zip(cells, pos):
        w = x1 - x0
        cov = np.zeros((h, w), dtype=np.float32)
        src0 = max(x0, 0)
        src1 = min(x1, g.a.shape[1])
        cov[:, src0 - x0:src1 - x0] = g.a[:, src0:src1]
        # Opaque white fading to black at the edges; faint coverage becomes the background.
        grey = np.clip((cov - 0.12) / 0.78, 0.0, 1.0)
        level = np.round(grey * 255).astype(np.uint8)
        block = img[y:y + h, x:x + w]
        on = cov >= BITMAP_ON
        block[on] = np.stack([np.maximum(level[on], 48)] * 3, axis=-1)
        require(not on[0, 0], "glyph %r covers its own marker pixel" % g.ch)
        img[y, x] = TOP_LEFT
        img[y + h, x + w] = LOWER_RIGHT
    # The first glyph (space) starts at (0,0), so (0,0) is already the top-left marker colour;
    # (1,0) and (2,0) lie inside the blank space glyph and declare the other two colours.
    require(pos[0] == (0, 0) and cells[0][2] - cells[0][1] >= 3, "space glyph must start at (0,0), 3+ px wide")
    img[0, 1] = LOWER_RIGHT
    img[0, 2] = BACKGROUND
    return Image.fromarray(img, "RGB")


def check_bitmap_font(image, glyphs):
    """Reads the image the way the engine's loader does and checks it finds every glyph, with
    the intended widths, and that nothing but grey glyph pixels stays visible."""
    px = np.asarray(image).copy()
    top_left, lower_right, background = (tuple(int(v) for v in px[0, i]) for i in range(3))
    px[0, 1] = background
    colours = px.reshape(-1, 3)
    code = colours[:, 0].astype(np.int64) << 16 | colours[:, 1].astype(np.int64) << 8 | colours[:, 2]
    key = lambda c: c[0] << 16 | c[1] << 8 | c[2]  # noqa: E731
    tl = np.nonzero(code == key(top_left))[0]
    lr = np.nonzero(code == key(lower_right))[0]
    w = px.shape[1]
    require(len(tl) == len(glyphs) and len(lr) == len(glyphs),
            "bitmap font: %d top-left and %d lower-right markers for %d glyphs" % (len(tl), len(lr), len(glyphs)))
    # Scan order pairing: the k-th lower-right marker closes the k-th top-left one, and must
    # come after it.
    for k, (a, b) in enumerate(zip(tl, lr)):
        require(b > a, "bitmap font: lower-right marker %d before its top-left" % k)
        x0, y0, x1, y1 = a % w, a // w, b % w, b // w
        require(x1 > x0 and y1 > y0, "bitmap font: empty rectangle for %r" % glyphs[k].ch)
        require(x1 - x0 == cell_width(glyphs[k]), "bitmap font: %r has the wrong width" % glyphs[k].ch)
    rest = colours[(code != key(top_left)) & (code != key(lower_right)) & (code != key(background))]
    require(np.all((rest[:, 0] == rest[:, 1]) & (rest[:, 1] == rest[:, 2])),
            "bitmap font: coloured pixels besides the markers")


def cell_width(g):
    cols = ink_columns(g)
    x0, x1 = g.left, g.left + g.advance
    if cols:
        x0, x1 = min(x0, cols[0]), max(x1, cols[1])
    return x1 - x0


@generator("font-bitmap", ["data/font/fonthaettenschweiler.bmp"])
def make_bitmap_font(out):
    # Condensed face, thickened a little for a heavy display look. Its digits are 9 px tall, so
    # the attitude numbers drawn 10 px apart keep a one-pixel gap, and "1000.2" stays well
    # inside the hub's 52-px statistics column.
    glyphs, _ = rasterise("narrow-bold", 12, supersample=4, stroke=0.3, pad_top=1, pad_bottom=0)
    require(ink_height(glyphs, "0123456789-") <= 10, "bitmap font digits taller than 10 px")
    require(text_width(glyphs, "1000.2") <= 52, "bitmap font: '1000.2' wider than 52 px")
    require(glyphs[0].a.shape[0] <= 26, "bitmap font line taller than 26 px")
    image = bitmap_font_image(glyphs)
    check_bitmap_font(image, glyphs)
    out.save_bmp("data/font/fonthaettenschweiler.bmp", image)


# ---------------------------------------------------------------------------------------------
# XML fonts

def _pack(sizes, h, gap):
    """Shelf-packs cells of widths `sizes` and height h into the smallest power-of-two page."""
    best = None
    for width in (64, 128, 256, 512, 1024):
        x, y, pos = gap, gap, []
        ok = True
        for w in sizes:
            if w + 2 * gap > width:
                ok = False
                break
            if x + w + gap > width:
                x = gap
                y += h + gap
            pos.append((x, y))
            x += w + gap
        if not ok:
            continue
        height = 1 << (y + h + gap - 1).bit_length()
        key = (width * height, abs(width - height))
        if best is None or key < best[0]:
            best = (key, width, height, pos)
    if best is None:
        raise AssetError("font page does not fit 1024 px")
    return best[1], best[2], best[3]


def _xml_attr(ch):
    return {"&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;"}.get(ch, ch)


def xml_font(glyphs, page_name, gap=2):
    """Returns (page RGBA image, XML text) for one single-page font."""
    h = glyphs[0].a.shape[0]
    boxes = []
    for g in glyphs:
        cols = ink_columns(g)
        if cols is None:  # the space: an empty cell one pixel wide carries its advance
            cols = (g.left, g.left + 1)
        boxes.append(cols)
    width, height, pos = _pack([c1 - c0 for c0, c1 in boxes], h, gap)
    alpha = np.zeros((height, width), dtype=np.float32)
    white = np.zeros((height, width), dtype=np.float32)
    lines = ['<?xml version="1.0"?>', '<font type="bitmap">',
             '  <Texture index="0" filename="%s" hasAlpha="true" />' % page_name]
    for g, (c0, c1), (x, y) in zip(glyphs, boxes, pos):
        w = c1 - c0
        a = g.a[:, c0:c1]
        s = g.shade[:, c0:c1] if g.shade is not None else np.zeros_like(a)
        total = a + s * (1.0 - a)
        alpha[y:y + h, x:x + w] = total
        white[y:y + h, x:x + w] = a
        u = c0 - g.left
        o = g.advance - u - w
        lines.append('  <c c="%s" r="%d,%d,%d,%d" u="%d" o="%d" i="0" />'
                     % (_xml_attr(g.ch), x, y, x + w, y + h, u, o))
    lines.append("</font>")
    # Straight (not premultiplied) alpha: the colour is the glyph's share of the coverage.
    grey = np.where(alpha > 0, white / np.maximum(alpha, 1e-6), 1.0)
    rgba = np.zeros((height, width, 4), dtype=np.uint8)
    rgba[..., :3] = np.round(np.clip(grey, 0, 1) * 255)[..., None]
    rgba[..., 3] = np.round(np.clip(alpha, 0, 1) * 255)
    rgba[rgba[..., 3] == 0, :3] = 255
    return Image.fromarray(rgba, "RGBA"), "\n".join(lines) + "\n"


def _save_xml_font(out, name, glyphs):
    page = "font_%s_0.png" % name.replace("-", "_")
    image, xml = xml_font(glyphs, page)
    out.save_png("data/font/%s" % page, image)
    out.save_text("data/font/font-%s.xml" % name, xml)


def _xml_outputs(name):
    return ["data/font/font-%s.xml" % name, "data/font/font_%s_0.png" % name.replace("-", "_")]


@generator("font-arial-b-10", _xml_outputs("arial-b-10"))
def make_arial_b_10(out):
    # Hinted bold sans at 12 px: the ~111-character load/save slot line must fit 635 px.
    glyphs, _ = rasterise("arial-bold", 12, pad_top=1, pad_bottom=1)
    slot = ("  //     2099.12.31  23:59:59    //    GameMode :   Normal   //    "
            "complete 12 cource    //    99999999 credit ")
    require(text_width(glyphs, slot) <= 635, "arial-b-10: slot line wider than 635 px")
    require(text_width(glyphs, "99999") <= 58, "arial-b-10: money wider than 58 px")
    require(text_width(glyphs, "  99     99     99     99") <= 136, "arial-b-10: record row too wide")
    require(glyphs[0].a.shape[0] <= 21, "arial-b-10 taller than 21 px")
    _save_xml_font(out, "arial-b-10", glyphs)


@generator("font-arialblack-20", _xml_outputs("arialblack-20"))
def make_arialblack_20(out):
    # Race times: a heavy sans (bold, thickened) with a soft shadow for bright scenery.
    glyphs, _ = rasterise("sans-bold", 22, supersample=4, stroke=0.5,
                          shadow=(1, 1, 1, 0.75), pad_top=1, pad_bottom=3)
    require(text_width(glyphs, "99'59\"999") <= 220, "arialblack-20: time wider than 220 px")
    require(3 * glyphs[0].a.shape[0] <= 385, "arialblack-20: three lines taller than 385 px")
    _save_xml_font(out, "arialblack-20", glyphs)


@generator("font-arialblack-48", _xml_outputs("arialblack-48"))
def make_arialblack_48(out):
    # Race place " 3/14" in a 224 x 80 box.
    glyphs, _ = rasterise("sans-bold", 54, supersample=4, stroke=1.25,
                          shadow=(2, 2, 2, 0.7), pad_top=1, pad_bottom=1)
    for text in (" 3/14", "14/14"):
        require(text_width(glyphs, text) <= 224, "arialblack-48: %r wider than 224 px" % text)
    require(glyphs[0].a.shape[0] <= 80, "arialblack-48 taller than 80 px")
    _save_xml_font(out, "arialblack-48", glyphs)


@generator("font-ocrb-48", _xml_outputs("ocrb-48"))
def make_ocrb_48(out):
    # Speed number "%3d" at (117,152) in the gauge: three monospaced digits centred on the dial
    # (x 117..~239, inside the tick ring of inner radius 80 around (178,180)).
    glyphs, _ = rasterise("mono-bold", 66, supersample=2, monospace=True, pad_top=1, pad_bottom=1)
    require(text_width(glyphs, "800") <= 133, "ocrb-48: three digits wider than 133 px")
    _save_xml_font(out, "ocrb-48", glyphs)
