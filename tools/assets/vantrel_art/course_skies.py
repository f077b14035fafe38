"""The course sky boxes (data/model/earth_*.jpg, moon_*.jpg): star fields with nebulae, the planet
in several lights, the moon, and the sun where a course has one.

Every face is drawn from a sky function of the viewing direction, so faces of one sky meet
without seams. The engine's sky box shows each texture on a fixed face of the cube (the course
table names them top, bottom, left, right, front, back; "left" is the +x face, "right" -x,
"front" -z, "back" +z). Several files serve more than one course, some in another role, so the
skies are built in families that keep every use seamless:

- EARTH (courses 0, 11, 13) draws all six earth_* faces. Its star field and gas are symmetric
  under a half turn about the x axis, which makes earth_lf fit again as the floor of OVERHEAD.
  The sun (-x) sits on earth_rt, the fully lit planet (+x, where the fill light comes from) on
  earth_lf; both stay inside their faces.
- OVERHEAD (courses 3, 5) is EARTH turned so its sun is straight up: earth_rt is its ceiling
  and earth_lf its floor; it draws only its four sides (earth_up2, _dn2, _ft2, _bk2).
- FIVE (courses 1, 7, 9) shares earth_up5, _dn5, _lf5, _bk5 between ARIES and LIBRA/SAGITTARIUS;
  its sky is symmetric under a half turn about y, because ARIES shows earth_bk5 ahead as well as
  behind. LIBRA's sun (-z) is on earth_ft5 and its half-lit planet on earth_rt5; ARIES's low sun
  is on earth_rt6.
- THREE (courses 2, 4, 6, 8): one sky behind TAURUS/SCORPIO (earth_*3), VIRGO (earth_*4 and
  earth_bk3) and CANCER (earth_*7 and earth_lf4), so the shared earth_bk3 and earth_lf4 fit both
  neighbours. Each course's sun and planet stay inside its own faces: a half-lit planet for
  TAURUS, the night side with city lights below VIRGO (no sun), a planet lit from the side and a
  small sun behind for CANCER.
- MOON (courses 10, 12) uses moon_bk for seven faces in different turns; every moon face fades
  to one plain sky colour at its border (the stars stop just short of it), so any two fit. The
  moon fills the floor of PISCES and hangs behind CAPRICORN; the planet is a blue marble.

Faces are 1024 x 1024 JPEGs. Gas is computed at a quarter of the size and smoothly enlarged;
stars, suns and bodies at full size.
"""
import io
import math

import numpy as np
from PIL import Image

from .registry import generator, rng

N = 1024          # face size
LOW = 256         # size the gas is computed at
JPEG_QUALITY = 90

# Face roles of the engine's sky box: direction of each pixel (u right, v down, both 0..1).
def _face_dirs(role, n):
    c = (np.arange(n, dtype=np.float32) + 0.5) / n
    u = c[None, :].repeat(n, 0)
    v = c[:, None].repeat(n, 1)
    one = np.ones_like(u)
    if role == "front":
        d = (1 - 2 * u, 1 - 2 * v, -one)
    elif role == "left":
        d = (one, 1 - 2 * v, 1 - 2 * u)
    elif role == "back":
        d = (2 * u - 1, 1 - 2 * v, one)
    elif role == "right":
        d = (-one, 1 - 2 * v, 2 * u - 1)
    elif role == "top":
        d = (2 * v - 1, one, 1 - 2 * u)
    else:  # bottom
        d = (1 - 2 * v, -one, 1 - 2 * u)
    d = np.stack(d, axis=-1)
    return d / np.linalg.norm(d, axis=-1, keepdims=True)


