"""The course's meshes (data/model/*.x) and their textures: ring gate and marker, gantry, the
central stand and the grandstands, rails, stations, solar panel arrays, containers and container
ships; and the tunnel's texture, ring_field.png.

Sizes are in mesh units at the node scales the course uses (world = scale x mesh; one layout
unit is 50 world units):
- ring.x at scale 20: inner radius 250 (5000 world, just outside the 4800 tunnel), opening along z.
- ring2.x, the marker on every twelfth ring, a child of the ring node (also scale 20), spins
  about z: symmetric about z, outside the gate.
- ami01.x (gantries) at 25: inner radius 260 (130 layout units), so the tunnel (96) passes through.
- stand02_0.x at 50 at the origin, spinning about z: open round the z axis (inner radius 140).
- stand03_0.x at 25: a grandstand facing -x, within x -400..400, y -300..500, z -600..600.
- rails at 50: 2000 long (end to end with the next), along x (rail00, rail02) or y (rail01).
- stations at 50: within +-400 (station00/02 round the x axis, station01 round the y axis).
- panel02e/panel02be at 25: solar arrays in the y-z plane facing +-x, within +-700 (z) x +-400 (y).
- containers at 25: 1200 long (z), 500 wide and high; ships at 25: 1600 long, 240 high.

The engine renormalises normals only on the ring gates; every other mesh stores normals scaled by
its node scale (meshkit) so scaled nodes are lit like unscaled ones.
"""
import math

import numpy as np

from . import course_textures as tex
from . import meshkit as mk
from .registry import generator, rng

TEXTURES = {
    "course_hull.png": lambda: tex.plating(rng("course_hull")),
    "course_hull_dark.png": lambda: tex.plating(rng("course_hull_dark"), base=(0.36, 0.38, 0.46)),
    "course_trim.png": lambda: tex.trim(rng("course_trim")),
    "course_windows.png": lambda: tex.windows(rng("course_windows")),
    "course_ring_band.png": lambda: tex.ring_band(rng("course_ring_band")),
    "course_solar.png": lambda: tex.solar(rng("course_solar")),
    "course_box_rust.png": lambda: tex.container_side(rng("course_box_rust"), (0.72, 0.34, 0.16), "VANTREL  LINES"),
    "course_box_teal.png": lambda: tex.container_side(rng("course_box_teal"), (0.16, 0.48, 0.52), "ORBITAL  FREIGHT"),
    "course_hazard.png": lambda: tex.hazard(),
}

# Materials: (name, diffuse, emissive, texture). Emissive keeps faces readable on the dark side,
# since the scene has no ambient light.
def _mat(name, diffuse, emissive=(0.0, 0.0, 0.0), texture=None, power=0.0, specular=(0.0, 0.0, 0.0)):
    return mk.Material(name, tuple(diffuse) + (1.0,) if len(diffuse) == 3 else diffuse, power, specular, emissive,
                       texture)


HULL = _mat("hull", (0.95, 0.95, 0.97), (0.16, 0.17, 0.2), "course_hull.png", 12.0, (0.4, 0.4, 0.45))
HULL_DARK = _mat("hull_dark", (0.95, 0.95, 1.0), (0.12, 0.12, 0.16), "course_hull_dark.png", 8.0, (0.3, 0.3, 0.35))
TRIM = _mat("trim", (1.0, 1.0, 1.0), (0.14, 0.14, 0.17), "course_trim.png")
WINDOWS = _mat("windows", (0.6, 0.6, 0.6), (0.95, 0.95, 0.95), "course_windows.png")
SOLAR = _mat("solar", (1.0, 1.0, 1.0), (0.22, 0.24, 0.3), "course_solar.png", 30.0, (0.7, 0.75, 0.9))
HAZARD = _mat("hazard", (1.0, 1.0, 1.0), (0.3, 0.3, 0.3), "course_hazard.png")
LAMP_WARM = _mat("lamp_warm", (0.2, 0.2, 0.2), (1.0, 0.82, 0.55))
LAMP_COOL = _mat("lamp_cool", (0.2, 0.2, 0.2), (0.62, 0.85, 1.0))
LAMP_MINT = _mat("lamp_mint", (0.2, 0.2, 0.2), (0.63, 0.86, 0.71))
LAMP_RED = _mat("lamp_red", (0.2, 0.2, 0.2), (1.0, 0.35, 0.3))
GLASS = _mat("glass", (0.3, 0.4, 0.6), (0.25, 0.35, 0.55), None, 40.0, (0.9, 0.9, 1.0))


