"""Shared drawing helpers for the game's pictures.

Layers are numpy float32 arrays of shape (h, w, 4), premultiplied RGBA in 0..1: `over` stacks
them, `add` adds light. Masks are (h, w) floats 0..1. Shapes are drawn from signed distances, so
every edge is anti-aliased. `to_image` turns a layer into a PIL image with a fixed dither.
"""
import numpy as np
from PIL import Image, ImageDraw

from . import palette, typeface


# ---------------------------------------------------------------------------------------------
# Layers

def layer(w, h):
    return np.zeros((h, w, 4), dtype=np.float32)


def solid(mask, colour, alpha=1.0):
    """A layer of one colour (0..255 tuple) with coverage `mask` times alpha."""
    a = np.asarray(mask, dtype=np.float32) * alpha
    out = np.empty(a.shape + (4,), dtype=np.float32)
    for i, c in enumerate(palette.rgb(colour)):
        out[..., i] = a * c
    out[..., 3] = a
    return out


def shaded(mask, colours, alpha=1.0):
    """Like solid, but `colours` is an (h, w, 3) float array (or broadcastable) of 0..1."""
    a = np.asarray(mask, dtype=np.float32) * alpha
    out = np.empty(a.shape + (4,), dtype=np.float32)
    out[..., :3] = np.broadcast_to(colours, a.shape + (3,)) * a[..., None]
    out[..., 3] = a
    return out


def over(dst, src, x=0, y=0):
    """Composites src over dst in place, src's top-left at (x, y) (clipped). Returns dst."""
    h, w = src.shape[:2]
    H, W = dst.shape[:2]
    x0, y0 = max(x, 0), max(y, 0)
    x1, y1 = min(x + w, W), min(y + h, H)
    if x0 >= x1 or y0 >= y1:
        return dst
    s = src[y0 - y:y1 - y, x0 - x:x1 - x]
    d = dst[y0:y1, x0:x1]
    d *= (1.0 - s[..., 3:4])
    d += s
    return dst


def add(dst, src, x=0, y=0):
    """Adds src's light (its colour) onto dst in place, keeping dst's alpha at least src's."""
    h, w = src.shape[:2]
    H, W = dst.shape[:2]
    x0, y0 = max(x, 0), max(y, 0)
    x1, y1 = min(x + w, W), min(y + h, H)
    if x0 >= x1 or y0 >= y1:
        return dst
    s = src[y0 - y:y1 - y, x0 - x:x1 - x]
    d = dst[y0:y1, x0:x1]
    d[..., :3] += s[..., :3]
    d[..., 3] = np.maximum(d[..., 3], np.maximum(s[..., 3], s[..., :3].max(axis=-1)))
    np.minimum(d[..., 3:4], 1.0, out=d[..., 3:4])
    np.minimum(d[..., :3], d[..., 3:4], out=d[..., :3])
    return dst


def glow_layer(mask, colour, strength=1.0):
    """Additive light of a colour shaped by mask (use with `add`)."""
    return solid(np.clip(mask * strength, 0.0, 1.0), colour)


def to_image(lay, rng=None, opaque=False):
    """Premultiplied float layer -> PIL RGBA (or RGB when opaque). A small fixed dither (from rng)
    keeps soft gradients from banding."""
    lay = np.clip(lay, 0.0, 1.0)
    a = lay[..., 3]
    rgb = lay[..., :3] / np.maximum(a, 1e-6)[..., None]
    rgb = np.where(a[..., None] > 0, rgb, 0.0)
    noise = 0.0
    if rng is not None:
        noise = (rng.random(a.shape, dtype=np.float32) - 0.5) / 255.0
    if opaque:
        out = np.round(np.clip(lay[..., :3] + (noise[..., None] if rng is not None else 0.0), 0, 1) * 255)
        return Image.fromarray(out.astype(np.uint8), "RGB")
    out = np.empty(a.shape + (4,), dtype=np.uint8)
    out[..., :3] = np.round(np.clip(rgb + (noise[..., None] if rng is not None else 0.0), 0, 1) * 255)
    out[..., 3] = np.round(np.clip(a + noise * (a > 0) * (a < 1), 0, 1) * 255)
    out[out[..., 3] == 0, :3] = 0
    return Image.fromarray(out, "RGBA")


# ---------------------------------------------------------------------------------------------
# Filters and fields