def _project(role, dirs):
    """Pixel coordinates (x, y in 0..N) of directions on a face, and whether they fall on it (the
    inverse of _face_dirs)."""
    x, y, z = dirs[:, 0], dirs[:, 1], dirs[:, 2]
    axis = {"front": -z, "back": z, "left": x, "right": -x, "top": y, "bottom": -y}[role]
    with np.errstate(divide="ignore", invalid="ignore"):
        if role == "front":
            u, v = (1 + x / z) / 2, (1 + y / z) / 2
        elif role == "left":
            u, v = (1 - z / x) / 2, (1 - y / x) / 2
        elif role == "back":
            u, v = (x / z + 1) / 2, (1 - y / z) / 2
        elif role == "right":
            u, v = (1 - z / x) / 2, (1 + y / x) / 2
        elif role == "top":
            u, v = (1 - z / y) / 2, (x / y + 1) / 2
        else:
            u, v = (1 + z / y) / 2, (1 + x / y) / 2
    on = (axis > 0) & (axis >= np.abs(x) - 1e-6) & (axis >= np.abs(y) - 1e-6) & (axis >= np.abs(z) - 1e-6)
    return u * N, v * N, on


# ---------------------------------------------------------------------------------------------
# 3D noise on directions

class Noise3:
    """Value noise on a 3D lattice (smooth trilinear), summed over octaves."""

    def __init__(self, seed_rng):
        self.perm = seed_rng.permutation(256).astype(np.int64)
        self.vals = seed_rng.random(256).astype(np.float32)

    def _octave(self, p):
        i = np.floor(p).astype(np.int64)
        f = (p - i).astype(np.float32)
        w = f * f * (3 - 2 * f)
        perm = self.perm
        out = np.zeros(p.shape[0], np.float32)
        for dx in (0, 1):
            wx = w[:, 0] if dx else 1 - w[:, 0]
            hx = perm[(i[:, 0] + dx) & 255]
            for dy in (0, 1):
                wy = w[:, 1] if dy else 1 - w[:, 1]
                hy = perm[(hx + i[:, 1] + dy) & 255]
                for dz in (0, 1):
                    wz = w[:, 2] if dz else 1 - w[:, 2]
                    h = perm[(hy + i[:, 2] + dz) & 255]
                    out += wx * wy * wz * self.vals[h]
        return out

    def fbm(self, dirs, freq, octaves=5, gain=0.55, offset=(0.0, 0.0, 0.0)):
        flat = dirs.reshape(-1, 3).astype(np.float32)
        total = np.zeros(flat.shape[0], np.float32)
        amp, norm = 1.0, 0.0
        f = freq
        off = np.asarray(offset, np.float32)
        for o in range(octaves):
            total += amp * self._octave(flat * f + off + 17.31 * o)
            norm += amp
            amp *= gain
            f *= 2.03
        return (total / norm).reshape(dirs.shape[:-1])


def _smooth(e0, e1, x):
    t = np.clip((x - e0) / (e1 - e0), 0, 1)
    return t * t * (3 - 2 * t)


def _upsample(a, n):
    """Enlarge a (m, m[, c]) float field to n x n with bicubic filtering, channel by channel."""
    if a.ndim == 2:
        return np.asarray(Image.fromarray(a.astype(np.float32), "F").resize((n, n), Image.BICUBIC))
    return np.stack([_upsample(a[..., k], n) for k in range(a.shape[-1])], axis=-1)


# ---------------------------------------------------------------------------------------------
# Skies

SYM_NONE, SYM_X, SYM_Y = 0, 1, 2


def _sym(dirs, sym):
    """The direction a symmetric sky also shows at `dirs` (a half turn about x or y)."""
    if sym == SYM_X:
        return dirs * np.array([1, -1, -1], np.float32)
    return dirs * np.array([-1, 1, -1], np.float32)