def _ring_gate(segments=64, beveled=True):
    """The ring gate; with fewer segments and plain boxes it is the gate seen from afar, where
    the whole gate spans a few dozen pixels and the full one's 3000 triangles cost for nothing."""
    m = mk.XMesh("ring_gate")
    band = _mat("gate_band", (0.5, 0.5, 0.56), (0.32, 0.32, 0.42), "course_ring_band.png", 20.0, (0.4, 0.4, 0.5))
    glow = _mat("gate_glow", (0.1, 0.1, 0.1), (0.66, 0.68, 1.0))
    # The band: a bevelled rectangular section, inner radius 252, outer 292, 44 deep.
    prof = [(252, -14), (252, 14), (258, 22), (286, 22), (292, 14), (292, -14), (286, -22), (258, -22), (252, -14)]
    m.add(band, mk.lathe(prof, segments, uv_repeat=4.0))
    # A luminous lip on both faces, just outside the inner edge.
    for z in (-23.0, 23.0):
        lip = mk.lathe([(258, z), (264, z)], segments, uv_repeat=4.0)
        if z < 0:
            lip.n[:, 2] = -1.0
        else:
            lip.n[:, 2] = 1.0
        lip.t = mk._facing(lip.t, lip.p, lip.n)
        m.add(glow, lip)
    # Eight beacons and eight clamps round the outside.
    for k in range(8):
        a = k * 45.0 + 22.5
        beacon = mk.box(22, 14, 30, bevel=3 if beveled else 0).transformed(mk.chain(mk.rotate("z", a),
                                                                                     mk.translate(0, 298, 0)))
        m.add(LAMP_MINT if k % 2 else LAMP_COOL, beacon)
        clamp = mk.box(16, 26, 52, bevel=4 if beveled else 0, uv_scale=1 / 64).transformed(
            mk.chain(mk.rotate("z", a + 22.5), mk.translate(0, 296, 0)))
        m.add(TRIM, clamp)
    return m


def _marker():
    """Four arrowhead fins round a thin outer hoop, pointing at the opening; symmetric about z."""
    m = mk.XMesh("gate_marker")
    hoop = _mat("marker_hoop", (0.9, 0.9, 0.9), (0.35, 0.3, 0.22), "course_hazard.png")
    fin = _mat("marker_fin", (0.3, 0.3, 0.3), (1.0, 0.62, 0.25))
    m.add(hoop, mk.lathe([(326, -6), (326, 6), (334, 6), (334, -6), (326, -6)], 48, uv_repeat=12.0))
    for k in range(4):
        a = k * 90.0
        pts = [(0, 318, 0), (-26, 360, 0), (0, 348, 0), (26, 360, 0)]
        for z in (-5.0, 5.0):
            face = mk.polygon([(x, y, z) for x, y, _ in pts], (0, 0, 1 if z > 0 else -1), lambda q: (0.5, 0.5))
            m.add(fin, face.transformed(mk.rotate("z", a)))
    return m


