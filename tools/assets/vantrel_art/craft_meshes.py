"""The racing craft's meshes (data/model/shuttle*.x) and the textures of craft and engine flames.

Sizes in mesh units, which are world units (the craft nodes are not scaled). The nose points along
-z, the tail along +z; the collision sphere has radius 250.
- Bodies: main nozzles open at (0, +-25, 125) (hulls 0-2 and the rivals), at (0, 81, 84) and
  (0, -79, 84) on hull 3 and at (0, 81, 100) and (0, -79, 100) on hull 4; the attitude jets sit on
  the nose (z -100..-105) and behind the cockpit. Seven materials in a fixed order, so each body
  has seven mesh buffers: 0 hull plating, 1 paint, 2 trim, 3 engine bells, 4 lamps, 5 vents,
  6 canopy glass (the only one with an alpha texture; the player's craft draws it see-through).
- Rings: a hoop of radius about 200 round the body in the x-y plane, hung on an axle along y (the
  ring turns about the body's y axis to face the direction of travel).
- Side pods: capsules at x = +-225 whose brake nozzles open at z = -80 (toward the nose).
- Shield: one buffer, a sphere of radius 250 with outward normals (vertex colours are rewritten
  by the game when the shield flashes).

Cheaper hulls are short and stubby in workshop grey; dearer ones grow longer, sleeker, with swept
wings, more lamps and brighter paint. Rivals wear crimson and black with hazard-striped paint.
"""
import math

import numpy as np
from PIL import Image

from . import course_textures as tex
from . import meshkit as mk
from .registry import generator, rng


def _mat(name, diffuse, emissive=(0.0, 0.0, 0.0), texture=None, power=0.0, specular=(0.0, 0.0, 0.0)):
    return mk.Material(name, tuple(diffuse) + (1.0,), power, specular, emissive, texture)


# (hull base colour, paint colour, paint emissive, lamp colour) per player hull tier.
TIERS = [
    dict(base=(0.62, 0.63, 0.64), paint=(0.78, 0.5, 0.26), lamp=(1.0, 0.7, 0.4), length=(-118, 108), radius=52,
         wing=0.0, sweep=10.0, span=70.0, lamps=2),
    dict(base=(0.72, 0.74, 0.78), paint=(0.3, 0.46, 0.8), lamp=(0.6, 0.75, 1.0), length=(-132, 110), radius=48,
         wing=1.0, sweep=22.0, span=95.0, lamps=4),
    dict(base=(0.82, 0.84, 0.88), paint=(0.45, 0.8, 0.6), lamp=(0.63, 0.86, 0.71), length=(-150, 112), radius=44,
         wing=1.0, sweep=34.0, span=125.0, lamps=6),
    dict(base=(0.88, 0.88, 0.94), paint=(0.55, 0.5, 0.92), lamp=(0.7, 0.7, 1.0), length=(-150, 96), radius=42,
         wing=1.0, sweep=40.0, span=140.0, lamps=8, pods=84),
    dict(base=(0.95, 0.94, 0.9), paint=(0.95, 0.76, 0.32), lamp=(1.0, 0.9, 0.6), length=(-165, 120), radius=40,
         wing=1.0, sweep=46.0, span=160.0, lamps=10, pods=100),
]
RIVAL = [
    dict(base=(0.28, 0.27, 0.3), paint=(0.78, 0.12, 0.12), lamp=(1.0, 0.3, 0.2), length=(-125, 108), radius=52,
         wing=1.0, sweep=18.0, span=90.0, lamps=4),
    dict(base=(0.22, 0.21, 0.24), paint=(0.86, 0.22, 0.1), lamp=(1.0, 0.5, 0.15), length=(-150, 112), radius=44,
         wing=1.0, sweep=38.0, span=130.0, lamps=6),
]


