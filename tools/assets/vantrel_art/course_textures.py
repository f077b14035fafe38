"""Textures of the course meshes and the tunnel: hull plating, trim, lit windows, ring gate band,
solar cells, container sides, hazard stripes and the tunnel's ring field.

Everything tiles (periodic noise, features on a grid that divides the picture), because the meshes
repeat their textures over large faces. Pictures are float RGB arrays (h, w, 3) in 0..1 until saved.
"""
import numpy as np
from PIL import Image

from . import typeface


def periodic_noise(w, h, rng, beta=2.0, lowest=2):
    """Tileable fractal noise in 0..1 from random phases with a 1/f^beta spectrum."""
    fy = np.fft.fftfreq(h)[:, None] * h
    fx = np.fft.fftfreq(w)[None, :] * w
    f = np.sqrt(fx * fx + fy * fy)
    amp = np.where(f >= lowest, 1.0 / np.maximum(f, 1.0) ** (beta / 2.0), 0.0)
    phase = rng.random((h, w)) * 2 * np.pi
    field = np.real(np.fft.ifft2(amp * np.exp(1j * phase)))
    field -= field.min()
    return (field / max(field.max(), 1e-9)).astype(np.float32)


def to_image(rgb):
    return Image.fromarray(np.round(np.clip(rgb, 0, 1) * 255).astype(np.uint8), "RGB")


def grooves(w, h, xs, ys, width=1.5):
    """(dark, light) masks of engraved panel lines at columns xs (full height) and rows ys: a dark
    groove with a light lip on its lower right, as lit from the upper left."""
    X = np.arange(w, dtype=np.float32)[None, :] + 0.5
    Y = np.arange(h, dtype=np.float32)[:, None] + 0.5
    dark = np.zeros((h, w), np.float32)
    light = np.zeros((h, w), np.float32)
    for x in xs:
        d = np.minimum(np.abs(X - x), w - np.abs(X - x))
        dark = np.maximum(dark, np.clip(width - d, 0, 1) * np.ones((h, 1), np.float32))
        light = np.maximum(light, np.clip(1 - np.abs(X - x - width - 0.5), 0, 1) * np.ones((h, 1), np.float32))
    for y in ys:
        d = np.minimum(np.abs(Y - y), h - np.abs(Y - y))
        dark = np.maximum(dark, np.clip(width - d, 0, 1) * np.ones((1, w), np.float32))
        light = np.maximum(light, np.clip(1 - np.abs(Y - y - width - 0.5), 0, 1) * np.ones((1, w), np.float32))
    return dark, light * (1 - dark)