def _gantry():
    """An octagonal gantry the tunnel passes through: a bevelled frame, hazard-striped inner faces,
    lamps at the corners and two fins on top."""
    m = mk.XMesh("gantry")
    r_in, r_out, depth = 262.0, 330.0, 70.0
    ap = math.radians(22.5)
    for k in range(8):
        a0 = math.radians(k * 45.0) - ap
        a1 = a0 + 2 * ap
        # Frame segment as a prism between the inner and outer octagon, beveled by splitting.
        ci, co = r_in / math.cos(ap), r_out / math.cos(ap)
        pts_in = [(ci * math.cos(a), ci * math.sin(a)) for a in (a0, a1)]
        pts_out = [(co * math.cos(a), co * math.sin(a)) for a in (a0, a1)]
        z0, z1 = -depth / 2, depth / 2
        mid = math.radians(k * 45.0)
        nrm = (math.cos(mid), math.sin(mid), 0)
        # Outer face.
        m.add(HULL, mk.quad([(pts_out[0][0], pts_out[0][1], z0), (pts_out[1][0], pts_out[1][1], z0),
                             (pts_out[1][0], pts_out[1][1], z1), (pts_out[0][0], pts_out[0][1], z1)], nrm,
                            [(0, 0), (1, 0), (1, 0.3), (0, 0.3)]))
        # Inner face (hazard stripes).
        m.add(HAZARD, mk.quad([(pts_in[0][0], pts_in[0][1], z0), (pts_in[1][0], pts_in[1][1], z0),
                               (pts_in[1][0], pts_in[1][1], z1), (pts_in[0][0], pts_in[0][1], z1)],
                              (-nrm[0], -nrm[1], 0), [(0, 0), (2, 0), (2, 0.5), (0, 0.5)]))
        # Front and back faces.
        for z, nz in ((z0, -1), (z1, 1)):
            m.add(HULL, mk.quad([(pts_in[0][0], pts_in[0][1], z), (pts_in[1][0], pts_in[1][1], z),
                                 (pts_out[1][0], pts_out[1][1], z), (pts_out[0][0], pts_out[0][1], z)], (0, 0, nz),
                                [(0, 0), (1, 0), (1, 0.25), (0, 0.25)]))
        # Corner lamp pods facing front and back.
        corner = math.radians(k * 45.0 + 22.5)
        cr = (r_in + r_out) / 2 / math.cos(ap)
        for z, lamp in ((z0 - 6, LAMP_WARM), (z1 + 6, LAMP_COOL)):
            m.add(lamp, mk.box(20, 20, 12, bevel=3).transformed(
                mk.chain(mk.translate(cr * math.cos(corner), cr * math.sin(corner), z), mk.rotate("z", k * 45.0 + 22.5))))
    for x in (-120.0, 120.0):
        m.add(TRIM, mk.box(24, 90, 60, bevel=6, uv_scale=1 / 64).transformed(mk.translate(x, r_out + 40, 0)))
        m.add(LAMP_RED, mk.box(14, 14, 14, bevel=3).transformed(mk.translate(x, r_out + 92, 0)))
    return m


def _central_stand():
    """A wheel of spectator decks round the start, open in the middle: inner radius 140."""
    m = mk.XMesh("central_stand")
    prof = [(140, -30), (140, 30), (150, 40), (250, 40), (262, 28), (262, -28), (250, -40), (150, -40), (140, -30)]
    m.add(HULL, mk.lathe(prof, 48, uv_repeat=12.0))
    # A band of lit windows on the inner face, looking at the racing line.
    win = mk.lathe([(139, -16), (139, 16)], 48, uv_repeat=12.0)
    win.n[:, :2] *= -1  # facing the axis
    win.t = mk._facing(win.t, win.p, win.n)
    m.add(WINDOWS, win)
    # Twelve spectator pods outside and beacons between them.
    for k in range(12):
        a = k * 30.0
        pod = mk.box(70, 46, 60, bevel=10).transformed(mk.chain(mk.rotate("z", a), mk.translate(0, 290, 0)))
        m.add(HULL_DARK, pod)
        glass = mk.box(56, 8, 48, bevel=3).transformed(mk.chain(mk.rotate("z", a), mk.translate(0, 315, 0)))
        m.add(WINDOWS, glass)
        m.add(LAMP_MINT if k % 2 else LAMP_WARM,
              mk.box(10, 10, 10, bevel=2).transformed(mk.chain(mk.rotate("z", a + 15), mk.translate(0, 266, 0))))
    return m