def _materials(tag, design, rival=False):
    hull = _mat("hull_" + tag, (1.0, 1.0, 1.0), tuple(0.18 * c for c in design["base"]), "craft_hull_%s.png" % tag,
                20.0, (0.5, 0.5, 0.55))
    paint = _mat("paint_" + tag, design["paint"], tuple(0.22 * c for c in design["paint"]),
                 "craft_paint_%s.png" % tag, 40.0, (0.8, 0.8, 0.8))
    trim = _mat("trim_" + tag, (0.8, 0.8, 0.85), (0.1, 0.1, 0.12), "craft_trim.png", 10.0, (0.3, 0.3, 0.3))
    engine = _mat("engine_" + tag, (0.5, 0.5, 0.55), (0.35, 0.4, 0.55) if not rival else (0.55, 0.3, 0.2),
                  "craft_nozzle.png")
    lamps = _mat("lamps_" + tag, (0.2, 0.2, 0.2), design["lamp"])
    vents = _mat("vents_" + tag, (0.25, 0.25, 0.28), (0.03, 0.03, 0.04), "craft_trim.png")
    glass = _mat("glass_" + tag, (1.0, 1.0, 1.0), (0.35, 0.4, 0.5), "craft_glass_rival.png" if rival else "craft_glass.png",
                 60.0, (1.0, 1.0, 1.0))
    return [hull, paint, trim, engine, lamps, vents, glass]


def _bell(centre, radius, depth):
    """An engine bell opening toward +z at centre (its mouth), with a glowing throat disc."""
    x, y, z = centre
    outer = mk.lathe([(radius * 0.55, z - depth), (radius * 0.8, z - depth * 0.5), (radius, z)], 20)
    inner = mk.lathe([(radius * 0.92, z), (radius * 0.5, z - depth * 0.8)], 20)
    inner.n = -inner.n
    inner.t = mk._facing(inner.t, inner.p, inner.n)
    throat = mk.polygon([(radius * 0.5 * math.cos(a), radius * 0.5 * math.sin(a), z - depth * 0.8)
                         for a in np.linspace(0, 2 * math.pi, 16, endpoint=False)], (0, 0, 1), lambda q: (0.5, 0.5))
    m = mk.translate(x, y, 0)
    return outer.transformed(m), mk.merge([inner, throat]).transformed(m)