def _box(a, r, axis):
    if r <= 0:
        return a
    pad = [(0, 0)] * a.ndim
    pad[axis] = (r + 1, r)
    c = np.cumsum(np.pad(a, pad), axis=axis, dtype=np.float64)
    n = a.shape[axis]
    hi = [slice(None)] * a.ndim
    lo = [slice(None)] * a.ndim
    hi[axis] = slice(2 * r + 1, 2 * r + 1 + n)
    lo[axis] = slice(0, n)
    out = c[tuple(hi)] - c[tuple(lo)]
    out *= 1.0 / (2 * r + 1)
    return out.astype(np.float32)


def blur(a, radius):
    """Approximately Gaussian blur (three box passes) of a mask or layer; radius ~ sigma in px.
    Outside the array counts as empty, so glows fade out at the borders."""
    if radius <= 0:
        return a
    # Three boxes of half-width r have sigma = sqrt((2r+1)^2 - 1) / 2.
    r = max(1, int(round((np.sqrt(4 * radius * radius + 1) - 1) / 2)))
    out = np.asarray(a, dtype=np.float32)
    for _ in range(3):
        out = _box(out, r, 0)
        out = _box(out, r, 1)
    return out


def grid(w, h):
    """Pixel-centre coordinates (x, y) as float32 arrays."""
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    return x + 0.5, y + 0.5


def vertical_gradient(w, h, stops):
    """Opaque layer from [(t, colour), ...] with t from 0 (top) to 1 (bottom)."""
    t = (np.arange(h, dtype=np.float32) + 0.5) / h
    ts = [s[0] for s in stops]
    rgb = np.stack([np.interp(t, ts, [palette.rgb(s[1])[i] for s in stops]) for i in range(3)], axis=-1)
    out = np.ones((h, w, 4), dtype=np.float32)
    out[..., :3] = rgb[:, None, :]
    return out


def noise(w, h, rng, cell, octaves=5, persistence=0.55):
    """Fractal value noise in 0..1, features about `cell` px across at the coarsest octave."""
    total = np.zeros((h, w), dtype=np.float32)
    amp, norm = 1.0, 0.0
    for _ in range(octaves):
        gw = max(2, int(np.ceil(w / cell)) + 3)
        gh = max(2, int(np.ceil(h / cell)) + 3)
        g = rng.random((gh, gw), dtype=np.float32)
        img = Image.fromarray(g, "F").resize((int(gw * cell), int(gh * cell)), Image.BICUBIC)
        ox = int(rng.integers(0, max(1, int(cell))))
        oy = int(rng.integers(0, max(1, int(cell))))
        total += amp * np.asarray(img, dtype=np.float32)[oy:oy + h, ox:ox + w]
        norm += amp
        amp *= persistence
        cell = max(1.0, cell / 2.0)
    return np.clip(total / norm, 0.0, 1.0)


def smoothstep(e0, e1, x):
    t = np.clip((x - e0) / (e1 - e0), 0.0, 1.0)
    return t * t * (3.0 - 2.0 * t)


# ---------------------------------------------------------------------------------------------
# Space

def star_field(w, h, rng, count=1400, bright=18, tint=0.35):
    """Additive layer of stars: many faint 1-px points (placed with sub-pixel weights), fewer
    bright ones with a soft halo, and `bright` stars with a halo and thin cross spikes."""
    lay = layer(w, h)
    # Star colours from warm to cool white.
    temps = [(1.0, 0.82, 0.66), (1.0, 0.93, 0.85), (1.0, 1.0, 1.0), (0.85, 0.9, 1.0), (0.72, 0.8, 1.0)]
    xs = rng.random(count) * w
    ys = rng.random(count) * h
    mag = rng.random(count) ** 3.2  # mostly faint
    col = rng.integers(0, len(temps), count)
    for x, y, m, c in zip(xs, ys, mag, col):
        ix, iy = int(x), int(y)
        fx, fy = x - ix, y - iy
        v = 0.18 + 0.82 * m
        rgb = np.array(temps[c], dtype=np.float32) * (1 - tint) + tint
        for dx, dy, wgt in ((0, 0, (1 - fx) * (1 - fy)), (1, 0, fx * (1 - fy)),
                            (0, 1, (1 - fx) * fy), (1, 1, fx * fy)):
            px, py = ix + dx, iy + dy
            if 0 <= px < w and 0 <= py < h:
                lay[py, px, :3] += rgb * v * wgt * 1.6
    # Soft halos around the brighter points.
    halo = blur(lay, 1.2) * 0.9
    lay += halo
    # A few big stars with spikes.
    X, Y = grid(w, h)
    for _ in range(bright):
        x, y = rng.random() * w, rng.random() * h
        size = 0.6 + rng.random() * 1.6
        rgb = np.array(temps[int(rng.integers(0, len(temps)))], dtype=np.float32)
        r = int(40 * size) + 4
        x0, x1 = max(0, int(x) - r), min(w, int(x) + r)
        y0, y1 = max(0, int(y) - r), min(h, int(y) + r)
        dx = X[y0:y1, x0:x1] - x
        dy = Y[y0:y1, x0:x1] - y
        d2 = dx * dx + dy * dy
        core = np.exp(-d2 / (0.8 * size * size))
        glow = 0.35 * np.exp(-np.sqrt(d2) / (3.0 * size))
        spikes = 0.45 * (np.exp(-np.abs(dy) / 0.5) * np.exp(-np.abs(dx) / (7 * size)) +
                        np.exp(-np.abs(dx) / 0.5) * np.exp(-np.abs(dy) / (7 * size)))
        lay[y0:y1, x0:x1, :3] += (core + glow + spikes)[..., None] * rgb
    lay[..., :3] = np.clip(lay[..., :3], 0.0, 1.0)
    lay[..., 3] = lay[..., :3].max(axis=-1)
    return lay