def _grandstand():
    """A grandstand facing -x: a base hall, tiers of lit seating stepping up and back, a roof
    canopy on pillars, a big screen, and two lamp masts."""
    m = mk.XMesh("grandstand")
    m.add(HULL_DARK, mk.box(700, 160, 1100, bevel=12, centre=(50, -220, 0)))
    for i in range(6):
        x = -300 + i * 95
        y = -140 + i * 70
        m.add(HULL, mk.box(100, 40, 1060, bevel=6, centre=(x + 40, y, 0)))
        m.add(WINDOWS, mk.box(6, 30, 1000, centre=(x - 11, y, 0)))
    m.add(HULL, mk.box(620, 26, 1160, bevel=8, centre=(40, 420, 0)))  # canopy
    for z in (-520, -260, 0, 260, 520):
        m.add(TRIM, mk.rod((330, -140, z), (330, 410, z), 16, 8))
    m.add(HULL_DARK, mk.box(40, 160, 380, bevel=8, centre=(360, 250, 0)))
    m.add(WINDOWS, mk.box(8, 130, 350, centre=(338, 250, 0)))
    for z in (-600, 600):
        m.add(TRIM, mk.rod((-260, -300, z), (-260, 480, z), 10, 8))
        m.add(LAMP_WARM, mk.box(40, 30, 40, bevel=6, centre=(-272, 490, z)))
    return m


def _rail_x(kind):
    """A rail segment along x, 2000 long. rail00: a lattice girder with lamps; rail02: a pair of
    guide tubes on sleepers with blinking markers."""
    m = mk.XMesh("rail")
    if kind == 0:
        m.add(TRIM, mk.truss((-1000, 0, 0), (1000, 0, 0), 50, 8, 8, 4))
        for x in (-875, -375, 125, 625):
            m.add(LAMP_WARM, mk.box(14, 10, 14, bevel=2, centre=(x, 30, 0)))
    else:
        for z in (-28, 28):
            m.add(HULL, mk.rod((-1000, 0, z), (1000, 0, z), 9, 10, uv_repeat=1))
        for x in range(-1000, 1000, 100):
            m.add(TRIM, mk.box(22, 12, 90, bevel=3, centre=(x + 50, -10, 0)))
        for x in (-750, -250, 250, 750):
            m.add(LAMP_RED if x % 500 else LAMP_MINT, mk.box(12, 12, 12, bevel=2, centre=(x, 12, 0)))
    return m


def _rail_y():
    m = mk.XMesh("rail_tower")
    m.add(TRIM, mk.truss((0, -1000, 0), (0, 1000, 0), 60, 10, 9, 4))
    for y in (-900, -500, -100, 300, 700):
        m.add(LAMP_RED, mk.box(12, 12, 12, bevel=2, centre=(34, y, 34)))
    return m


def _station00():
    """A wheel station on the rail line: a hub along x, a habitat ring on four spokes, two solar
    wings and docking collars at both ends."""
    m = mk.XMesh("station_wheel")
    hub = mk.cylinder(110, 420, 24, bevel=14).transformed(mk.rotate("y", 90))
    m.add(HULL, hub)
    for x in (-240, 240):
        m.add(HULL_DARK, mk.cylinder(70, 60, 20, bevel=8).transformed(mk.chain(mk.translate(x, 0, 0), mk.rotate("y", 90))))
        m.add(LAMP_COOL, mk.lathe([(70, 0), (78, 0)], 20).transformed(
            mk.chain(mk.translate(x + (32 if x > 0 else -32), 0, 0), mk.rotate("y", 90 if x > 0 else -90))))
    wheel = mk.lathe([(330, -40), (330, 40), (345, 52), (385, 52), (398, 40), (398, -40), (385, -52), (345, -52),
                      (330, -40)], 48, uv_repeat=10.0).transformed(mk.rotate("y", 90))
    m.add(HULL, wheel)
    ring_win = mk.lathe([(399, -18), (399, 18)], 48, uv_repeat=10.0)
    ring_win.t = mk._facing(ring_win.t, ring_win.p, ring_win.n)
    m.add(WINDOWS, ring_win.transformed(mk.rotate("y", 90)))
    for k in range(4):
        a = math.radians(45 + k * 90)
        d = np.array([0, math.cos(a), math.sin(a)])
        m.add(TRIM, mk.beam(d * 105, d * 335, 36, 30, bevel=5))
    for y in (-1, 1):
        m.add(TRIM, mk.beam((0, y * 110, 0), (0, y * 180, 0), 20))
        m.add(SOLAR, mk.box(260, 8, 140, centre=(0, y * 190, 0)).transformed(mk.translate(0, 0, 0)))
    return m