def plating(rng, size=512, base=(0.70, 0.72, 0.76), rows=8, jitter=0.06, rivets=True):
    """Hull plating: staggered panels of slightly different tone, engraved seams, rivet rows,
    soft grime, and here and there a hatch."""
    w = h = size
    noise = periodic_noise(w, h, rng, beta=2.6)
    fine = periodic_noise(w, h, rng, beta=1.2)
    rgb = np.ones((h, w, 3), np.float32) * np.array(base, np.float32)
    rh = h // rows
    X = np.arange(w)[None, :]
    Y = np.arange(h)[:, None]
    row = Y // rh
    widths = [w // 4, w // 2, w // 4, w // 8 * 3, w // 8 * 5]
    tone = np.zeros((h, w), np.float32)
    seams_x = []
    for r in range(rows):
        pw = widths[r % len(widths)]
        off = (r * 37 * w // 128) % pw
        cols = [(off + k * pw) % w for k in range(w // pw + 1)]
        seams_x.append(cols)
        for k, c in enumerate(cols):
            t = (rng.random() - 0.5) * 2 * jitter
            sel = (row == r) & (((X - c) % w) < pw)
            tone[sel] = t
    rgb *= (1 + tone[..., None])
    rgb *= (0.88 + 0.2 * noise[..., None]) * (0.96 + 0.06 * fine[..., None])
    # Seams: horizontal ones every row, vertical ones per row.
    dark, light = grooves(w, h, [], [r * rh for r in range(rows)])
    for r, cols in enumerate(seams_x):
        d2, l2 = grooves(w, h, cols, [])
        band = ((Y >= r * rh) & (Y < (r + 1) * rh)).astype(np.float32)
        dark = np.maximum(dark, d2 * band)
        light = np.maximum(light, l2 * band)
    rgb = rgb * (1 - 0.55 * dark[..., None]) + 0.18 * light[..., None]
    if rivets:
        riv = np.zeros((h, w), np.float32)
        for r in range(rows):
            y0 = r * rh + 5
            for x0 in range(4, w, 12):
                yy, xx = np.ogrid[-3:4, -3:4]
                dot = np.clip(1.6 - np.sqrt(yy * yy + xx * xx), 0, 1)
                ys_ = (y0 + yy) % h
                xs_ = (x0 + xx) % w
                riv[ys_, xs_] = np.maximum(riv[ys_, xs_], dot)
        rgb = rgb * (1 - 0.25 * riv[..., None]) + 0.1 * np.roll(np.roll(riv, -1, 0), -1, 1)[..., None]
    # A few hatches: darker inset squares with a handle line.
    for _ in range(3):
        hx, hy = int(rng.integers(0, w)), int(rng.integers(0, rows)) * rh + rh // 4
        s = rh // 2
        xs_ = (hx + np.arange(s)) % w
        ys_ = (hy + np.arange(s)) % h
        rgb[np.ix_(ys_, xs_)] *= 0.82
        rgb[np.ix_(ys_[[0, -1]], xs_)] *= 0.6
        rgb[np.ix_(ys_, xs_[[0, -1]])] *= 0.6
    return np.clip(rgb, 0, 1)


def trim(rng, size=256):
    """Darker gunmetal with fine ribs, for girders and rails."""
    w = h = size
    n = periodic_noise(w, h, rng, beta=2.4)
    rgb = np.ones((h, w, 3), np.float32) * np.array((0.34, 0.36, 0.42), np.float32)
    rgb *= (0.85 + 0.3 * n[..., None])
    dark, light = grooves(w, h, [], list(range(0, h, 32)), width=1.2)
    rgb = rgb * (1 - 0.5 * dark[..., None]) + 0.15 * light[..., None]
    # Yellow caution marks every quarter.
    Y, X = np.mgrid[0:h, 0:w]
    mark = (((X + Y) // 8) % 2 == 0) & (Y % 128 < 10)
    rgb[mark] = rgb[mark] * 0.3 + np.array((0.85, 0.68, 0.12)) * 0.7
    return np.clip(rgb, 0, 1)


def windows(rng, size=256):
    """Dark facade with rows of lit windows (warm and cool), for self-lit station and stand parts."""
    w = h = size
    rgb = np.ones((h, w, 3), np.float32) * np.array((0.08, 0.09, 0.12), np.float32)
    n = periodic_noise(w, h, rng, beta=2.0)
    rgb *= 0.8 + 0.4 * n[..., None]
    for r in range(8):
        y0 = r * 32 + 12
        for c in range(16):
            x0 = c * 16 + 3
            if rng.random() < 0.18:
                continue
            warm = rng.random() < 0.6
            col = np.array((1.0, 0.86, 0.58) if warm else (0.62, 0.82, 1.0), np.float32)
            lvl = 0.55 + 0.45 * rng.random()
            rgb[y0:y0 + 9, x0:x0 + 10] = col * lvl
            rgb[y0 + 9, x0:x0 + 10] *= 0.5
    # Bright edge strip along the top of every window row.
    for r in range(8):
        rgb[r * 32 + 2:r * 32 + 4, :] = np.array((0.55, 0.62, 0.9), np.float32)
    return np.clip(rgb, 0, 1)


def ring_band(rng, w=512, h=128):
    """The ring gate's band (u round the ring, v across its profile): pale lavender-blue metal in
    segments, a luminous stripe, chevrons pointing the way and segment numbers."""
    n = periodic_noise(w, h, rng, beta=2.2)
    rgb = np.ones((h, w, 3), np.float32) * np.array((0.62, 0.64, 0.82), np.float32)
    rgb *= 0.86 + 0.25 * n[..., None]
    seg = w // 16
    dark, light = grooves(w, h, list(range(0, w, seg)), [h // 4, 3 * h // 4], width=1.5)
    rgb = rgb * (1 - 0.6 * dark[..., None]) + 0.2 * light[..., None]
    Y, X = np.mgrid[0:h, 0:w]
    stripe = np.exp(-((Y - h / 2) / 5.0) ** 2)
    rgb = rgb * (1 - 0.7 * stripe[..., None]) + stripe[..., None] * np.array((0.75, 0.85, 1.0))
    # Chevrons between the seams.
    cx = (X % seg) - seg / 2
    chev = (np.abs(np.abs(cx) * 0.8 - (Y - h * 0.12)) < 3) & (Y > h * 0.08) & (Y < h * 0.22)
    rgb[chev] = np.array((0.95, 0.78, 0.35))
    chev2 = (np.abs(np.abs(cx) * 0.8 - (h * 0.88 - Y)) < 3) & (Y > h * 0.78) & (Y < h * 0.92)
    rgb[chev2] = np.array((0.95, 0.78, 0.35))
    return np.clip(rgb, 0, 1)


def solar(rng, size=256):
    """Solar cells: deep blue cells with a silver grid and a faint sky reflection gradient."""
    w = h = size
    Y, X = np.mgrid[0:h, 0:w].astype(np.float32)
    n = periodic_noise(w, h, rng, beta=2.0)
    cell = 32
    rgb = np.ones((h, w, 3), np.float32) * np.array((0.10, 0.16, 0.40), np.float32)
    rgb *= 0.8 + 0.4 * n[..., None]
    # Thin busbars inside each cell.
    bus = (np.abs((X % cell) - cell / 3) < 0.6) | (np.abs((X % cell) - 2 * cell / 3) < 0.6)
    rgb[bus] = rgb[bus] * 0.5 + np.array((0.55, 0.6, 0.7)) * 0.5
    dark, light = grooves(w, h, list(range(0, w, cell)), list(range(0, h, cell)), width=2.0)
    grid = np.clip(dark * 1.2, 0, 1)
    rgb = rgb * (1 - grid[..., None]) + grid[..., None] * np.array((0.78, 0.8, 0.86))
    return np.clip(rgb, 0, 1)


def container_side(rng, colour, label, size=256):
    """Corrugated container steel in `colour` with a stencilled label band."""
    w = h = size
    Y, X = np.mgrid[0:h, 0:w].astype(np.float32)
    n = periodic_noise(w, h, rng, beta=2.6)
    rgb = np.ones((h, w, 3), np.float32) * np.array(colour, np.float32)
    ridge = 0.85 + 0.15 * np.cos(X / w * 2 * np.pi * 16)
    rgb *= ridge[..., None] * (0.8 + 0.35 * n[..., None])
    # Rails top and bottom.
    rgb[:10] *= 0.55
    rgb[-10:] *= 0.55
    # Rust streaks.
    streak = periodic_noise(w, h, rng, beta=1.0)
    rust = np.clip((streak - 0.72) * 4, 0, 1) * np.clip((Y / h), 0, 1)
    rgb = rgb * (1 - 0.35 * rust[..., None]) + rust[..., None] * np.array((0.35, 0.16, 0.08)) * 0.35
    # Label: white text on the side.
    m = typeface.text_mask(label, "sans-bold", 26, supersample=2).a
    if m.shape[1] > w - 24:  # fit the label inside the side
        fit = (w - 24) / m.shape[1]
        m = np.asarray(Image.fromarray(m, "F").resize((w - 24, max(1, int(m.shape[0] * fit))), Image.BICUBIC))
        m = np.clip(m, 0, 1)
    mh, mw = m.shape
    y0 = h // 2 - mh // 2
    x0 = (w - mw) // 2
    region = rgb[y0:y0 + mh, x0:x0 + mw]
    region[:] = region * (1 - 0.85 * m[..., None]) + 0.85 * m[..., None] * np.array((0.92, 0.92, 0.9))
    return np.clip(rgb, 0, 1)


def hazard(size=128):
    """Yellow and black diagonal stripes."""
    Y, X = np.mgrid[0:size, 0:size]
    band = ((X + Y) // (size // 4)) % 2 == 0
    rgb = np.where(band[..., None], np.array((0.95, 0.74, 0.10), np.float32), np.array((0.08, 0.08, 0.09), np.float32))
    return rgb.astype(np.float32)


def ring_field(rng, w=256, h=256):
    """The tunnel's texture, added onto the frame (black adds nothing). u wraps twice round the
    tube, so the picture tiles across; only the band v = 0.6..0.8 is used, stretched along one
    ring-to-ring segment: faint blue-violet glass with eight bright lines running along the tube
    (four per wrap), brighter seams where the segment meets the rings, and a soft shimmer."""
    Y, X = np.mgrid[0:h, 0:w].astype(np.float32) + 0.5
    v = Y / h
    u = X / w
    shimmer = periodic_noise(w, h, rng, beta=2.2)
    rgb = np.zeros((h, w, 3), np.float32)
    rgb += np.array((0.022, 0.03, 0.075), np.float32) * (0.6 + 0.8 * shimmer[..., None])
    # Lines along the tube: distance to the nearest of 4 lines per texture width.
    du = np.abs(((u * 4) % 1.0) - 0.5) * (w / 4.0)  # px to the line centre (lines at u = 1/8, 3/8, ...)
    line = np.exp(-(du / 0.9) ** 2) * 0.36 + np.exp(-(du / 4.0) ** 2) * 0.06
    rgb += line[..., None] * np.array((0.45, 0.62, 1.0), np.float32)
    # Seams at both ends of the used band, and a faint cross line in its middle.
    for vv, s in ((0.6, 1.0), (0.8, 1.0), (0.7, 0.3)):
        dv = np.abs(v - vv) * h
        seam = np.exp(-(dv / 1.2) ** 2) * 0.28 * s + np.exp(-(dv / 5.0) ** 2) * 0.05 * s
        rgb += seam[..., None] * np.array((0.62, 0.56, 1.0), np.float32)
    # Outside the used band the picture fades to black (only reached by filtering).
    fade = np.clip(1.0 - np.maximum(0.55 - v, v - 0.85) / 0.05, 0, 1)
    rgb *= fade[..., None]
    return np.clip(rgb, 0, 1)