def _body(name, design, rival=False, tier=0):
    hull, paint, trim, engine, lamps, vents, glass = _materials(name, design, rival)
    m = mk.XMesh(name)
    for mat in (hull, paint, trim, engine, lamps, vents, glass):  # fixes the buffer order
        m.add(mat)
    z0, z1 = design["length"]
    r = design["radius"]
    L = z1 - z0
    # Fuselage: a lathed spindle, pointed at the nose, flattened and widened.
    prof = [(0.0, z0), (r * 0.35, z0 + L * 0.06), (r * 0.7, z0 + L * 0.18), (r * 0.92, z0 + L * 0.36),
            (r, z0 + L * 0.55), (r * 0.96, z0 + L * 0.78), (r * 0.8, z1 - 8), (r * 0.7, z1), (0.0, z1)]
    m.add(hull, mk.lathe(prof, 24, uv_repeat=2.0).transformed(mk.scale(1.2, 0.85, 1.0)))
    # Paint: a dorsal spine and a nose band.
    m.add(paint, mk.beam((0, r * 0.8, z0 + L * 0.45), (0, r * 0.75, z1 - 10), 16, 10, bevel=3))
    m.add(paint, mk.lathe([(r * 0.74, z0 + L * 0.17), (r * 0.78, z0 + L * 0.2), (r * 0.78, z0 + L * 0.24),
                           (r * 0.74, z0 + L * 0.27)], 24).transformed(mk.scale(1.22, 0.87, 1.0)))
    # A painted nose cone on the dearer hulls and the rivals.
    if tier >= 2 or rival:
        m.add(paint, mk.lathe([(0.0, z0 - 1), (r * 0.37, z0 + L * 0.06), (r * 0.6, z0 + L * 0.12), (0.0, z0 + L * 0.12)],
                              24).transformed(mk.scale(1.23, 0.88, 1.0)))
    # Canopy: an elongated bubble on the back, ahead of the middle.
    canopy = mk.sphere(1.0, 20, 10).transformed(mk.chain(mk.translate(0, r * 0.62, z0 + L * 0.3),
                                                         mk.scale(r * 0.5, r * 0.42, L * 0.16)))
    m.add(glass, canopy)
    m.add(trim, mk.lathe([(1.04, -0.2), (1.04, 0.2)], 20).transformed(
        mk.chain(mk.translate(0, r * 0.58, z0 + L * 0.3), mk.rotate("x", 90), mk.scale(r * 0.5, L * 0.16, r * 0.3))))
    # Wings, swept back, with paint on the outer half and lamps at the tips.
    span, sweep = design["span"], design["sweep"]
    for side in (-1.0, 1.0):
        root = np.array([side * r * 0.9, -r * 0.15, z0 + L * 0.62])
        tip = root + np.array([side * span, -6.0, span * math.tan(math.radians(sweep))])
        m.add(hull, mk.beam(root, tip, 8, 48 if tier < 2 else 40, bevel=3, up=(0, 0, 1)))
        # Paint grows inward with the price: wing tips on the cheapest hull, most of the wing on the dearest.
        mid = root + (tip - root) * (0.6 - 0.1 * tier)
        m.add(paint, mk.beam(mid, tip + (tip - root) * 0.02, 9, 30 + 3 * tier, bevel=2, up=(0, 0, 1)))
        m.add(lamps, mk.box(10, 10, 14, bevel=2, centre=tuple(tip + np.array([side * 6, 0, 0]))))
        # Tail fins (dearer hulls cant them outward).
        fin_root = np.array([side * r * 0.55, r * 0.4, z1 - 30])
        fin_tip = fin_root + np.array([side * (10 + 12 * design["wing"]), 40 + 10 * tier, 22])
        m.add(trim, mk.beam(fin_root, fin_tip, 6, 34, bevel=2, up=(0, 0, 1)))
        # Side intakes.
        m.add(vents, mk.box(10, 18, 46, bevel=3, centre=(side * r * 1.12, -r * 0.1, z0 + L * 0.5)))
        m.add(trim, mk.box(14, 24, 52, bevel=4, centre=(side * r * 1.08, -r * 0.1, z0 + L * 0.5)).transformed(
            mk.translate(side * -2, 0, 0)))
    # Extra lamps along the flanks of the dearer hulls.
    for k in range(design["lamps"] - 2):
        side = -1.0 if k % 2 else 1.0
        zk = z0 + L * (0.3 + 0.5 * (k // 2) / max(1, (design["lamps"] - 2) // 2))
        m.add(lamps, mk.box(4, 4, 10, centre=(side * r * 1.2 * 0.96, r * 0.2, zk)))
    # Engines.
    pods = design.get("pods")
    if pods is None:
        for y in (25.0, -25.0):
            outer, inner = _bell((0, y, 125), 20, 34)
            m.add(trim, outer)
            m.add(engine, inner)
        m.add(trim, mk.box(60, 92, 24, bevel=6, centre=(0, 0, z1 - 4)))
    else:
        for y in (81.0, -79.0):
            length = 150.0
            pod = mk.cylinder(20, length, 18, caps=True, bevel=5).transformed(mk.translate(0, y, pods - 14 - length / 2))
            m.add(paint if y > 0 else hull, pod)
            outer, inner = _bell((0, y, pods), 19, 26)
            m.add(trim, outer)
            m.add(engine, inner)
            m.add(trim, mk.beam((0, math.copysign(r * 0.6, y), pods - 120), (0, y, pods - 70), 10, 60, bevel=2,
                                up=(0, 0, 1)))
            m.add(lamps, mk.box(6, 6, 12, centre=(0, y + math.copysign(22, y), pods - 60)))
        m.add(trim, mk.box(50, 60, 20, bevel=6, centre=(0, 0, z1 - 4)))
        m.add(engine, mk.polygon([(-18, -18, z1 + 6.1), (18, -18, z1 + 6.1), (18, 18, z1 + 6.1), (-18, 18, z1 + 6.1)],
                                 (0, 0, 1), lambda q: (0.5, 0.5)))
    # Attitude jet ports: nose and behind the cockpit.
    for x, y, z in ((0, -5, -100), (0, -30, -100), (10, -20, -100), (-10, -20, -100)):
        zz = max(z, z0 + 30)
        m.add(vents, mk.box(7, 7, 7, centre=(x * 1.2, y * 0.8, zz)))
    # Nose probe for the rivals: a mean sharp spike.
    if rival:
        m.add(trim, mk.rod((0, 0, z0 - 30), (0, 0, z0 + 10), 3.0, 8))
    return m


def _ring(name, tier, rival=False, radius=200.0):
    m = mk.XMesh(name)
    design = (RIVAL[min(tier, 1)] if rival else TIERS[tier])
    tint = tuple(0.6 + 0.4 * c for c in design["paint"])
    band = _mat("ring_" + name, tint if not rival else (0.55, 0.2, 0.2),
                (0.12, 0.12, 0.16) if not rival else (0.12, 0.04, 0.04),
                "craft_ring_rival.png" if rival else "craft_chrome.png", 40.0, (0.9, 0.9, 1.0))
    lamps = _mat("ringlamps_" + name, (0.2, 0.2, 0.2), design["lamp"])
    h = 10 + 2 * tier
    w = 8 + tier
    prof = [(radius - w, -h), (radius - w, h), (radius - w + 3, h + 3), (radius + w - 3, h + 3), (radius + w, h),
            (radius + w, -h), (radius + w - 3, -h - 3), (radius - w + 3, -h - 3), (radius - w, -h)]
    m.add(band, mk.lathe(prof, 48, uv_repeat=4.0))
    if tier >= 3 and not rival:  # a second, thinner hoop
        m.add(band, mk.lathe([(radius - 26, -4), (radius - 26, 4), (radius - 20, 4), (radius - 20, -4), (radius - 26, -4)],
                             48, uv_repeat=4.0))
    # The axle along y and the hubs where it meets the body.
    for s in (1.0, -1.0):
        m.add(band, mk.beam((0, s * 110, 0), (0, s * (radius - w), 0), 10 + tier, 14 + tier, bevel=2, up=(0, 0, 1)))
        m.add(band, mk.box(26, 14, 26, bevel=4, centre=(0, s * 104, 0)))
        m.add(band, mk.box(20, 20, 20, bevel=4, centre=(s * (radius + w), 0, 0)))
    count = 4 + 2 * tier
    for k in range(count):
        a = (k + 0.5) * 360.0 / count
        m.add(lamps, mk.box(6, 6, 2 * h + 8, centre=(0, radius + w + 2, 0)).transformed(mk.rotate("z", a)))
    return m


def _side(name, tier, rival=False):
    m = mk.XMesh(name)
    design = RIVAL[min(tier, 1)] if rival else TIERS[tier]
    hull, paint, trim, engine, lamps, _, _ = _materials(name, design, rival)
    for s in (-1.0, 1.0):
        x = s * 225
        pod = mk.lathe([(0, -60), (14, -64), (22, -40), (24, 20), (18, 56), (0, 60)], 18, uv_repeat=1.0)
        m.add(hull if tier < 4 else paint, pod.transformed(mk.translate(x, 0, 0)))
        # Brake nozzle at z -80, opening toward the nose.
        outer = mk.lathe([(16, -80), (12, -66), (9, -60)], 16)
        inner = mk.polygon([(x + 9 * math.cos(a), 9 * math.sin(a), -70) for a in np.linspace(0, 2 * math.pi, 12,
                                                                                               endpoint=False)],
                           (0, 0, -1), lambda q: (0.5, 0.5))
        m.add(trim, outer.transformed(mk.translate(x, 0, 0)))
        m.add(engine, inner)
        m.add(paint, mk.lathe([(24.5, -10), (24.5, 10)], 18).transformed(mk.translate(x, 0, 0)))
        m.add(trim, mk.beam((s * 205, 0, 0), (s * 212, 0, 0), 16, 16))
        m.add(lamps, mk.box(5, 5, 8, centre=(x + s * 24, 0, 30)))
        if tier >= 4 or rival:  # a tail fin on each pod
            m.add(trim, mk.beam((x, 18, 30), (x, 40, 58), 4, 26, up=(0, 0, 1)))
    return m


def _shield():
    m = mk.XMesh("shield")
    mat = _mat("shield", (1.0, 1.0, 1.0), (0.0, 0.0, 0.0), "craft_shield.png")
    m.add(mat, mk.sphere(250.0, 32, 16))
    return m


BODIES = [("data/model/shuttle%02dbody.x" % t, lambda t=t: _body("body%d" % t, TIERS[t], False, t)) for t in range(5)]
BODIES += [("data/model/shuttle00body_e.x", lambda: _body("body_e0", RIVAL[0], True, 0)),
           ("data/model/shuttle02body_e.x", lambda: _body("body_e2", RIVAL[1], True, 2))]
RINGS = [("data/model/shuttle00ring.x", lambda: _ring("ring0", 0)),
         ("data/model/shuttle02ring.x", lambda: _ring("ring2", 2)),
         ("data/model/shuttle03ring.x", lambda: _ring("ring3", 3)),
         ("data/model/shuttle04ring.x", lambda: _ring("ring4", 4)),
         ("data/model/shuttle00ring_e.x", lambda: _ring("ring_e0", 0, True)),
         ("data/model/shuttle02ring_e.x", lambda: _ring("ring_e2", 1, True))]
SIDES = [("data/model/shuttle00side.x", lambda: _side("side0", 1)),
         ("data/model/shuttle04side.x", lambda: _side("side4", 4)),
         ("data/model/shuttle00side_e.x", lambda: _side("side_e0", 0, True)),
         ("data/model/shuttle02side_e.x", lambda: _side("side_e2", 1, True))]
MESHES = BODIES + RINGS + SIDES + [("data/model/shuttle00shield.x", _shield)]

# ---------------------------------------------------------------------------------------------
# Textures


def _rgba(a):
    return Image.fromarray(np.round(np.clip(a, 0, 1) * 255).astype(np.uint8), "RGBA")


def _paint(rival, colour):
    """The livery colour (the engine lights meshes by vertex colour, so the colour lives in the
    texture) with a racing stripe; rivals get black hazard chevrons."""
    s = 128
    Y, X = np.mgrid[0:s, 0:s].astype(np.float32)
    g = np.ones((s, s), np.float32) * 0.92
    if rival:
        g = np.where(((X + Y) // 16) % 2 == 0, 0.95, 0.35)
    else:
        g = np.where(np.abs(X - s / 2) < 10, 1.0, g)
        g = np.where(np.abs(np.abs(X - s / 2) - 14) < 1.5, 0.6, g)
    n = tex.periodic_noise(s, s, rng("craft_paint%d" % rival), beta=2.2)
    g = g * (0.93 + 0.07 * n)
    return g[..., None] * np.asarray(colour, np.float32)[None, None, :]


def _glass(rival):
    s = 128
    Y, X = np.mgrid[0:s, 0:s].astype(np.float32) / s
    base = np.array((0.35, 0.12, 0.1) if rival else (0.35, 0.6, 0.95), np.float32)
    rgb = np.ones((s, s, 3), np.float32) * base * (0.6 + 0.4 * Y[..., None])
    streak = np.exp(-((X - Y * 0.6 - 0.2) ** 2) / 0.002)
    rgb = rgb + streak[..., None] * 0.7
    alpha = 0.55 + 0.35 * streak + 0.1 * Y
    return _rgba(np.dstack([rgb, alpha]))


def _chrome():
    """A sphere map: the space around the craft mirrored in polished metal."""
    s = 256
    Y, X = (np.mgrid[0:s, 0:s].astype(np.float32) + 0.5) / s * 2 - 1
    r = np.sqrt(X * X + Y * Y)
    sky = np.clip(-Y * 0.5 + 0.5, 0, 1)
    rgb = (np.array((0.1, 0.13, 0.26))[None, None] * (1 - sky[..., None])
           + np.array((0.78, 0.82, 0.95))[None, None] * sky[..., None] ** 2)
    horizon = np.exp(-((Y + 0.05) ** 2) / 0.004)
    rgb = rgb + horizon[..., None] * np.array((0.9, 0.75, 0.55))
    rgb = rgb * (1 - 0.35 * np.clip(r - 0.7, 0, 1)[..., None]) + 0.25
    return tex.to_image(np.clip(rgb, 0, 1))


def _nozzle():
    s = 64
    Y, X = (np.mgrid[0:s, 0:s].astype(np.float32) + 0.5) / s * 2 - 1
    r = np.sqrt(X * X + Y * Y)
    core = np.clip(1 - r, 0, 1)
    rgb = np.dstack([0.3 + 0.7 * core ** 2, 0.35 + 0.65 * core ** 1.5, 0.5 + 0.5 * core])
    return tex.to_image(rgb)


def _shield_tex():
    """A faint hexagonal lattice with bright cell edges (drawn additively over the craft)."""
    w, h = 256, 148
    Y, X = np.mgrid[0:h, 0:w].astype(np.float32)
    size = 16.0
    q = (X * math.sqrt(3) / 3 - Y / 3) / size
    rr = Y * 2 / 3 / size
    cx, cz = q, rr
    cy = -cx - cz
    rx, ry, rz = np.round(cx), np.round(cy), np.round(cz)
    dx, dy, dz = np.abs(rx - cx), np.abs(ry - cy), np.abs(rz - cz)
    edge = np.maximum(np.maximum(dx, dy), dz)
    line = np.clip((edge - 0.38) / 0.12, 0, 1)
    v = 0.35 + 0.65 * line
    return tex.to_image(np.dstack([v * 0.8, v * 0.9, v]))


def _engine_fire():
    """Flame ribbon: u across (hot core, blue-violet edges), v from the nozzle (0.4) to the old end
    (1.0). The ribbon trails far behind a fast craft and is often seen end-on from the chase
    camera, so the flame burns out within its first fifth (about a craft's length behind the
    nozzle), the core within its first twentieth, and the rest is black (invisible when added). Rows above v 0.4 stay black: the flame never uses
    them."""
    w, h = 64, 256
    Y, X = (np.mgrid[0:h, 0:w].astype(np.float32) + 0.5)
    u = X / w
    v = Y / h
    t = np.clip((v - 0.4) / 0.6, 0, 1)  # 0 at the nozzle, 1 at the old end
    across = np.exp(-((u - 0.5) ** 2) / (0.03 + 0.08 * t))
    core = np.exp(-((u - 0.5) ** 2) / 0.01) * np.exp(-t / 0.03) * 0.5
    fade = np.exp(-t / 0.06) * np.clip(1 - t / 0.2, 0, 1) * (v >= 0.4)
    n = tex.periodic_noise(w, h, rng("engine_fire"), beta=1.8)
    flick = 0.8 + 0.4 * n
    col_hot = np.array((1.0, 0.95, 0.85))
    col_mid = np.array((1.0, 0.55, 0.2))
    col_cold = np.array((0.35, 0.25, 0.9))
    mix = t[..., None]
    col = col_hot * (1 - mix) ** 2 + col_mid * 2 * mix * (1 - mix) + col_cold * mix ** 2
    rgb = col * (across * fade * flick)[..., None] + core[..., None] * 0.8 * (v >= 0.4)[..., None]
    return tex.to_image(np.clip(rgb, 0, 1))


def _engine_fire2():
    """The glow tube: tiles round (u), bright near the nozzle (v 0) fading by v 6/7."""
    w, h = 128, 128
    Y, X = (np.mgrid[0:h, 0:w].astype(np.float32) + 0.5)
    v = Y / h
    n = tex.periodic_noise(w, h, rng("engine_fire2"), beta=1.6)
    streaks = 0.6 + 0.4 * np.sin(X / w * 2 * math.pi * 6) ** 2
    fall = np.clip(1 - v / 0.86, 0, 1) ** 1.2
    b = fall * streaks * (0.7 + 0.6 * n)
    rgb = np.dstack([b * 0.55, b * 0.75, b * 1.0]) + np.dstack([b ** 3 * 0.5] * 3)
    return tex.to_image(np.clip(rgb, 0, 1))


def _glow_bmp(s, colour, power):
    Y, X = (np.mgrid[0:s, 0:s].astype(np.float32) + 0.5) / s * 2 - 1
    r = np.sqrt(X * X + Y * Y)
    g = np.clip(1 - r, 0, 1) ** power
    return tex.to_image(np.dstack([g * colour[0], g * colour[1], g * colour[2]]))


def _hull_tex(base, name, dark=False):
    return tex.to_image(tex.plating(rng(name), size=256, base=base, rows=4, rivets=not dark))


TEXTURES = {}
for _t, _spec in enumerate(TIERS):
    TEXTURES["craft_hull_body%d.png" % _t] = (lambda s=_spec, t=_t: _hull_tex(s["base"], "craft_hull%d" % t))
    TEXTURES["craft_hull_side%d.png" % _t] = (lambda s=_spec, t=_t: _hull_tex(s["base"], "craft_side%d" % t))
for _name, _spec in (("body_e0", RIVAL[0]), ("body_e2", RIVAL[1]), ("side_e0", RIVAL[0]), ("side_e2", RIVAL[1])):
    TEXTURES["craft_hull_%s.png" % _name] = (lambda s=_spec, n=_name: _hull_tex(s["base"], "craft_" + n, True))
TEXTURES.update({
    "craft_trim.png": lambda: tex.to_image(tex.trim(rng("craft_trim"), size=128)),
    "craft_nozzle.png": _nozzle,
    "craft_glass.png": lambda: _glass(False),
    "craft_glass_rival.png": lambda: _glass(True),
    "craft_chrome.png": _chrome,
    "craft_ring_rival.png": lambda: _hull_tex((0.42, 0.36, 0.38), "craft_ring_rival", True),
    "craft_shield.png": _shield_tex,
    "engine_fire.png": _engine_fire,
    "engine_fire2.png": _engine_fire2,
})
_LIVERIES = [("body%d" % t, False, TIERS[t]) for t in range(5)] + [
    ("side0", False, TIERS[1]), ("side4", False, TIERS[4]), ("body_e0", True, RIVAL[0]), ("body_e2", True, RIVAL[1]),
    ("side_e0", True, RIVAL[0]), ("side_e2", True, RIVAL[1])]
for _tag, _rival, _spec in _LIVERIES:
    TEXTURES["craft_paint_%s.png" % _tag] = (lambda r=_rival, s=_spec: tex.to_image(_paint(r, s["paint"])))
# Side pods use the hull texture of their tier (side0 is the side of tier 1's look).
_SIDE_TEX = {"side0": "craft_hull_side1.png", "side4": "craft_hull_side4.png"}
BMPS = {
    "particlewhite.bmp": lambda: _glow_bmp(64, (1.0, 1.0, 1.0), 1.8),
    "fireball.bmp": lambda: _glow_bmp(32, (1.0, 0.6, 0.25), 1.2),
}


def _fix_textures(mesh):
    """Points each hull material at the texture generated for it."""
    for mat in mesh.materials:
        if mat.texture and mat.texture.startswith("craft_hull_"):
            tag = mat.name[len("hull_"):]
            mat.texture = _SIDE_TEX.get(tag, "craft_hull_%s.png" % tag)
            if mat.texture.startswith("craft_hull_side") and tag.startswith("side") and tag not in _SIDE_TEX:
                mat.texture = "craft_hull_%s.png" % tag
    return mesh


def _unused_side_textures():
    used = set(_SIDE_TEX.values()) | {"craft_hull_side_e0.png", "craft_hull_side_e2.png"}
    return [n for n in TEXTURES if n.startswith("craft_hull_side") and n not in used]


for _n in _unused_side_textures():
    del TEXTURES[_n]


def check_body(mesh):
    groups = [mat for mat, part in mesh.merged() if len(part.t)]
    if len(groups) < 7 or not groups[6].name.startswith("glass"):
        raise ValueError("%s: a body needs seven mesh buffers with the glass at index 6" % mesh.name)


@generator("craft_meshes", [p for p, _ in MESHES] + ["data/model/%s" % t for t in TEXTURES]
           + ["data/model/%s" % b for b in BMPS])
def make_craft_meshes(out):
    for name, make in TEXTURES.items():
        out.save_png("data/model/%s" % name, make())
    for name, make in BMPS.items():
        out.save_bmp("data/model/%s" % name, make())
    for path, build in MESHES:
        mesh = _fix_textures(build())
        if "body" in path:
            check_body(mesh)
        out.save_text(path, mesh.write())