def _station01():
    """A tower station round a vertical rail: a stack of drums, a wide docking deck and a mast."""
    m = mk.XMesh("station_tower")
    prof = [(0, -250), (150, -250), (170, -230), (170, -110), (240, -90), (240, -50), (170, -30), (170, 130),
            (390, 150), (400, 170), (400, 190), (390, 210), (150, 230), (120, 260), (0, 260)]
    body = mk.lathe(prof, 40, uv_repeat=8.0).transformed(mk.rotate("x", -90))
    m.add(HULL, body)
    win = mk.lathe([(171, 40), (171, 110)], 40, uv_repeat=8.0)
    win.t = mk._facing(win.t, win.p, win.n)
    m.add(WINDOWS, win.transformed(mk.rotate("x", -90)))
    deck = mk.lathe([(401, 172), (401, 188)], 40, uv_repeat=16.0)
    deck.t = mk._facing(deck.t, deck.p, deck.n)
    m.add(LAMP_COOL, deck.transformed(mk.rotate("x", -90)))
    for k in range(6):
        a = k * 60.0
        m.add(HULL_DARK, mk.box(60, 50, 90, bevel=10).transformed(
            mk.chain(mk.rotate("y", a), mk.translate(0, -70, 255))))
        m.add(LAMP_WARM, mk.box(14, 14, 14, bevel=3).transformed(mk.chain(mk.rotate("y", a + 30), mk.translate(0, 200, 395))))
    m.add(TRIM, mk.rod((0, 260, 0), (0, 420, 0), 10, 8))
    m.add(LAMP_RED, mk.box(24, 24, 24, bevel=5, centre=(0, 430, 0)))
    return m


def _station02():
    """A cluster station round the x axis: a long core, three spherical modules, a docking ring and
    radiator fins."""
    m = mk.XMesh("station_cluster")
    m.add(HULL_DARK, mk.cylinder(70, 560, 20, bevel=10).transformed(mk.rotate("y", 90)))
    for x, r in ((-200, 130), (20, 150), (230, 120)):
        m.add(HULL, mk.sphere(r, 24, 12).transformed(mk.translate(x, 0, 0)))
        band = mk.lathe([(r + 1, -10), (r + 1, 10)], 24, uv_repeat=6)
        band.t = mk._facing(band.t, band.p, band.n)
        m.add(WINDOWS, band.transformed(mk.chain(mk.translate(x, 0, 0), mk.rotate("y", 90))))
    dock = mk.lathe([(240, -20), (240, 20), (270, 20), (270, -20), (240, -20)], 40, uv_repeat=8)
    m.add(TRIM, dock.transformed(mk.chain(mk.translate(20, 0, 0), mk.rotate("y", 90))))
    for k in range(4):
        a = math.radians(k * 90)
        d = np.array([0, math.cos(a), math.sin(a)])
        m.add(TRIM, mk.beam((20, 0, 0) + d * 140, (20, 0, 0) + d * 245, 20))
        m.add(HULL_DARK, mk.beam((-330, 0, 0) + d * 40, (-330, 0, 0) + d * 330, 60, 6))
    for x in (-290, 290):
        m.add(LAMP_MINT if x > 0 else LAMP_RED, mk.box(20, 20, 20, bevel=4, centre=(x, 0, 0)))
    return m