class StarSky:
    """Deep sky: a navy-to-black ground with a faint band, gas in two or three colours, and stars.
    `sym` makes it symmetric under a half turn about x or y."""

    def __init__(self, name, band_normal, gas, ground=(0.010, 0.014, 0.034), band=(0.05, 0.05, 0.11), sym=SYM_NONE,
                 stars=9000, gas_strength=1.6, band_width=0.32):
        r = rng("sky_" + name)
        self.noise = Noise3(r)
        self.detail = Noise3(r)
        n = np.asarray(band_normal, np.float32)
        self.band_normal = n / np.linalg.norm(n)
        self.gas = gas
        self.ground = np.array(ground, np.float32)
        self.band = np.array(band, np.float32)
        self.sym = sym
        self.gas_strength = gas_strength
        self.band_width = band_width
        # Stars: directions, brightness and colour, more of them near the band.
        count = stars
        d = r.normal(size=(count * 2, 3)).astype(np.float32)
        d /= np.linalg.norm(d, axis=1, keepdims=True)
        near = np.exp(-(d @ self.band_normal) ** 2 / 0.08)
        keep = r.random(count * 2) < 0.35 + 0.65 * near
        d = d[keep][:count]
        mag = r.random(len(d)).astype(np.float32) ** 4.0
        temps = np.array([(1.0, 0.80, 0.62), (1.0, 0.92, 0.84), (1.0, 1.0, 1.0), (0.84, 0.9, 1.0), (0.70, 0.80, 1.0)],
                         np.float32)
        col = temps[r.integers(0, len(temps), len(d))]
        if sym != SYM_NONE:
            d = np.vstack([d, _sym(d, sym)])
            mag = np.concatenate([mag, mag])
            col = np.vstack([col, col])
        self.star_dirs, self.star_mag, self.star_col = d, mag, col

    def gas_at(self, dirs):
        """Additive gas colour (..., 3) at the directions."""
        out = self._gas(dirs)
        if self.sym != SYM_NONE:
            out = 0.5 * (out + self._gas(_sym(dirs, self.sym)))
        return out

    def _gas(self, dirs):
        t = dirs @ self.band_normal
        bandmask = np.exp(-(t / self.band_width) ** 2)
        rgb = self.ground + self.band * bandmask[..., None]
        for k, (colour, freq, amount) in enumerate(self.gas):
            n = self.noise.fbm(dirs, freq, octaves=6, offset=(k * 5.1, k * 2.3, k * 7.7))
            dn = self.detail.fbm(dirs, freq * 3.0, octaves=4, offset=(k * 1.7, 3.1, k * 0.9))
            cloud = _smooth(0.48, 0.78, n) * (0.55 + 0.45 * dn)
            fil = np.exp(-((dn - 0.5) ** 2) / 0.002) * _smooth(0.5, 0.75, n) * 0.5
            m = (cloud * 0.8 + fil) * (0.35 + 0.65 * bandmask) * amount * self.gas_strength
            rgb = rgb + m[..., None] * np.asarray(colour, np.float32)
        # Dark dust lanes along the band.
        dust = self.detail.fbm(dirs, 3.0, octaves=5, offset=(9.0, 1.0, 4.0))
        rgb = rgb * (1 - 0.55 * _smooth(0.55, 0.75, dust) * bandmask)[..., None]
        return rgb

    def draw_stars(self, img, role, fade=None):
        """Adds the stars that fall on a face (img is N x N x 3), each a small soft point; the
        brightest get a halo and thin spikes. `fade` (N x N) scales them (moon face borders)."""
        u, v, on = _project(role, self.star_dirs)
        u, v, mag, col = u[on], v[on], self.star_mag[on], self.star_col[on]
        inside = (u > 1) & (u < N - 2) & (v > 1) & (v < N - 2)
        u, v, mag, col = u[inside], v[inside], mag[inside], col[inside]
        x0 = np.floor(u - 0.5).astype(np.int64)
        y0 = np.floor(v - 0.5).astype(np.int64)
        fx = (u - 0.5 - x0).astype(np.float32)
        fy = (v - 0.5 - y0).astype(np.float32)
        level = (0.25 + 1.6 * mag)[:, None] * col
        acc = np.zeros((N, N, 3), np.float32)
        for dx, dy, w in ((0, 0, (1 - fx) * (1 - fy)), (1, 0, fx * (1 - fy)), (0, 1, (1 - fx) * fy), (1, 1, fx * fy)):
            for c in range(3):
                np.add.at(acc[..., c], (y0 + dy, x0 + dx), level[:, c] * w)
        # Halo: a blurred copy of the stars, stronger for bright ones (cheap: two box passes).
        halo = acc.copy()
        for axis in (0, 1):
            halo = (np.roll(halo, 1, axis) + halo + np.roll(halo, -1, axis)) / 3.0
        acc = acc + 0.6 * halo
        bright = np.argsort(-mag)[:max(1, len(mag) // 180)]
        for i in bright:
            cx, cy = u[i], v[i]
            r = 18
            xs = slice(max(0, int(cx) - r), min(N, int(cx) + r))
            ys = slice(max(0, int(cy) - r), min(N, int(cy) + r))
            X = np.arange(xs.start, xs.stop, dtype=np.float32)[None, :] + 0.5 - cx
            Y = np.arange(ys.start, ys.stop, dtype=np.float32)[:, None] + 0.5 - cy
            d2 = X * X + Y * Y
            g = 0.35 * np.exp(-np.sqrt(d2) / 2.5) + 0.25 * (np.exp(-np.abs(Y) / 0.6) * np.exp(-np.abs(X) / 7) +
                                                            np.exp(-np.abs(X) / 0.6) * np.exp(-np.abs(Y) / 7))
            acc[ys, xs] += (g * mag[i])[..., None] * col[i]
        if fade is not None:
            acc *= np.clip(fade * 12.0, 0, 1)[..., None]  # stars stop only just short of the border
        img += acc
        return img


class Sun:
    def __init__(self, direction, radius_deg=1.1, glow_deg=6.0, colour=(1.0, 0.93, 0.82)):
        d = np.asarray(direction, np.float32)
        self.dir = d / np.linalg.norm(d)
        self.radius = math.radians(radius_deg)
        self.glow = math.radians(glow_deg)
        self.colour = np.asarray(colour, np.float32)

    def add(self, img, dirs):
        cosang = np.clip(dirs @ self.dir, -1, 1)
        near = cosang > math.cos(self.glow * 4)
        if not near.any():
            return img
        ang = np.arccos(cosang[near])
        core = _smooth(self.radius * 1.15, self.radius * 0.85, ang) * 3.0
        glow = 0.9 * np.exp(-ang / (self.glow * 0.22)) + 0.25 * np.exp(-ang / (self.glow * 0.6))
        # The outer glow is windowed to the glow radius, so a sun near a face edge stays on its face.
        glow *= _smooth(self.glow * 4, self.glow * 2.5, ang)
        img[near] += (core + glow)[:, None] * self.colour
        return img


class Body:
    """A planet or the moon: a sphere seen from afar in direction `direction` with angular radius
    `radius_deg`, lit by the sun direction `light` (None: the night side, only city lights)."""

    def __init__(self, name, direction, radius_deg, light, kind="earth", spin=0.0, night_lights=False,
                 light_strength=1.0):
        d = np.asarray(direction, np.float32)
        self.dir = d / np.linalg.norm(d)
        self.radius = math.radians(radius_deg)
        self.light = None if light is None else np.asarray(light, np.float32) / np.linalg.norm(light)
        self.kind = kind
        self.night_lights = night_lights
        self.light_strength = light_strength
        r = rng("body_" + name)
        self.land = Noise3(r)
        self.cloud = Noise3(r)
        self.spin = spin
        if kind == "moon":
            count = 220
            c = r.normal(size=(count, 3)).astype(np.float32)
            self.craters = c / np.linalg.norm(c, axis=1, keepdims=True)
            self.crater_r = (0.015 + 0.16 * r.random(count) ** 4).astype(np.float32)

    def _surface(self, n, dd, a):
        """Colour of the body at surface normals n (seen along directions dd, at angle a from the
        body's centre) and of its atmosphere's rim."""
        lit = np.zeros(len(n), np.float32) if self.light is None else np.clip(n @ self.light, 0, 1)
        terminator = np.ones(len(n), np.float32) if self.light is None else _smooth(-0.05, 0.25, n @ self.light)
        # Surface coordinates in the body's own frame: its poles above and below the disc as we see
        # it, turned about its axis by a fixed spin.
        f = -self.dir
        up = np.array([0.0, 1.0, 0.0], np.float32) if abs(f[1]) < 0.9 else np.array([0.0, 0.0, 1.0], np.float32)
        up = up - f * np.dot(up, f)
        up /= np.linalg.norm(up)
        right = np.cross(up, f)
        lx, ly, lz = n @ right, n @ up, n @ f
        cs, sn = math.cos(self.spin), math.sin(self.spin)
        q = np.stack([lx * cs + lz * sn, ly, -lx * sn + lz * cs], axis=1).astype(np.float32)
        if self.kind == "earth":
            h = self.land.fbm(q, 2.3, octaves=8, gain=0.6)
            land = _smooth(0.53, 0.545, h)
            depth = _smooth(0.3, 0.53, h)
            ocean = (np.array((0.02, 0.07, 0.22), np.float32) * (1 - depth)[:, None] +
                     np.array((0.05, 0.22, 0.42), np.float32) * depth[:, None])
            green = np.array((0.16, 0.30, 0.12), np.float32)
            desert = np.array((0.58, 0.48, 0.32), np.float32)
            dry = _smooth(0.45, 0.62, self.cloud.fbm(q, 3.0, octaves=4, offset=(3.0, 1.0, 2.0)))
            ground = green * (1 - dry)[:, None] + desert * dry[:, None]
            ground = ground * (0.75 + 0.5 * self.land.fbm(q, 12.0, octaves=3))[:, None]
            ice = _smooth(0.86, 0.92, np.abs(q[:, 1]) + 0.05 * h)
            surf = ocean * (1 - land)[:, None] + ground * land[:, None]
            surf = surf * (1 - ice)[:, None] + ice[:, None] * 0.88
            swirl = q + 0.25 * np.stack([self.land.fbm(q, 2.0, octaves=3), self.land.fbm(q, 2.0, octaves=3,
                                         offset=(5, 5, 5)), self.land.fbm(q, 2.0, octaves=3, offset=(9, 2, 7))], 1)
            cl = _smooth(0.55, 0.75, self.cloud.fbm(swirl * np.array([1, 2.0, 1], np.float32), 3.2, octaves=7, gain=0.6))
            surf = surf * (1 - 0.85 * cl)[:, None] + 0.92 * cl[:, None]
            col = surf * (0.04 + 0.96 * lit * terminator)[:, None] * self.light_strength
            if self.light is None:
                col = surf * 0.035  # the night side, barely lit by the stars
            if self.night_lights:
                cities = _smooth(0.5, 0.64, self.cloud.fbm(q, 11.0, octaves=4)) * land * (1 - ice) * (1 - 0.8 * cl)
                glow = cities * (0.6 + 0.8 * self.land.fbm(q, 40.0, octaves=2))
                col = col + glow[:, None] * np.array((1.0, 0.70, 0.36), np.float32) * (1 - lit * terminator)[:, None]
        else:
            h = self.land.fbm(q, 2.0, octaves=6)
            base = 0.55 + 0.25 * self.cloud.fbm(q, 9.0, octaves=3)
            shade = base * (1 - 0.35 * _smooth(0.52, 0.6, h))
            # Craters: a darker floor and a bright rim; each only touches the points near it.
            floor = np.zeros(len(q), np.float32)
            rim = np.zeros(len(q), np.float32)
            for c, r in zip(self.craters, self.crater_r):
                cd = q @ c
                near = cd > math.cos(min(r * 1.6, math.pi))
                if not near.any():
                    continue
                ang_c = np.arccos(np.clip(cd[near], -1, 1))
                floor[near] = np.maximum(floor[near], np.clip(1 - ang_c / r, 0, 1))
                rim[near] = np.maximum(rim[near], np.exp(-((ang_c - r) / (r * 0.18)) ** 2))
            shade = (shade * (1 - 0.18 * floor) + 0.08 * rim) * 0.72
            surf = np.stack([shade * 0.93, shade * 0.92, shade * 0.95], axis=1)
            col = surf * (0.03 + 0.97 * lit * terminator)[:, None] * self.light_strength
        # Limb darkening, and for the planet a bright rim of atmosphere on the lit side.
        mu = np.clip(np.einsum("ij,ij->i", n, -dd), 0, 1)
        col = col * (0.55 + 0.45 * mu)[:, None]
        if self.kind == "earth":
            edge = (self.radius - a) / self.radius
            facing = 1.0 if self.light is None else 0.15 + 0.85 * _smooth(-0.35, 0.5, n @ self.light)
            rim_glow = np.exp(-np.maximum(edge, 0) / 0.035) * facing * (0.9 if self.light is not None else 0.25)
            col = col + rim_glow[:, None] * np.array((0.35, 0.6, 1.0), np.float32)
        return col

    def _layer(self, dirs):
        """(colour, halo) of the body over a grid of directions; zero where it is not."""
        shape = dirs.shape[:2]
        flat = dirs.reshape(-1, 3)
        c = flat @ self.dir
        a = np.arccos(np.clip(c, -1, 1))
        col = np.zeros((flat.shape[0], 3), np.float32)
        halo = np.zeros((flat.shape[0], 3), np.float32)
        near = a < self.radius * 1.03  # a little past the limb, so enlarging keeps a clean edge
        if near.any():
            dd = flat[near]
            D = 1.0 / math.sin(self.radius)  # the unit sphere's distance
            cn = c[near]
            t = D * cn - np.sqrt(np.clip(1.0 - D * D * (1.0 - cn * cn), 0, None))
            n = dd * t[:, None] - self.dir * D
            n /= np.maximum(np.linalg.norm(n, axis=1, keepdims=True), 1e-9)
            col[near] = self._surface(n, dd, a[near])
        if self.kind == "earth":
            out = (a >= self.radius * 0.97) & (a < self.radius * 1.3)
            if out.any():
                dd = flat[out]
                side = dd - self.dir[None, :] * c[out][:, None]
                side /= np.maximum(np.linalg.norm(side, axis=1, keepdims=True), 1e-9)
                facing = (np.ones(len(dd), np.float32) if self.light is None
                          else 0.1 + 0.9 * _smooth(-0.4, 0.6, side @ self.light))
                over = np.maximum(a[out] - self.radius, 0) / self.radius
                strength = 0.9 if self.light is not None else 0.2
                h = np.exp(-over / 0.04) * facing * strength * _smooth(0.25, 0.18, over)
                halo[out] = h[:, None] * np.array((0.35, 0.6, 1.0), np.float32)
        return col.reshape(shape + (3,)), halo.reshape(shape + (3,))

    def add(self, img, dirs):
        """Draws the body onto a face: shaded at half size and enlarged, its edge at full size."""
        a = np.arccos(np.clip(dirs @ self.dir, -1, 1))
        region = a < self.radius * 1.3
        if not region.any():
            return img
        ys, xs = np.nonzero(region)
        y0, y1 = max(0, ys.min() // 2 * 2 - 4), min(N, ys.max() // 2 * 2 + 6)
        x0, x1 = max(0, xs.min() // 2 * 2 - 4), min(N, xs.max() // 2 * 2 + 6)
        sub = dirs[y0:y1, x0:x1]
        col_h, halo_h = self._layer(sub[::2, ::2])
        size = (x1 - x0, y1 - y0)
        col = np.stack([np.asarray(Image.fromarray(col_h[..., k], "F").resize(size, Image.BICUBIC)) for k in range(3)], -1)
        halo = np.stack([np.asarray(Image.fromarray(halo_h[..., k], "F").resize(size, Image.BICUBIC))
                         for k in range(3)], -1)
        edge = (self.radius - a[y0:y1, x0:x1]) / self.radius
        alpha = _smooth(-0.004, 0.004, edge).astype(np.float32)[..., None]
        part = img[y0:y1, x0:x1]
        img[y0:y1, x0:x1] = part * (1 - alpha) + np.clip(col, 0, None) * alpha + np.clip(halo, 0, None) * (1 - alpha)
        return img


# ---------------------------------------------------------------------------------------------
# The families

R_OVERHEAD = np.array([[0, -1, 0], [-1, 0, 0], [0, 0, -1]], np.float32)  # OVERHEAD -> EARTH directions

ROLES = ["top", "bottom", "left", "right", "front", "back"]


def _face(sky, role, turn=None, extras=(), fade=None, plain=None):
    """One face: gas (low resolution, enlarged), stars, then suns and bodies at full size. `turn`
    (3 x 3) shows the sky turned: the face's direction d looks at the sky's direction turn @ d."""
    low = _face_dirs(role, LOW)
    full = _face_dirs(role, N)
    if turn is not None:
        low, full = low @ turn.T, full @ turn.T
    gas = _upsample(sky.gas_at(low), N)
    if fade is not None:
        gas = plain + (gas - plain) * fade[..., None]
    img = gas.astype(np.float32)
    if turn is None:
        sky.draw_stars(img, role, fade)
    else:
        saved = sky.star_dirs
        sky.star_dirs = saved @ turn  # a star at sky direction s shows at turn^T s
        try:
            sky.draw_stars(img, role, fade)
        finally:
            sky.star_dirs = saved
    for e in extras:
        e.add(img, full)
    return img


def _border_fade(width=0.16):
    c = (np.arange(N, dtype=np.float32) + 0.5) / N
    e = np.minimum(c, 1 - c)
    w = _smooth(0.0, width, e)
    return np.minimum(w[None, :], w[:, None])


def _jpeg(out, rel, img):
    rgb = np.round(np.clip(img, 0, 1) * 255).astype(np.uint8)
    buf = io.BytesIO()
    Image.fromarray(rgb, "RGB").save(buf, format="JPEG", quality=JPEG_QUALITY, subsampling=0)
    data = buf.getvalue()
    out._write(rel, lambda f: f.write(data))  # Output has no JPEG writer of its own


SUN_EARTH = Sun((-1, 0, 0))
SUN_ARIES = Sun((-2500000, -300000, 1500000), radius_deg=1.3, glow_deg=3.2, colour=(1.0, 0.86, 0.7))
SUN_AHEAD = Sun((0, 0, -1))
SUN_CANCER = Sun((1500000, 0, 2200000), radius_deg=0.9, glow_deg=2.5)
SUN_CAPRICORN = Sun((2500000, -300000, -1300000), radius_deg=1.0, glow_deg=3.5)
SUN_UP = Sun((0, 1, 0))

FILES = {
    "EARTH": ["earth_up", "earth_dn", "earth_lf", "earth_rt", "earth_ft", "earth_bk"],
    "OVERHEAD": ["earth_up2", "earth_dn2", "earth_ft2", "earth_bk2"],
    "FIVE": ["earth_up5", "earth_dn5", "earth_lf5", "earth_rt5", "earth_ft5", "earth_bk5", "earth_rt6"],
    "THREE": ["earth_up3", "earth_dn3", "earth_lf3", "earth_rt3", "earth_ft3", "earth_bk3",
              "earth_up4", "earth_dn4", "earth_lf4", "earth_rt4", "earth_ft4",
              "earth_up7", "earth_dn7", "earth_rt7", "earth_ft7", "earth_bk7"],
    "MOON": ["moon_bk", "moon_dn", "moon_lf", "moon_up", "moon_bk2", "moon_lf2"],
}
OUTPUTS = ["data/model/%s.jpg" % f for fam in FILES.values() for f in fam]


@generator("course_skies", OUTPUTS)
def make_course_skies(out):
    save = lambda name, img: _jpeg(out, "data/model/%s.jpg" % name, img)

    # EARTH and OVERHEAD: violet and teal gas along a band round the x axis (symmetric about x).
    earth = StarSky("earth", (0.0, 0.6, 0.8), [((0.36, 0.24, 0.62), 2.2, 0.55), ((0.12, 0.42, 0.55), 3.1, 0.45)],
                    sym=SYM_X)
    planet_full = Body("earth_full", (1, 0, 0), 24.0, (-1, 0, 0), spin=0.6)
    for name, role in zip(FILES["EARTH"], ROLES):
        extras = {"earth_lf": [planet_full], "earth_rt": [SUN_EARTH]}.get(name, [])
        save(name, _face(earth, role, extras=extras))
    for name, role in zip(FILES["OVERHEAD"], ["left", "right", "front", "back"]):
        save(name, _face(earth, role, turn=R_OVERHEAD))

    # FIVE: rose and gold gas (symmetric about y).
    five = StarSky("five", (0.5, 0.0, 0.866), [((0.55, 0.22, 0.36), 2.4, 0.5), ((0.5, 0.38, 0.16), 3.3, 0.35)],
                   ground=(0.014, 0.012, 0.03), sym=SYM_Y)
    planet_half = Body("earth_half", (-1, 0.12, 0.05), 21.0, (0, 0, -1), spin=2.1)
    for name, role in zip(FILES["FIVE"][:6], ROLES):
        extras = {"earth_rt5": [planet_half], "earth_ft5": [SUN_AHEAD]}.get(name, [])
        save(name, _face(five, role, extras=extras))
    save("earth_rt6", _face(five, "right", extras=[SUN_ARIES]))

    # THREE: teal and green-blue gas.
    three = StarSky("three", (0.8, 0.5, 0.33), [((0.10, 0.40, 0.46), 2.0, 0.55), ((0.22, 0.30, 0.60), 2.9, 0.45),
                                                ((0.30, 0.50, 0.32), 3.7, 0.2)])
    taurus_planet = Body("earth_taurus", (1, -0.1, 0.0), 23.0, (0, 0, -1), spin=4.0)
    night_planet = Body("earth_night", (0.1, -1, 0.05), 28.0, None, spin=1.2, night_lights=True,
                        light_strength=0.0)
    cancer_planet = Body("earth_cancer", (0.15, 1, -0.25), 20.0, (1500000, 0, 2200000), spin=3.3)
    layout = {
        "earth_up3": ("top", []), "earth_dn3": ("bottom", []), "earth_lf3": ("left", [taurus_planet]),
        "earth_rt3": ("right", []), "earth_ft3": ("front", [SUN_AHEAD]), "earth_bk3": ("back", []),
        "earth_up4": ("top", []), "earth_dn4": ("bottom", [night_planet]), "earth_lf4": ("left", []),
        "earth_rt4": ("right", []), "earth_ft4": ("front", []),
        "earth_up7": ("top", [cancer_planet]), "earth_dn7": ("bottom", []), "earth_rt7": ("right", []),
        "earth_ft7": ("front", []), "earth_bk7": ("back", [SUN_CANCER]),
    }
    for name in FILES["THREE"]:
        role, extras = layout[name]
        save(name, _face(three, role, extras=extras))

    # MOON: sparse cool sky, every face fading to one plain colour at its border.
    moon_sky = StarSky("moon", (0.3, 0.9, 0.3), [((0.20, 0.24, 0.40), 2.6, 0.35), ((0.30, 0.22, 0.36), 3.4, 0.2)],
                       ground=(0.010, 0.012, 0.026), band=(0.01, 0.012, 0.02), stars=7000, gas_strength=0.7)
    fade = _border_fade()
    plain = moon_sky.gas_at(_face_dirs("front", 64)).reshape(-1, 3).mean(axis=0)
    moon_below = Body("moon_below", (0, -1, 0), 38.0, (0, 1, 0), kind="moon", spin=0.3)
    moon_behind = Body("moon_behind", (0.12, 0.05, 1), 26.0, (2500000, -300000, -1300000), kind="moon", spin=1.7)
    marble = Body("earth_marble", (1, 0.25, 0.15), 6.0, (0, 1, 0), spin=5.0)
    moon_faces = {
        "moon_bk": ("back", []), "moon_dn": ("bottom", [moon_below]), "moon_lf": ("left", [marble]),
        "moon_up": ("top", [SUN_UP]), "moon_bk2": ("back", [moon_behind]), "moon_lf2": ("left", [SUN_CAPRICORN]),
    }
    for name in FILES["MOON"]:
        role, extras = moon_faces[name]
        save(name, _face(moon_sky, role, extras=extras, fade=fade, plain=plain))