def nebula(w, h, rng, colours, cell=260, density=0.5, strength=0.55, falloff=None):
    """Additive layer of wispy gas clouds: each colour in `colours` gets its own noise field,
    thresholded into filaments. `falloff` (h, w mask) shapes where the gas may be."""
    lay = layer(w, h)
    for i, colour in enumerate(colours):
        n = noise(w, h, rng, cell, octaves=6, persistence=0.58)
        d = noise(w, h, rng, cell / 3.0, octaves=4, persistence=0.5)
        cloud = smoothstep(1.0 - density, 1.0, n) * (0.55 + 0.45 * d)
        # Bright filaments where the detail noise crosses its middle.
        fil = np.exp(-((d - 0.5) ** 2) / 0.004) * smoothstep(0.5, 1.0, n)
        m = cloud * 0.8 + fil * 0.35
        if falloff is not None:
            m = m * falloff
        lay += solid(np.clip(m * strength, 0, 1), colour)
    lay[..., 3] = np.clip(lay[..., :3].max(axis=-1), 0, 1)
    return lay


def space_background(w, h, rng, top=palette.SPACE_TOP, bottom=palette.SPACE_BOTTOM,
                     nebula_colours=(palette.NEBULA_VIOLET, palette.NEBULA_TEAL), nebula_strength=0.5,
                     stars=1400, bright=16, falloff=None):
    """Opaque deep-space picture: navy-to-black gradient, nebula, stars."""
    lay = vertical_gradient(w, h, [(0.0, top), (0.55, palette.mix(top, bottom, 0.6)), (1.0, bottom)])
    neb = nebula(w, h, rng, nebula_colours, strength=nebula_strength, falloff=falloff)
    lay[..., :3] = 1.0 - (1.0 - lay[..., :3]) * (1.0 - neb[..., :3])  # screen blend
    st = star_field(w, h, rng, count=stars, bright=bright)
    # Stars shine through thin gas, dimmer behind dense gas.
    lay[..., :3] = np.clip(lay[..., :3] + st[..., :3] * (1.0 - 0.5 * neb[..., 3:4]), 0, 1)
    lay[..., 3] = 1.0
    return lay


# ---------------------------------------------------------------------------------------------
# Shapes

def box_sdf(w, h, rect, radius=0.0, chamfer=0.0):
    """Signed distance (px, negative inside) to rect = (x0, y0, x1, y1) with rounded corners of
    `radius` or corners cut at 45 degrees by `chamfer` px."""
    X, Y = grid(w, h)
    x0, y0, x1, y1 = rect
    cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
    hx, hy = (x1 - x0) / 2.0, (y1 - y0) / 2.0
    px, py = np.abs(X - cx), np.abs(Y - cy)
    qx, qy = px - (hx - radius), py - (hy - radius)
    d = (np.sqrt(np.maximum(qx, 0) ** 2 + np.maximum(qy, 0) ** 2) +
         np.minimum(np.maximum(qx, qy), 0) - radius)
    if chamfer > 0:
        # Cut plane through (hx - chamfer, hy) and (hx, hy - chamfer).
        dc = (px + py - (hx + hy - chamfer)) / np.sqrt(2.0)
        d = np.maximum(d, dc)
    return d