def _solar_array(wide):
    """A solar array in the y-z plane: a spine along z with panel wings above and below, panels
    on both faces (facing -x and +x)."""
    m = mk.XMesh("solar_array")
    half_z = 680 if wide else 580
    wing = 380 if wide else 330
    m.add(TRIM, mk.truss((0, 0, -half_z - 20), (0, 0, half_z + 20), 40, 10, 7, 3))
    panels = 4 if wide else 3
    span = 2 * half_z / panels
    for i in range(panels):
        zc = -half_z + span * (i + 0.5)
        for sy in (-1, 1):
            yc = sy * (40 + wing / 2)
            for sx in (-1, 1):
                face = mk.quad([(sx * 6, yc - wing / 2, zc - span / 2 + 10), (sx * 6, yc + wing / 2, zc - span / 2 + 10),
                                (sx * 6, yc + wing / 2, zc + span / 2 - 10), (sx * 6, yc - wing / 2, zc + span / 2 - 10)],
                               (sx, 0, 0), [(0, 0), (0, wing / 128), (span / 128, wing / 128), (span / 128, 0)])
                m.add(SOLAR, face)
            m.add(TRIM, mk.box(10, wing + 8, 8, centre=(0, yc, zc - span / 2 + 8)))
    if not wide:
        # A radiator dish at one end.
        m.add(HULL, mk.lathe([(0, -30), (90, -10), (120, 20), (110, 24), (80, 0), (0, -20)], 24).transformed(
            mk.chain(mk.translate(0, 0, half_z + 60), mk.rotate("y", 0))))
    m.add(LAMP_RED, mk.box(16, 16, 16, bevel=3, centre=(0, 0, -half_z - 30)))
    m.add(LAMP_MINT, mk.box(16, 16, 16, bevel=3, centre=(0, 0, half_z + 30)))
    return m


def _container(teal):
    m = mk.XMesh("container")
    side = _mat("box_side", (1.0, 1.0, 1.0), (0.15, 0.15, 0.16), "course_box_teal.png" if teal else "course_box_rust.png")
    if not teal:
        m.add(side, mk.box(500, 500, 1200, bevel=14, uv_scale=1.0 / 500))
        for z in (-560, 560):
            m.add(TRIM, mk.box(510, 510, 40, bevel=8, uv_scale=1 / 128, centre=(0, 0, z)))
    else:
        # A tank container: a cylinder tank in a frame.
        m.add(side, mk.cylinder(220, 1100, 24, bevel=40, uv_repeat=2))
        for x in (-240, 240):
            for y in (-240, 240):
                m.add(TRIM, mk.beam((x, y, -600), (x, y, 600), 30, bevel=4))
        for z in (-590, 590):
            for a, b in (((-240, -240), (240, -240)), ((-240, 240), (240, 240)), ((-240, -240), (-240, 240)),
                         ((240, -240), (240, 240))):
                m.add(TRIM, mk.beam((a[0], a[1], z), (b[0], b[1], z), 30, bevel=4))
    m.add(LAMP_WARM if not teal else LAMP_COOL, mk.box(20, 20, 20, bevel=4, centre=(0, 262, 580)))
    return m