def fill(sdf):
    """Anti-aliased coverage of the inside of a signed distance field."""
    return np.clip(0.5 - sdf, 0.0, 1.0)


def stroke(sdf, width=1.0, inset=0.0):
    """Coverage of a line `width` px wide running `inset` px inside the shape's edge."""
    return np.clip(width / 2.0 + 0.5 - np.abs(sdf + inset + width / 2.0), 0.0, 1.0)


def outer_glow(sdf, radius):
    """Soft light outside a shape, 1 at the edge falling off over `radius` px."""
    return np.exp(-np.maximum(sdf, 0.0) / radius) * (sdf > -0.5)


def bevel(mask, depth=2.0, light=(-0.6, -0.8)):
    """Lighting of a raised shape: returns (highlight, shadow) masks from the slope of the
    blurred coverage, lit from direction `light` (x, y; default from the upper left)."""
    b = blur(mask, depth)
    gy, gx = np.gradient(b)
    lx, ly = light
    n = -(gx * lx + gy * ly) * depth * 2.0
    return np.clip(n, 0, 1) * mask, np.clip(-n, 0, 1) * mask


def disc_sdf(w, h, cx, cy, r):
    X, Y = grid(w, h)
    return np.sqrt((X - cx) ** 2 + (Y - cy) ** 2) - r


def ellipse_ring(w, h, cx, cy, rx, ry, angle_deg=0.0):
    """(distance to the ellipse's outline in px (approximate), angle around it in radians)."""
    X, Y = grid(w, h)
    t = np.radians(angle_deg)
    dx, dy = X - cx, Y - cy
    u = dx * np.cos(t) + dy * np.sin(t)
    v = -dx * np.sin(t) + dy * np.cos(t)
    k = np.sqrt((u / rx) ** 2 + (v / ry) ** 2)
    # First-order distance: (k - 1) / |grad k|.
    gu = u / (rx * rx * np.maximum(k, 1e-6))
    gv = v / (ry * ry * np.maximum(k, 1e-6))
    dist = (k - 1.0) / np.maximum(np.sqrt(gu * gu + gv * gv), 1e-6)
    return dist, np.arctan2(v / ry, u / rx)


# ---------------------------------------------------------------------------------------------
# Text

def place(mask, w, h, x, y):
    """A (h, w) mask with `mask` pasted at integer (x, y), clipped."""
    out = np.zeros((h, w), dtype=np.float32)
    mh, mw = mask.shape
    x0, y0 = max(x, 0), max(y, 0)
    x1, y1 = min(x + mw, w), min(y + mh, h)
    if x0 < x1 and y0 < y1:
        out[y0:y1, x0:x1] = mask[y0 - y:y1 - y, x0 - x:x1 - x]
    return out


def text_at(w, h, text, face, size, x, y, align="left", valign="baseline", **kw):
    """Coverage mask (h, w) of a text line. x is the left edge, centre or right edge of the ink
    (align), y the baseline, the middle of the capitals or the top of the ink (valign)."""
    tm = typeface.text_mask(text, face, size, **kw)
    ix0, iy0, ix1, iy1 = tm.ink_box()
    if align == "left":
        ox = x - ix0
    elif align == "center":
        ox = x - (ix0 + ix1) / 2.0
    else:
        ox = x - ix1
    if valign == "baseline":
        oy = y - tm.baseline
    elif valign == "middle":
        cap = typeface.text_mask("H", face, size, **{k: v for k, v in kw.items() if k != "tracking"})
        c0, c1 = cap.ink_box()[1], cap.ink_box()[3]
        oy = y - (c0 + c1) / 2.0 - (tm.baseline - cap.baseline)
    else:
        oy = y - iy0
    return place(tm.a, w, h, int(round(ox)), int(round(oy)))


def glow_text(w, h, mask, colour, glow_colour=None, glow_radius=6.0, glow_strength=0.9,
              core_white=0.0):
    """Luminous text: a soft coloured halo plus the letters (optionally burning white in the
    core). Returns a premultiplied layer."""
    glow_colour = glow_colour or colour
    lay = layer(w, h)
    if glow_radius > 0:
        halo = blur(mask, glow_radius) * glow_strength
        wide = blur(mask, glow_radius * 3.0) * glow_strength * 0.5
        over(lay, solid(np.clip(halo + wide, 0, 1), glow_colour, 0.85))
    c = np.array(palette.rgb(colour), dtype=np.float32)
    if core_white > 0:
        inner = blur(mask, 1.0) * mask
        c = c[None, None, :] * (1 - core_white * inner[..., None]) + core_white * inner[..., None]
    over(lay, shaded(mask, c))
    return lay


# ---------------------------------------------------------------------------------------------
# Panels and buttons

def panel(w, h, rect=None, radius=0.0, chamfer=0.0, fill_colour=palette.PANEL, fill_alpha=0.72,
          edge_colour=palette.EDGE, edge_alpha=0.55, edge_width=1.0, sheen=0.10, glow_alpha=0.0,
          glow_radius=3.0):
    """Translucent dark panel with a thin light edge: a vertical sheen (lighter at the top),
    the edge line just inside the shape, and optionally a glow outside it (keep room for it)."""
    rect = rect or (0, 0, w, h)
    sdf = box_sdf(w, h, rect, radius=radius, chamfer=chamfer)
    lay = layer(w, h)
    if glow_alpha > 0:
        over(lay, solid(outer_glow(sdf, glow_radius) * (sdf > 0), edge_colour, glow_alpha))
    inside = fill(sdf)
    _, Y = grid(w, h)
    t = np.clip((Y - rect[1]) / max(1.0, rect[3] - rect[1]), 0, 1)
    base = np.array(palette.rgb(fill_colour), dtype=np.float32)
    col = base[None, None, :] + sheen * (1.0 - t)[..., None] ** 2
    over(lay, shaded(inside, np.clip(col, 0, 1), fill_alpha))
    over(lay, solid(stroke(sdf, edge_width), edge_colour, edge_alpha))
    return lay


def button(w, h, label, highlighted, face="sans-bold", size=15, tracking=1.2,
           text_colour=palette.TAN, text_on=palette.TAN_BRIGHT, accent=palette.LAVENDER):
    """A menu button: a translucent dark chamfered panel with a thin light edge and the label
    centred in warm tan. The highlighted variant has a lighter panel, a glowing edge, a light
    bar on the left and brighter, glowing text. Everything stays inside w x h."""
    m = 3.0  # room for the glow of the highlighted edge
    rect = (m, m, w - m, h - m)
    lay = layer(w, h)
    if highlighted:
        over(lay, panel(w, h, rect, chamfer=7, fill_colour=palette.PANEL_HI, fill_alpha=0.86,
                        edge_colour=(0xE4, 0xE6, 0xFF), edge_alpha=0.95, sheen=0.16,
                        glow_alpha=0.65, glow_radius=2.2))
        # Light sweeping in from the left, and an accent bar.
        X, Y = grid(w, h)
        sweep = np.clip(1.0 - (X - m) / (w * 0.75), 0, 1) ** 1.5
        inside = fill(box_sdf(w, h, rect, chamfer=7))
        add(lay, solid(inside * sweep * 0.22, accent))
        bar = fill(box_sdf(w, h, (m + 5, m + 7, m + 8, h - m - 7), radius=1.0))
        add(lay, solid(blur(bar, 2.0) * 0.8, accent))
        over(lay, solid(bar, (0xF0, 0xF0, 0xFF)))
    else:
        over(lay, panel(w, h, rect, chamfer=7, fill_alpha=0.70, edge_alpha=0.42, sheen=0.08))
        bar = fill(box_sdf(w, h, (m + 5, m + 9, m + 7, h - m - 9), radius=0.8))
        over(lay, solid(bar, accent, 0.45))
    text = text_at(w, h, label, face, size, w / 2.0 + 4, h / 2.0, align="center", valign="middle",
                   tracking=tracking, supersample=4)
    if highlighted:
        over(lay, glow_text(w, h, text, text_on, glow_colour=text_colour, glow_radius=2.5,
                            glow_strength=0.9))
    else:
        shadow = np.roll(np.roll(text, 1, axis=0), 1, axis=1)
        over(lay, solid(shadow, (0, 0, 0), 0.6))
        over(lay, solid(text, text_colour))
    return lay


# ---------------------------------------------------------------------------------------------
# Bodies and structures