def _ship(kind):
    """Container ships along z (bow at -z). Ship 00: a hull carrying stacks of containers, a
    bridge tower and engines; ship 01: a hauler with a long truss spine and container pods."""
    m = mk.XMesh("container_ship")
    deck = _mat("ship_deck", (1.0, 1.0, 1.0), (0.15, 0.15, 0.18), "course_box_rust.png")
    teal = _mat("ship_teal", (1.0, 1.0, 1.0), (0.15, 0.15, 0.18), "course_box_teal.png")
    glow = _mat("ship_engine", (0.1, 0.1, 0.1), (0.55, 0.75, 1.0))
    if kind == 0:
        m.add(HULL, mk.box(300, 120, 1450, bevel=20, centre=(0, -60, 50)))
        m.add(HULL, mk.lathe([(0, -800), (60, -760), (150, -700), (150, -620)], 16).transformed(
            mk.chain(mk.translate(0, -60, 0), mk.scale(1, 0.4, 1))))
        for i in range(5):
            z = -520 + i * 200
            m.add(deck if i % 2 else teal, mk.box(260, 90, 170, bevel=6, uv_scale=1 / 260, centre=(0, 45, z)))
        m.add(HULL_DARK, mk.box(240, 110, 140, bevel=14, centre=(0, 55, 600)))
        m.add(WINDOWS, mk.box(244, 20, 10, centre=(0, 80, 529)))
        for x in (-90, 90):
            m.add(HULL_DARK, mk.cylinder(50, 120, 16, bevel=8).transformed(mk.translate(x, -60, 820)))
            m.add(glow, mk.lathe([(0, 0), (40, 0)], 16).transformed(mk.translate(x, -60, 881)))
    else:
        m.add(TRIM, mk.truss((0, 0, -760), (0, 0, 700), 60, 12, 10, 5))
        for i in range(6):
            z = -600 + i * 210
            for y in (-1, 1):
                m.add(teal if (i + y) % 2 else deck, mk.box(220, 80, 180, bevel=6, uv_scale=1 / 220,
                                                            centre=(0, y * 75, z)))
        m.add(HULL, mk.box(180, 160, 200, bevel=24, centre=(0, 0, -820)))
        m.add(WINDOWS, mk.box(150, 30, 8, centre=(0, 30, -921)))
        m.add(HULL_DARK, mk.cylinder(80, 160, 18, bevel=12).transformed(mk.translate(0, 0, 790)))
        m.add(glow, mk.lathe([(0, 0), (66, 0)], 18).transformed(mk.translate(0, 0, 871)))
        m.add(LAMP_RED, mk.box(16, 16, 16, bevel=3, centre=(0, 90, -820)))
    return m


# The meshes, their files and the node scale each is shown at (normals are stored for it).
MESHES = [
    ("data/model/ring.x", _ring_gate, 1.0),        # the ring nodes renormalise their normals
    ("data/model/ring_far.x", lambda: _ring_gate(24, False), 1.0),  # the same gate seen from afar
    ("data/model/ring2.x", _marker, 20.0),
    ("data/model/ami01.x", _gantry, 25.0),
    ("data/model/stand02_0.x", _central_stand, 50.0),
    ("data/model/stand03_0.x", _grandstand, 25.0),
    ("data/model/rail00.x", lambda: _rail_x(0), 50.0),
    ("data/model/rail01.x", _rail_y, 50.0),
    ("data/model/rail02.x", lambda: _rail_x(2), 50.0),
    ("data/model/station00.x", _station00, 50.0),
    ("data/model/station01.x", _station01, 50.0),
    ("data/model/station02.x", _station02, 50.0),
    ("data/model/panel02e.x", lambda: _solar_array(True), 25.0),
    ("data/model/panel02be.x", lambda: _solar_array(False), 25.0),
    ("data/model/container00.x", lambda: _container(False), 25.0),
    ("data/model/container01.x", lambda: _container(True), 25.0),
    ("data/model/container_ship00.x", lambda: _ship(0), 25.0),
    ("data/model/container_ship01.x", lambda: _ship(1), 25.0),
]


@generator("course_meshes", [p for p, _, _ in MESHES] + ["data/model/%s" % t for t in TEXTURES]
           + ["data/model/ring_field.png"])
def make_course_meshes(out):
    for name, make in TEXTURES.items():
        out.save_png("data/model/%s" % name, tex.to_image(make()))
    out.save_png("data/model/ring_field.png", tex.to_image(tex.ring_field(rng("ring_field"))))
    for path, build, normal_scale in MESHES:
        out.save_text(path, build().write(normal_scale=normal_scale))