def planet(w, h, rng, cx, cy, r, light=(0.7, -0.55, 0.45), day=((0x1A, 0x3A, 0x6A), (0x5C, 0x8C, 0xB8)),
           clouds=(0xE8, 0xF0, 0xFF), night=(0x02, 0x04, 0x0C), atmosphere=palette.ATMOSPHERE,
           atmosphere_width=None, band_stretch=3.0, cloud_amount=0.5):
    """A lit planet seen from orbit: banded surface noise with clouds, Lambert light from
    `light` (x right, y down, z towards the viewer), a bright limb and a glowing atmosphere that
    spills outside the disc. The centre may lie far outside the picture (a horizon).
    Returns a premultiplied layer."""
    X, Y = grid(w, h)
    dx, dy = (X - cx) / r, (Y - cy) / r
    d2 = dx * dx + dy * dy
    nz = np.sqrt(np.clip(1.0 - d2, 0.0, 1.0))
    L = np.array(light, dtype=np.float32)
    L /= np.linalg.norm(L)
    lambert = dx * L[0] + dy * L[1] + nz * L[2]
    lit = smoothstep(-0.08, 0.35, lambert)  # soft terminator
    # Surface: noise squeezed across the bands and foreshortened toward the limb.
    base = noise(w, int(h / band_stretch) + 2, rng, 90, octaves=6, persistence=0.55)
    base = np.asarray(Image.fromarray(base, "F").resize((w, h), Image.BICUBIC))
    detail = noise(w, h, rng, 40, octaves=4, persistence=0.5)
    t = np.clip(base * 0.75 + detail * 0.35 - 0.05, 0, 1)
    lo = np.array(palette.rgb(day[0]), dtype=np.float32)
    hi = np.array(palette.rgb(day[1]), dtype=np.float32)
    surf = lo + (hi - lo) * t[..., None]
    cl = smoothstep(1.0 - cloud_amount, 1.0, noise(w, h, rng, 120, octaves=6, persistence=0.6))
    surf = surf * (1 - cl[..., None] * 0.85) + np.array(palette.rgb(clouds), dtype=np.float32) * cl[..., None] * 0.85
    nightc = np.array(palette.rgb(night), dtype=np.float32)
    col = nightc + (surf - nightc) * (lit[..., None] * (0.25 + 0.75 * np.clip(lambert, 0, 1)[..., None]))
    # Limb: the atmosphere seen edge-on brightens a band just inside the disc, on the lit side.
    aw = atmosphere_width or max(6.0, r * 0.03)
    sdf = (np.sqrt(d2) - 1.0) * r
    atm = np.array(palette.rgb(atmosphere), dtype=np.float32)
    limb = (np.exp(-np.maximum(-sdf, 0) / (aw * 1.2)) * 0.8 + (1.0 - nz) ** 3 * 0.3) * smoothstep(-0.25, 0.4, lambert)
    col = col + atm * limb[..., None] * 0.9
    disc = fill(sdf)
    lay = shaded(disc, np.clip(col, 0, 1))
    # Glow outside the disc, strongest where the sun grazes the limb.
    outside = np.exp(-np.maximum(sdf, 0) / aw) * (sdf > -1)
    rim_light = smoothstep(-0.3, 0.6, dx * L[0] + dy * L[1])
    glow = outside * (0.15 + 0.85 * rim_light)
    add(lay, solid(np.clip(glow, 0, 1) * (1 - disc), atmosphere))
    thin = np.exp(-np.abs(sdf) / 1.6) * rim_light
    add(lay, solid(np.clip(thin * 0.9, 0, 1), palette.mix(atmosphere, palette.WHITE, 0.6)))
    return lay


def ring_gate(w, h, cx, cy, rx, ry, angle=0.0, thickness=8.0, colour=palette.LAVENDER,
              light_colour=(0xB4, 0xF0, 0xFF), lights=12, segments=36, glow=1.0, membrane=0.18,
              far_dim=0.55):
    """A ring gate seen at an angle: a metallic band (ellipse of radii rx, ry turned by `angle`
    degrees) with panel joints, a lit inner edge, beacon lights, a faint energy membrane across
    the opening and a halo. The far half (the top after turning) is drawn dimmer.
    Returns a premultiplied layer."""
    # Work in a box around the ring (halo included) and paste it: much cheaper than full frame.
    reach = int(max(rx, ry) + thickness * 6 + 12)
    bx, by = int(cx) - reach, int(cy) - reach
    local = _ring_gate_box(2 * reach, 2 * reach, cx - bx, cy - by, rx, ry, angle, thickness, colour,
                           light_colour, lights, segments, glow, membrane, far_dim)
    out = layer(w, h)
    return over(out, local, bx, by)


def _ring_gate_box(w, h, cx, cy, rx, ry, angle, thickness, colour, light_colour, lights, segments, glow,
                   membrane, far_dim):
    dist, theta = ellipse_ring(w, h, cx, cy, rx, ry, angle)
    half = thickness / 2.0
    band = fill(np.abs(dist) - half)
    across = np.clip(dist / half, -1, 1)  # -1 inner edge .. 1 outer edge
    far = smoothstep(0.2, -0.6, np.sin(theta))  # sin < 0 is the upper (far) half
    shade = 1.0 - far * (1.0 - far_dim)
    lay = layer(w, h)
    # Membrane: a faint sheet of light across the opening, brighter toward the rim.
    inside = fill(dist) * (1 - band)
    sheet = (0.25 + 0.75 * np.exp(np.minimum(dist, 0) / (min(rx, ry) * 0.35))) * membrane
    add(lay, solid(np.clip(inside * sheet, 0, 1), colour))
    # Band: a tube lit from above, with dark joints between its panels.
    metal = np.array(palette.rgb((0x2A, 0x30, 0x4C)), dtype=np.float32)
    edge = np.array(palette.rgb(palette.EDGE), dtype=np.float32)
    crest = np.clip(1.0 - np.abs(across + 0.3) * 1.3, 0, 1) ** 2
    col = metal * (0.55 + 0.45 * (1 - np.abs(across)))[..., None] + edge * crest[..., None] * 0.55
    seg = (theta / (2 * np.pi) * segments) % 1.0
    joint = np.exp(-((seg - 0.5) ** 2) / 0.0012)
    col = col * (1.0 - 0.6 * joint)[..., None]
    over(lay, shaded(band, np.clip(col * shade[..., None], 0, 1)))
    # Emissive inner edge.
    inner = np.exp(-np.abs(dist + half * 0.55) / max(0.8, thickness * 0.1)) * band
    add(lay, solid(np.clip(inner * shade, 0, 1), colour))
    # Beacons on the outer face.
    phase = (theta / (2 * np.pi) * lights + 0.25) % 1.0
    spot = np.exp(-((phase - 0.5) ** 2) / 0.0008) * np.exp(-((dist - half * 0.35) ** 2) / (half * 0.45) ** 2)
    bl = solid(np.clip(spot * (0.4 + 0.6 * shade), 0, 1), light_colour)
    add(lay, bl)
    add(lay, blur(bl, max(1.0, thickness * 0.35)) * 1.5)
    # Halo.
    halo = blur(band * shade, thickness * 1.4) * 0.55 * glow
    add(lay, solid(np.clip(halo, 0, 1), colour))
    return lay


def polyline_mask(w, h, points, widths, supersample=4):
    """Anti-aliased mask of a line through `points` whose width (px) at each point is `widths`
    (round joints, so the width changes smoothly)."""
    ss = supersample
    img = Image.new("L", (w * ss, h * ss), 0)
    d = ImageDraw.Draw(img)
    pts = [(float(x) * ss, float(y) * ss) for x, y in points]
    for (x0, y0), (x1, y1), wd in zip(pts[:-1], pts[1:], widths[:-1]):
        r = max(0.5, wd * ss / 2.0)
        d.line([(x0, y0), (x1, y1)], fill=255, width=max(1, int(round(2 * r))))
        d.ellipse([x1 - r, y1 - r, x1 + r, y1 + r], fill=255)
    a = np.asarray(img, dtype=np.float32) / 255.0
    return a.reshape(h, ss, w, ss).mean(axis=(1, 3))


def catmull_rom(points, steps=16):
    """Smooth curve through points (Catmull-Rom), as a denser list of points."""
    p = np.asarray(points, dtype=np.float64)
    p = np.vstack([p[0] * 2 - p[1], p, p[-1] * 2 - p[-2]])
    out = []
    for i in range(1, len(p) - 2):
        p0, p1, p2, p3 = p[i - 1], p[i], p[i + 1], p[i + 2]
        for t in np.linspace(0, 1, steps, endpoint=False):
            t2, t3 = t * t, t * t * t
            out.append(0.5 * ((2 * p1) + (-p0 + p2) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 +
                              (-p0 + 3 * p1 - 3 * p2 + p3) * t3))
    out.append(p[-2])
    return np.array(out)
