"""Race HUD pictures: the two instrument panels and their shared bezel, the pitch and yaw tapes,
the position and lap-time frame, the drive mode signs, the course titles, the banner backdrops,
the countdown, start and retire banners and the fourteen finishing places.

Geometry the race relies on (screen 1024 x 768):
- The instruments draw into 512 x 512 targets shown at the panels' origin, so the panels and the
  bezel are 512 x 512 too; only their top-left 352 x 352 is ever on screen, everything outside
  it stays transparent. The instrument's centre is (178, 180): the
  120 arc segments run at 150 + 2i degrees (y down) between radius ~80 and ~110, the thrust and
  brake lamp bands lie under the arc's opening. The attitude panel sits 2 px lower than its gauge,
  so its artwork is drawn 2 px higher; the bezel lies 3 px further left over the attitude gauge
  than over the speed gauge, so it is a symmetric ring with room to spare.
- The tapes are read 2 px per degree around row/column 467 - 2a; they reach 905 px.
- Course titles and backdrops are full width at (0, 184), 400 tall, centred on the screen's middle.
- Banners are 512 x 192 with their content in the top-left 400 x 160, centred on (200, 80): the
  start banner is scaled about that point.
- Place pictures are 240 x 200 at the screen centre.
"""
import functools
import math

import numpy as np
from PIL import Image, ImageDraw

from . import course_select, draw, gamedata, palette, typeface, ui
from .registry import AssetError, generator, rng

# ---------------------------------------------------------------------------------------------
# Instrument geometry (gauge render-target pixels)

DIAL = 512              # size of the gauge targets, panels and bezel
SHOWN = 352             # the part of them that reaches the screen
CX, CY = 178.0, 180.0   # instrument centre
ARC_INNER, ARC_OUTER = 80.0, 110.0
BAND = [(116, 231), (239, 231), (262, 250), (93, 250)]  # brake band over thrust band, one trapezoid
PITCH_WINDOW = (152, 100, 199, 260)
YAW_WINDOW = (96, 156, 256, 204)
READOUT = (110, 150, 246, 214)   # speed number "%3d" at (117, 152) in the 48-px OCR font
DISC_R = 150.0                   # dial face radius (its rim lies under the bezel)
BEZEL_IN, BEZEL_OUT = 143.0, 156.0
TAPE_LONG = 1024                 # tapes are read up to pixel 905
TAPE_CENTRE = 467                # tape pixel of 0 degrees; a degrees lie at 467 - 2a

BANNER_W, BANNER_H = 1024, 400   # course titles and backdrops at (0, H/2 - 200)
SIGN_W, SIGN_H = 512, 192        # countdown, start, retire: content 400 x 160 centred on (200, 80)
SIGN_BLOCK = (400, 160)
PLACE_W, PLACE_H = 240, 200
METER_W, METER_H = 294, 272      # time meter at (W - 294, 20)
MODE_W, MODE_H = 264, 74         # drive mode signs at (0, 0)

COURSE_TITLES = 13
PLACES = 14
LAPS = 3
RIVALS = 13

HEAD = ui.HEAD_FACE
NARROW = ui.NARROW_FACE

GOLD = ((0xFF, 0xEC, 0xB0), (0xE0, 0xA8, 0x4C))
SILVER = ((0xF4, 0xF6, 0xFF), (0xA0, 0xA8, 0xC4))
BRONZE = ((0xF8, 0xD0, 0xA8), (0xB8, 0x74, 0x48))
AMBER = (0xFF, 0xC0, 0x60)


# ---------------------------------------------------------------------------------------------
# Shapes

@functools.lru_cache(maxsize=8)
def polar(w, h, cx, cy):
    """(radius, angle in degrees from +x towards +y, 0..360) of every pixel centre (shared,
    read-only arrays)."""
    X, Y = draw.grid(w, h)
    dx, dy = X - cx, Y - cy
    r, ang = np.hypot(dx, dy), np.degrees(np.arctan2(dy, dx)) % 360.0
    r.flags.writeable = False
    ang.flags.writeable = False
    return r, ang


def arc_band_sdf(r, ang, r0, r1, a0, a1):
    """Signed distance (px, approximate) to the ring sector r0..r1 between the angles a0 < a1
    (degrees, the range may run past 360)."""
    a = np.where(ang < a0 - (360.0 - (a1 - a0)) / 2.0, ang + 360.0, ang)
    radial = np.maximum(r - r1, r0 - r)
    along = np.maximum(a0 - a, a - a1) * np.radians(1.0) * np.maximum(r, 1.0)
    return np.maximum(radial, along)


def segment_mask(w, h, p0, p1, width=1.0):
    """Anti-aliased mask of a straight line from p0 to p1 with round ends."""
    (x0, y0), (x1, y1) = p0, p1
    pad = width + 2
    bx0, by0 = int(max(0, min(x0, x1) - pad)), int(max(0, min(y0, y1) - pad))
    bx1, by1 = int(min(w, max(x0, x1) + pad + 1)), int(min(h, max(y0, y1) + pad + 1))
    out = np.zeros((h, w), dtype=np.float32)
    if bx0 >= bx1 or by0 >= by1:
        return out
    y, x = np.mgrid[by0:by1, bx0:bx1].astype(np.float32)
    x += 0.5
    y += 0.5
    dx, dy = x1 - x0, y1 - y0
    t = np.clip(((x - x0) * dx + (y - y0) * dy) / max(dx * dx + dy * dy, 1e-6), 0, 1)
    d = np.hypot(x - (x0 + t * dx), y - (y0 + t * dy))
    out[by0:by1, bx0:bx1] = np.clip(width / 2.0 + 0.5 - d, 0, 1)
    return out


def polygon_mask(w, h, points, supersample=4):
    """Anti-aliased coverage of a polygon, rasterised in its bounding box only."""
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    x0, y0 = max(0, int(min(xs)) - 1), max(0, int(min(ys)) - 1)
    x1, y1 = min(w, int(math.ceil(max(xs))) + 1), min(h, int(math.ceil(max(ys))) + 1)
    bw, bh = x1 - x0, y1 - y0
    img = Image.new("L", (bw * supersample, bh * supersample), 0)
    ImageDraw.Draw(img).polygon([((x - x0) * supersample, (y - y0) * supersample) for x, y in points], fill=255)
    a = np.asarray(img, dtype=np.float32) / 255.0
    out = np.zeros((h, w), dtype=np.float32)
    out[y0:y1, x0:x1] = a.reshape(bh, supersample, bw, supersample).mean(axis=(1, 3))
    return out


def grow(points, d):
    """A convex polygon (clockwise on screen) pushed outwards by d px."""
    pts = np.asarray(points, dtype=np.float64)
    n = len(pts)
    out = []
    for i in range(n):
        p_prev, p, p_next = pts[i - 1], pts[i], pts[(i + 1) % n]
        e0 = (p - p_prev) / np.linalg.norm(p - p_prev)
        e1 = (p_next - p) / np.linalg.norm(p_next - p)
        n0 = np.array([e0[1], -e0[0]])
        n1 = np.array([e1[1], -e1[0]])
        bis = n0 + n1
        bis /= np.linalg.norm(bis)
        out.append(tuple(p + bis * d / max(0.2, float(np.dot(bis, n0)))))
    return out


def tick_angle(fraction):
    """Angle (degrees) of the boundary before a fraction 0..1 of the 120 segments: the first
    segment lies at 150 degrees, the last at 388, 2 degrees apart."""
    return 149.0 + 240.0 * fraction


def on_arc(radius, angle, cx=CX, cy=CY):
    t = math.radians(angle)
    return cx + radius * math.cos(t), cy + radius * math.sin(t)


def clip_shown(lay):
    """Everything outside the on-screen 352 x 352 becomes transparent."""
    lay[SHOWN:, :] = 0
    lay[:, SHOWN:] = 0
    return lay


def ink_region(mask, margin):
    """Slices (rows, columns) around the ink of a mask, `margin` px wider on every side, so
    blurs and composites run on that box rather than the whole picture."""
    rows = np.nonzero(mask.max(axis=1) > 0)[0]
    cols = np.nonzero(mask.max(axis=0) > 0)[0]
    if len(rows) == 0:
        raise AssetError("text drew nothing")
    h, w = mask.shape
    m = int(math.ceil(margin))
    return (slice(max(0, rows[0] - m), min(h, rows[-1] + 1 + m)),
            slice(max(0, cols[0] - m), min(w, cols[-1] + 1 + m)))


def small_text(lay, words, size, x, y, colour, align="center", tracking=0.8, face=NARROW, alpha=1.0,
               shadow=0.5, glow=None):
    """A short crisp label, its capitals centred on y. Returns its coverage mask."""
    h, w = lay.shape[:2]
    mask = draw.text_at(w, h, words, face, size, x, y, align=align, valign="middle", tracking=tracking,
                        supersample=2)
    box = ink_region(mask, 3 * (glow or 0) + 2)
    sub, m = lay[box], mask[box]
    if shadow:
        draw.over(sub, draw.solid(np.roll(np.roll(m, 1, axis=0), 1, axis=1), (0, 0, 0), shadow * alpha))
    if glow:
        draw.add(sub, draw.solid(np.clip(draw.blur(m, glow) * 1.2, 0, 1), colour, 0.5 * alpha))
    draw.over(sub, draw.solid(m, colour, alpha))
    return mask


# ---------------------------------------------------------------------------------------------
# Instrument panels

def dial_base(cy, accent, title):
    """Dial face (a dark glass disc whose rim the bezel covers), a thin accent arc over the bezel
    carrying the instrument's name, the recessed groove the 120 segments light up in."""
    lay = draw.layer(DIAL, DIAL)
    sdf = draw.disc_sdf(DIAL, DIAL, CX, cy, DISC_R)
    inside = draw.fill(sdf)
    # Soft shadow around the dial so it lifts off the scene.
    shadow = draw.fill(draw.disc_sdf(DIAL, DIAL, CX, cy + 3, BEZEL_OUT + 2))
    draw.over(lay, draw.solid(np.clip(draw.blur(shadow, 5.0) * 1.1, 0, 1), (0, 0, 0), 0.5))
    r, ang = polar(DIAL, DIAL, CX, cy)
    # Face: a dark navy glass, a touch lighter towards the centre and the top.
    t = np.clip(r / DISC_R, 0, 1)
    base = np.array(palette.rgb((0x10, 0x18, 0x38)), np.float32)
    rim = np.array(palette.rgb((0x05, 0x08, 0x16)), np.float32)
    col = base + (rim - base) * (t ** 1.5)[..., None]
    _, Y = draw.grid(DIAL, DIAL)
    col = col + 0.05 * np.clip(1 - (Y - (cy - DISC_R)) / 220.0, 0, 1)[..., None]
    draw.over(lay, draw.shaded(inside, np.clip(col, 0, 1), 0.82))
    # Fine concentric lines on the face, like machined metal under the glass.
    lines = (0.5 + 0.5 * np.cos(r * 2 * np.pi / 3.0)) * draw.smoothstep(118, 126, r) * (r < DISC_R - 4)
    draw.over(lay, draw.solid(lines * inside, palette.EDGE, 0.035))
    # Accent arc just outside the bezel over the top, broken at the top for the instrument's name.
    label = draw.text_at(DIAL, DIAL, title, NARROW, 10.5, CX, cy - BEZEL_OUT - 6.0, align="center", valign="middle",
                         tracking=2.4, supersample=2)
    cols = np.nonzero(label.max(axis=0) > 0.02)[0]
    X, _ = draw.grid(DIAL, DIAL)
    gap = np.clip((np.abs(X - CX) - (cols[-1] + 1 - cols[0]) / 2.0 - 6.0) / 2.0, 0, 1)
    arc_mask = draw.fill(arc_band_sdf(r, ang, BEZEL_OUT + 5.0, BEZEL_OUT + 7.0, 212.0, 328.0)) * gap
    draw.add(lay, draw.solid(np.clip(draw.blur(arc_mask, 2.5) * 1.4, 0, 1), accent, 0.5))
    draw.over(lay, draw.solid(arc_mask, accent, 0.85))
    for a in (212.0, 328.0):
        ex, ey = on_arc(BEZEL_OUT + 6.0, a, cy=cy)
        dot = draw.fill(draw.disc_sdf(DIAL, DIAL, ex, ey, 2.6))
        draw.over(lay, draw.solid(dot, palette.mix(accent, palette.WHITE, 0.5)))
    draw.add(lay, draw.solid(np.clip(draw.blur(label, 2.0) * 1.2, 0, 1), accent, 0.45))
    draw.over(lay, draw.solid(label, palette.mix(accent, palette.WHITE, 0.35)))

    # The groove under the arc.
    groove = arc_band_sdf(r, ang, ARC_INNER - 5, ARC_OUTER + 4, 146.0, 392.0)
    draw.over(lay, draw.solid(draw.fill(groove), (0x01, 0x02, 0x08), 0.62))
    draw.over(lay, draw.solid(draw.stroke(groove, 1.0), accent, 0.30))
    # Inner guide circle over the arc's span.
    guide = arc_band_sdf(r, ang, ARC_INNER - 10, ARC_INNER - 9, 146.0, 392.0)
    draw.over(lay, draw.solid(draw.fill(guide), accent, 0.22))
    return lay


def scale_ticks(lay, cy, fractions, major, colour, r0=ARC_OUTER + 5, long=5.0, short=2.5):
    for f in fractions:
        a = tick_angle(f)
        big = any(abs(f - m) < 1e-6 for m in major)
        p0 = on_arc(r0, a, cy=cy)
        p1 = on_arc(r0 + (long if big else short), a, cy=cy)
        m = segment_mask(DIAL, DIAL, p0, p1, 1.6 if big else 1.0)
        draw.over(lay, draw.solid(m, colour, 0.9 if big else 0.55))


def scale_label(lay, cy, fraction, words, size, colour):
    """A scale number outside the tick marks: its box just clears radius 122.5 on the side
    facing the centre, so it neither touches the ticks nor slips under the bezel."""
    tm = typeface.text_mask(words, NARROW, size, tracking=0.4, supersample=2)
    x0, y0, x1, y1 = tm.ink_box()
    half_w, half_h = (x1 - x0) / 2.0, (y1 - y0) / 2.0
    a = math.radians(tick_angle(fraction))
    reach = abs(math.cos(a)) * half_w + abs(math.sin(a)) * half_h
    x, y = on_arc(ARC_OUTER + 12.5 + reach, tick_angle(fraction), cy=cy)
    mask = small_text(lay, words, size, x, y, colour, tracking=0.4)
    rr, _ = polar(DIAL, DIAL, CX, cy)
    if (mask > 0.05).any() and rr[mask > 0.05].max() > BEZEL_IN - 1:
        raise AssetError("scale label %r reaches under the bezel" % words)


def band_socket(lay):
    """The recessed trapezoid the brake and thrust lamp bands light up in."""
    pts = BAND
    well = polygon_mask(DIAL, DIAL, grow(pts, 3.0))
    draw.over(lay, draw.solid(well, (0x01, 0x02, 0x08), 0.7))
    edge = np.clip(well - polygon_mask(DIAL, DIAL, grow(pts, 2.0)), 0, 1)
    draw.over(lay, draw.solid(edge, palette.EDGE, 0.35))
    # The line between the two bands.
    split = segment_mask(DIAL, DIAL, (107, 240.5), (249, 240.5), 0.8)
    draw.over(lay, draw.solid(split, palette.EDGE, 0.18))


def speed_panel():
    lay = dial_base(CY, palette.LAVENDER, "PROPULSION")
    # Scale 0..800 (speed / 50): a label every 100, a tick every 50.
    fr = [k / 16.0 for k in range(17)]
    scale_ticks(lay, CY, fr, fr[::2], palette.EDGE)
    for k in range(9):
        scale_label(lay, CY, k / 8.0, str(100 * k), 10.0, palette.OLIVE)
    # Number readout.
    draw.over(lay, ui.well(DIAL, DIAL, READOUT, radius=8, alpha=0.65, edge_alpha=0.3))
    small_text(lay, "SPEED", 10, CX, 138, palette.LAVENDER, tracking=2.5)
    band_socket(lay)
    small_text(lay, "BRAKE", 8.5, CX, 222.5, palette.ROSE, tracking=1.6, shadow=0.3)
    small_text(lay, "THRUST", 8.5, CX, 259.5, palette.MINT, tracking=1.6, shadow=0.3)
    return clip_shown(lay)


def axis_panel():
    cy = CY - 2  # the attitude gauge lies 2 px higher than this panel
    lay = dial_base(cy, palette.MINT, "ATTITUDE")
    # Battery scale: quarters, with E and F at the ends.
    fr = [k / 8.0 for k in range(9)]
    scale_ticks(lay, cy, fr, fr[::2], palette.EDGE)
    for f, label, colour in ((0.0, "E", palette.ROSE), (1.0, "F", palette.MINT), (0.5, "1/2", palette.EDGE)):
        scale_label(lay, cy, f, label, 12 if len(label) == 1 else 10.5, colour)
    small_text(lay, "BATTERY", 9.5, CX, 274, palette.MINT, tracking=2.2)
    # Tape windows: a recessed cross whose centre the sight sits on.
    px0, py0, px1, py1 = PITCH_WINDOW
    yx0, yy0, yx1, yy1 = YAW_WINDOW
    shift = -2
    pitch = draw.box_sdf(DIAL, DIAL, (px0 - 2, py0 - 2 + shift, px1 + 2, py1 + 2 + shift), radius=4)
    yaw = draw.box_sdf(DIAL, DIAL, (yx0 - 2, yy0 - 2 + shift, yx1 + 2, yy1 + 2 + shift), radius=4)
    cross = np.minimum(pitch, yaw)
    draw.over(lay, draw.solid(draw.fill(cross), (0x01, 0x02, 0x08), 0.68))
    draw.over(lay, draw.solid(draw.stroke(cross, 1.0), palette.EDGE, 0.32))
    # The numbers beside the cross: the nose's attitude above the yaw window, the direction of
    # travel below it (labels kept inside radius 78, clear of the arc).
    small_text(lay, "NOSE", 7.5, 233, 126 + shift, palette.OLIVE, align="right", tracking=1.2, shadow=0.3)
    small_text(lay, "PATH", 7.5, 233, 246 + shift, palette.OLIVE, align="right", tracking=1.2, shadow=0.3)
    return clip_shown(lay)


def panel_front():
    """The bezel laid over both gauges: a metal ring with four screws and a faint glass glint.
    Clear inside radius 143 but for the glint (alpha under 0.1), so nothing the instrument draws
    is covered."""
    lay = draw.layer(DIAL, DIAL)
    r, ang = polar(DIAL, DIAL, CX, CY)
    ring = np.maximum(BEZEL_IN - r, r - BEZEL_OUT)
    mask = draw.fill(ring)
    # Metal: lit from the upper left, a bright crest along the ring's middle.
    X, Y = draw.grid(DIAL, DIAL)
    light = ((CX - X) * 0.6 + (CY - Y) * 0.8) / np.maximum(r, 1.0)  # -1..1 towards the light
    across = np.clip((r - BEZEL_IN) / (BEZEL_OUT - BEZEL_IN), 0, 1)
    crest = np.exp(-((across - 0.42) / 0.22) ** 2)
    steel = np.array(palette.rgb((0x2C, 0x33, 0x52)), np.float32)
    shine = np.array(palette.rgb((0xC8, 0xCE, 0xF0)), np.float32)
    k = np.clip(0.18 + 0.5 * crest * (0.55 + 0.45 * light), 0, 1)
    col = steel + (shine - steel) * k[..., None]
    col = col * (0.75 + 0.25 * (0.5 + 0.5 * light))[..., None]
    draw.over(lay, draw.solid(np.clip(draw.blur(mask, 2.5) * 1.2, 0, 1) * (r > BEZEL_OUT), (0, 0, 0), 0.55))
    draw.over(lay, draw.shaded(mask, np.clip(col, 0, 1), 0.96))
    draw.over(lay, draw.solid(draw.stroke(-(r - BEZEL_IN), 1.0), palette.EDGE, 0.65))
    draw.over(lay, draw.solid(draw.stroke(r - BEZEL_OUT, 1.0), (0x04, 0x06, 0x10), 0.8))
    # Screws at 45 degrees off the axes (symmetric, so the ring reads the same on both sides).
    for a in (225.0, 315.0, 45.0, 135.0):
        sx, sy = on_arc((BEZEL_IN + BEZEL_OUT) / 2.0, a)
        # Each screw is drawn in a small box around it.
        bx, by = int(sx) - 8, int(sy) - 8
        box = lay[by:by + 16, bx:bx + 16]
        lx, ly = sx - bx, sy - by
        head = draw.fill(draw.disc_sdf(16, 16, lx, ly, 3.6))
        draw.over(box, draw.solid(head, (0x12, 0x16, 0x28), 1.0))
        hi, _ = draw.bevel(head, 1.0)
        draw.add(box, draw.solid(hi * 0.9, palette.EDGE))
        slot = segment_mask(16, 16, (lx - 2.2, ly + 2.2), (lx + 2.2, ly - 2.2), 0.9)
        draw.over(box, draw.solid(slot, (0x02, 0x03, 0x08), 0.9))
    # Glass glint: a faint crescent in the upper left of the glass, clear of the centre.
    glint = draw.smoothstep(0.0, 1.0, -(ang - 235.0) ** 2 / 900.0 + 1.0) * \
        np.exp(-((r - 128.0) / 7.0) ** 2) * (r < BEZEL_IN)
    draw.add(lay, draw.solid(np.clip(glint, 0, 1), palette.WHITE, 0.10))
    return clip_shown(lay)


# ---------------------------------------------------------------------------------------------
# Tapes

def wrap_degrees(a):
    """-179..180, the way the instruments print angles."""
    a = int(a) % 360
    return a - 360 if a > 180 else a


def tape(vertical, colour):
    """The pitch tape (vertical, nose-up values on top) or the yaw tape (horizontal, larger
    values to the left): a mark every 5 degrees, a longer one every 10, numbers every 30, read
    2 px per degree around pixel 467 - 2a. Marks sit on both long edges, numbers in the middle
    lane (the sight crosses the middle of the window)."""
    across = 64
    # The instruments read the tapes from pixel 387 - 360 = 27 to 547 + 358 = 905.
    if TAPE_LONG < 906 or TAPE_CENTRE - 2 * 180 + 80 < 80:
        raise AssetError("the tapes must reach pixels 27..905")
    w, h = (across, TAPE_LONG) if vertical else (TAPE_LONG, across)
    lay = draw.layer(w, h)
    shown = 50  # the instruments read 50 px across (0..50)
    mid = shown / 2.0
    for a in range(-230, 231, 5):
        pos = TAPE_CENTRE - 2 * a
        if pos < -10 or pos > TAPE_LONG + 10:
            continue
        length = 9.0 if a % 10 == 0 else 5.0
        width = 1.4 if a % 30 == 0 else 1.0
        for edge, direction in ((1.0, 1.0), (shown - 1.0, -1.0)):
            p0 = (edge, pos + 0.5) if vertical else (pos + 0.5, edge)
            far = edge + direction * length
            p1 = (far, pos + 0.5) if vertical else (pos + 0.5, far)
            m = segment_mask(w, h, p0, p1, width)
            draw.over(lay, draw.solid(m, colour, 1.0 if a % 10 == 0 else 0.7))
        if a % 30 == 0:
            label = str(wrap_degrees(a))
            x, y = (mid, pos + 0.5) if vertical else (pos + 0.5, mid)
            small_text(lay, label, 10.5, x, y, palette.WHITE if a == 0 else colour, tracking=0.3, shadow=0)
    return lay


# ---------------------------------------------------------------------------------------------
# Position and lap-time frame, drive mode signs

PLACE_RECT = (780 - 730, 50 - 20, 1004 - 730, 130 - 20)   # the place text, relative to the meter
TIMES_TOP = 175 - 20                                      # first line of the times text
TIMES_PITCH = 34                                          # line height of the 20-px font
TIMES_INK = (4, 24)                                       # ink rows inside a line
TIMES_X = 784 - 730


def time_meter():
    w, h = METER_W, METER_H
    lay = draw.layer(w, h)
    rect = (3, 3, w - 3, h - 3)
    draw.over(lay, draw.panel(w, h, rect, chamfer=14, fill_alpha=0.66, edge_alpha=0.55, sheen=0.08))
    # Accent bar down the left edge.
    bar = draw.fill(draw.box_sdf(w, h, (8, 22, 10.5, h - 22), radius=1.2))
    draw.add(lay, draw.solid(np.clip(draw.blur(bar, 2.5) * 1.2, 0, 1), palette.LAVENDER, 0.5))
    draw.over(lay, draw.solid(bar, palette.LAVENDER, 0.9))
    # Position: header, and a well the place text (" 3/14") sits in.
    small_text(lay, "POSITION", 10.5, 24, 19, palette.LAVENDER, align="left", tracking=2.6)
    ui.rule(lay, 24, w - 18, 28, colour=palette.LAVENDER, alpha=0.45)
    px0, py0, px1, py1 = PLACE_RECT
    draw.over(lay, ui.well(w, h, (px0 - 10, py0 + 2, w - 14, py1 - 2), radius=5, alpha=0.45, edge_alpha=0.18))
    # Lap times: header and one labelled row per line of the times text.
    head_y = TIMES_TOP - 20
    small_text(lay, "LAP TIMES", 10.5, 24, head_y, palette.LAVENDER, align="left", tracking=2.6)
    ui.rule(lay, 24, w - 18, head_y + 9, colour=palette.LAVENDER, alpha=0.45)
    labels = ["LAP 1", "LAP 2", "FINISH"]
    for k, label in enumerate(labels):
        top = TIMES_TOP + TIMES_PITCH * k
        mid = top + (TIMES_INK[0] + TIMES_INK[1]) / 2.0
        row = (TIMES_X - 4, top + TIMES_INK[0] - 4, w - 14, top + TIMES_INK[1] + 4)
        draw.over(lay, ui.well(w, h, row, radius=4, alpha=0.35, edge_alpha=0.12))
        colour = palette.MINT if k == LAPS - 1 else palette.EDGE
        m = small_text(lay, label, 9.0, TIMES_X - 8, mid, colour, align="right", tracking=0.4, shadow=0.4)
        if np.nonzero(m.max(axis=0) > 0.05)[0][0] < 14:
            raise AssetError("time meter label %r runs into the accent bar" % label)
    bottom = TIMES_TOP + TIMES_PITCH * (LAPS - 1) + TIMES_INK[1] + 4
    if bottom > h - 8:
        raise AssetError("time meter too short for %d time lines" % LAPS)
    return lay


def drive_mode_sign(mode):
    """Mode 0 (picture 1): plain steering; mode 1 (picture 2): steering fires the engines too."""
    w, h = MODE_W, MODE_H
    lay = draw.layer(w, h)
    accent = palette.LAVENDER if mode == 0 else palette.MINT
    draw.over(lay, draw.panel(w, h, (3, 3, w - 3, h - 3), chamfer=10, fill_alpha=0.62, edge_alpha=0.5,
                              sheen=0.08))
    ui.header_bar(lay, 6, w - 6, 6, 22, colour=accent)
    small_text(lay, "DRIVE MODE", 9.5, 14, 14.5, accent, align="left", tracking=2.4, shadow=0.3)
    word = "MANUAL" if mode == 0 else "ASSISTED"
    ui.text(lay, word, HEAD, 21, 14, 48, colour=palette.PALE, tracking=2.2, glow=(accent, 2.5))
    hint = "Engines fire on their own keys" if mode == 0 else "Steering fires the engines too"
    small_text(lay, hint, 9.5, 14, 63, palette.EDGE, align="left", tracking=0.4, face=ui.BOLD_FACE, alpha=0.85,
               shadow=0.4)
    # A small lamp at the right: lit in the mode's colour.
    lamp = draw.disc_sdf(w, h, w - 24, 42, 6.0)
    draw.add(lay, draw.solid(np.clip(draw.blur(draw.fill(lamp), 4.0) * 2.0, 0, 1), accent, 0.7))
    draw.over(lay, draw.solid(draw.fill(lamp), palette.mix(accent, palette.WHITE, 0.45)))
    draw.over(lay, draw.solid(draw.stroke(lamp, 1.0), palette.EDGE, 0.6))
    return lay


# ---------------------------------------------------------------------------------------------
# Full-width banners

BAND_TOP, BAND_BOTTOM = 96, 304   # the backdrop band (screen y 280..488) under every centre banner


def band_layer(top, bottom, alpha=0.74, colour=(0x05, 0x09, 0x1A), edge_colour=palette.EDGE, edge_alpha=0.7,
               side_fade=0.38):
    """A dark translucent band across the screen, strongest in the middle, with thin light edge
    lines that fade out toward the screen's sides."""
    w, h = BANNER_W, BANNER_H
    X, Y = draw.grid(w, h)
    xs = np.abs(X - w / 2.0) / (w / 2.0)
    across = side_fade + (1 - side_fade) * (1 - draw.smoothstep(0.25, 1.0, xs))
    vert = draw.smoothstep(top - 6, top + 6, Y) * (1 - draw.smoothstep(bottom - 6, bottom + 6, Y))
    lay = draw.layer(w, h)
    t = np.clip((Y - top) / max(1.0, bottom - top), 0, 1)
    base = np.array(palette.rgb(colour), np.float32)
    col = base + 0.05 * (1 - t)[..., None] ** 2
    draw.over(lay, draw.shaded(vert * across, np.clip(col, 0, 1), alpha))
    line_fade = 1 - draw.smoothstep(0.05, 0.95, xs)
    for y in (top, bottom):
        line = np.exp(-((Y - y) / 0.7) ** 2) * line_fade
        glow = np.exp(-np.abs(Y - y) / 3.0) * line_fade
        draw.add(lay, draw.solid(np.clip(glow * 0.35, 0, 1), palette.LAVENDER))
        draw.over(lay, draw.solid(np.clip(line, 0, 1), edge_colour, edge_alpha))
    return lay


def luminous_word(lay, words, face, size, x, y, top, bottom, glow, tracking=0.0, stretch=1.0, shear=0.0,
                  align="center", valign="baseline", wide_glow=18.0, strength=1.0):
    """Large display text drawn onto lay: white at the top turning to `bottom` colour, a tight and
    a wide halo. Returns its coverage mask (whole picture)."""
    h, w = lay.shape[:2]
    mask = draw.text_at(w, h, words, face, size, x, y, align=align, valign=valign, tracking=tracking,
                        stretch=stretch, shear=shear, supersample=3)
    box = ink_region(mask, 3 * wide_glow)
    sub, m = lay[box], mask[box]
    rows = np.nonzero(m.max(axis=1) > 0.05)[0]
    r0, r1 = rows[0], rows[-1] + 1
    t = np.clip((np.arange(m.shape[0], dtype=np.float32)[:, None] + 0.5 - r0) / max(1.0, r1 - r0), 0, 1)
    c0 = np.array(palette.rgb(top), np.float32)
    c1 = np.array(palette.rgb(bottom), np.float32)
    col = c0 + (c1 - c0) * np.broadcast_to(draw.smoothstep(0.15, 0.95, t), m.shape)[..., None]
    draw.add(sub, draw.solid(np.clip(draw.blur(m, wide_glow) * 1.1 * strength, 0, 1), glow, 0.8))
    draw.add(sub, draw.solid(np.clip(draw.blur(m, wide_glow / 4.0) * 1.0 * strength, 0, 1), glow, 0.9))
    rim = np.clip(draw.blur(m, 1.0) * 1.6, 0, 1)
    draw.over(sub, draw.solid(rim, (0x06, 0x08, 0x18), 0.55))
    draw.over(sub, draw.shaded(m, col))
    return mask


def check_inside(mask, box, what):
    """Raises when the ink of `mask` leaves box = (x0, y0, x1, y1)."""
    rows = np.nonzero(mask.max(axis=1) > 0.02)[0]
    cols = np.nonzero(mask.max(axis=0) > 0.02)[0]
    if len(rows) == 0:
        raise AssetError("%s: nothing drawn" % what)
    x0, y0, x1, y1 = box
    if cols[0] < x0 or cols[-1] + 1 > x1 or rows[0] < y0 or rows[-1] + 1 > y1:
        raise AssetError("%s: ink (%d,%d)-(%d,%d) leaves (%d,%d)-(%d,%d)" %
                         ((what, cols[0], rows[0], cols[-1] + 1, rows[-1] + 1) + tuple(box)))


@functools.lru_cache(maxsize=None)
def title_band():
    return band_layer(118, 282, alpha=0.72)


def course_title(course):
    w = BANNER_W
    practice = course.index == 0
    accent = palette.MINT if practice else palette.LAVENDER
    full = title_band().copy()
    # Everything but the band lies in rows 100..300: draw there only (y below is within it).
    top = 100
    lay = full[top:top + 200]
    # The course's constellation, faint behind the name (the same figure as on its course
    # button), drawn at half size in a box around it, doubled and pasted.
    margin = 6
    sky = draw.layer(250 + 2 * margin, 88 + 2 * margin)
    course_select.constellation(sky, margin, margin, 250, 88, "course %d" % course.index, accent)
    big = np.stack([np.asarray(Image.fromarray(sky[..., c], "F").resize((sky.shape[1] * 2, sky.shape[0] * 2),
                                                                       Image.BICUBIC)) for c in range(4)], axis=-1)
    draw.over(lay, np.clip(big, 0, 1) * 0.30, 262 - 2 * margin, 112 - 2 * margin - top)
    header = "FREE PRACTICE" if practice else "COURSE %d" % course.index
    small_text(lay, header, 16, w / 2.0, 146 - top, accent, tracking=7, face=HEAD, glow=3.0)
    name = course.name.upper()
    size = ui.fit_size([name], HEAD, 900, 76, 40, tracking=8)
    mask = luminous_word(lay, name, HEAD, size, w / 2.0, 226 - top, palette.WHITE,
                         palette.mix(palette.PALE, accent, 0.6), accent, tracking=8, stretch=1.08, shear=0.12)
    check_inside(mask, (40, 160 - top, w - 40, 244 - top), "title " + name)
    ui.rule(lay, 300, w - 300, 248 - top, colour=accent, alpha=0.8)
    if practice:
        info = "%d LAPS  \u00b7  %d RIVALS  \u00b7  NO PRIZE, JUST PRACTICE" % (LAPS, RIVALS)
    else:
        info = "%d LAPS  \u00b7  %d RIVALS  \u00b7  FIRST PRIZE %s CR" % (LAPS, RIVALS, ui.thousands(course.prize))
    small_text(lay, info, 14, w / 2.0, 267 - top, palette.PALE, tracking=2.4, face=ui.BOLD_FACE, shadow=0.6)
    return full


def banner_backdrop():
    return band_layer(BAND_TOP, BAND_BOTTOM, alpha=0.72, side_fade=0.22)


def finish_backdrop():
    """Shown with the place picture after a finish: chequered edges on the band, light fanning
    out from the middle, and FINISH beside the place."""
    w, h = BANNER_W, BANNER_H
    lay = draw.layer(w, h)
    X, Y = draw.grid(w, h)
    xs = np.abs(X - w / 2.0) / (w / 2.0)
    # Light fanning out from the centre, inside the band.
    ang = np.arctan2(Y - h / 2.0, X - w / 2.0)
    rays = (0.5 + 0.5 * np.cos(ang * 18.0)) ** 3
    inside = draw.smoothstep(BAND_TOP, BAND_TOP + 30, Y) * (1 - draw.smoothstep(BAND_BOTTOM - 30, BAND_BOTTOM, Y))
    fan = rays * np.exp(-np.hypot((X - w / 2.0) / 380.0, (Y - h / 2.0) / 180.0) ** 2) * inside
    draw.add(lay, draw.solid(np.clip(fan * 0.22, 0, 1), palette.MINT))
    # Chequered strips along the band's edges, fading out to the sides.
    sq = 8
    fade = 1 - draw.smoothstep(0.08, 0.40, xs)
    for y0 in (BAND_TOP - 2 * sq - 3, BAND_BOTTOM + 4):
        strip = ((Y >= y0) & (Y < y0 + 2 * sq)).astype(np.float32)
        cell = ((np.floor(X / sq) + np.floor((Y - y0) / sq)) % 2).astype(np.float32)
        white = strip * cell * fade
        dark = strip * (1 - cell) * fade
        draw.over(lay, draw.solid(dark, (0x04, 0x06, 0x12), 0.75))
        draw.over(lay, draw.solid(white, palette.PALE, 0.85))
    # FINISH at the left of the place picture, a short line at its right.
    mask = luminous_word(lay, "FINISH", HEAD, 50, 200, h / 2.0, palette.WHITE, palette.MINT, palette.MINT,
                         tracking=6, shear=0.12, valign="middle", wide_glow=14.0)
    check_inside(mask, (10, BAND_TOP + 10, 380, BAND_BOTTOM - 10), "FINISH")
    small_text(lay, "RACE COMPLETE", 17, 826, h / 2.0 - 12, palette.PALE, tracking=4, face=HEAD, glow=3.0)
    small_text(lay, "%d LAPS FLOWN" % LAPS, 13, 826, h / 2.0 + 16, palette.MINT, tracking=3.5, face=ui.BOLD_FACE)
    return lay


def lamps(lay, cx, cy, colour, count=3, spacing=34, radius=8.0):
    """A row of lit signal lamps."""
    h, w = lay.shape[:2]
    for k in range(count):
        x = cx + (k - (count - 1) / 2.0) * spacing
        sdf = draw.disc_sdf(w, h, x, cy, radius)
        lit = draw.fill(sdf)
        draw.add(lay, draw.solid(np.clip(draw.blur(lit, 6.0) * 2.2, 0, 1), colour, 0.8))
        draw.over(lay, draw.solid(lit, palette.mix(colour, palette.WHITE, 0.55)))
        core = draw.fill(draw.disc_sdf(w, h, x - 2, cy - 2, radius * 0.4))
        draw.over(lay, draw.solid(np.clip(draw.blur(core, 1.5), 0, 1), palette.WHITE, 0.8))
        draw.over(lay, draw.solid(draw.stroke(sdf, 1.5, inset=-1.5), (0x10, 0x12, 0x22), 0.9))


def sign(words, colour, lamp_colour, subtitle, size, subtitle_colour=palette.PALE):
    """A banner centred on (200, 80) inside its 400 x 160 block; the rest of 512 x 192 stays clear."""
    w, h = SIGN_W, SIGN_H
    bw, bh = SIGN_BLOCK
    lay = draw.layer(w, h)
    cx = bw / 2.0
    if lamp_colour:
        lamps(lay, cx, 24, lamp_colour)
    mask = luminous_word(lay, words, HEAD, size, cx, 92 if lamp_colour else 80, palette.WHITE, colour, colour,
                         tracking=6, shear=0.12, valign="middle", wide_glow=12.0)
    check_inside(mask, (8, 40 if lamp_colour else 8, bw - 8, 124 if subtitle else 152), words)
    if subtitle:
        small_text(lay, subtitle, 13, cx, 142, subtitle_colour, tracking=3.2, face=ui.BOLD_FACE, shadow=0.7)
    # Nothing outside the 400 x 160 block, so the picture's centre is the block's centre.
    lay[bh:, :] = 0
    lay[:, bw:] = 0
    return lay


def countdown_banner():
    return sign("READY", palette.mix(AMBER, palette.WHITE, 0.25), AMBER, "WAIT FOR THE START SIGNAL", 64)


def start_banner():
    return sign("GO!", palette.MINT, palette.MINT, None, 96)


def retire_banner():
    return sign("RETIRED", palette.ROSE, None, "YOU HAVE LEFT THE RACE", 58, subtitle_colour=palette.ROSE)


def ordinal(n):
    if n % 100 in (11, 12, 13):
        return "th"
    return {1: "st", 2: "nd", 3: "rd"}.get(n % 10, "th")


def place_picture(n):
    w, h = PLACE_W, PLACE_H
    lay = draw.layer(w, h)
    top, bottom = {1: GOLD, 2: SILVER, 3: BRONZE}.get(n, (palette.WHITE, palette.mix(palette.PALE, palette.LAVENDER, 0.5)))
    glow = palette.mix(bottom, palette.LAVENDER, 0.3)
    # A soft dark halo keeps the number readable over the finish fan.
    X, Y = draw.grid(w, h)
    halo = np.exp(-(((X - w / 2.0) / 105.0) ** 2 + ((Y - h / 2.0) / 88.0) ** 2) ** 1.5)
    draw.over(lay, draw.solid(halo, (0x03, 0x05, 0x10), 0.55))
    digits = str(n)
    suffix = ordinal(n)
    dsize, ssize = 112, 44
    dmask = typeface.text_mask(digits, HEAD, dsize, supersample=3)
    smask = typeface.text_mask(suffix, HEAD, ssize, supersample=3)
    dx0, dy0, dx1, dy1 = dmask.ink_box()
    sx0, sy0, sx1, sy1 = smask.ink_box()
    gap = 4
    total = (dx1 - dx0) + gap + (sx1 - sx0)
    left = (w - total) / 2.0
    base = 128
    word = draw.layer(w, h)
    both = draw.place(dmask.a, w, h, int(round(left - dx0)), int(round(base - dmask.baseline)))
    # The suffix sits raised, its top level with the digits' top.
    digit_top = base - dmask.baseline + dy0
    s_y = int(round(digit_top - sy0 + 4))
    both = np.maximum(both, draw.place(smask.a, w, h, int(round(left + (dx1 - dx0) + gap - sx0)), s_y))
    check_inside(both, (6, 4, w - 6, 150), "place %d" % n)
    rows = np.nonzero(both.max(axis=1) > 0.05)[0]
    t = np.clip((Y - rows[0]) / max(1.0, rows[-1] - rows[0]), 0, 1)
    c0 = np.array(palette.rgb(top), np.float32)
    c1 = np.array(palette.rgb(bottom), np.float32)
    col = c0 + (c1 - c0) * draw.smoothstep(0.1, 1.0, t)[..., None]
    draw.add(word, draw.solid(np.clip(draw.blur(both, 12.0) * 1.0, 0, 1), glow, 0.7))
    draw.add(word, draw.solid(np.clip(draw.blur(both, 3.0) * 0.9, 0, 1), glow, 0.8))
    draw.over(word, draw.solid(np.clip(draw.blur(both, 1.0) * 1.6, 0, 1), (0x06, 0x08, 0x18), 0.5))
    draw.over(word, draw.shaded(both, col))
    draw.over(lay, word)
    ui.rule(lay, 40, w - 40, 148, colour=bottom, alpha=0.8)
    small_text(lay, "PLACE", 19, w / 2.0, 170, palette.PALE, tracking=8, face=HEAD, glow=2.5)
    return lay


# ---------------------------------------------------------------------------------------------
# Generator

PANEL_FILES = ["data/gui/race_speed_panel.png", "data/gui/race_axis_panel.png", "data/gui/race_panel_front.png",
               "data/gui/axis_pitch.png", "data/gui/axis_yaw.png", "data/gui/time_meter.png",
               "data/gui/drive_mode_1.png", "data/gui/drive_mode_2.png"]
BANNER_FILES = (["data/gui/race_op_%d.png" % i for i in range(COURSE_TITLES)] +
                ["data/gui/race_rd_back1.png", "data/gui/race_rd_back2.png"] +
                ["data/gui/race_rd_%d.png" % i for i in (1, 2, 3)] +
                ["data/gui/race_od_%d.png" % n for n in range(1, PLACES + 1)])


def _save(out, rel, lay, seed=None):
    out.save_png(rel, draw.to_image(lay, rng=rng(seed) if seed else None))


@generator("hud_instruments", PANEL_FILES)
def make_instruments(out):
    _save(out, "data/gui/race_speed_panel.png", speed_panel(), "race_speed_panel")
    _save(out, "data/gui/race_axis_panel.png", axis_panel(), "race_axis_panel")
    _save(out, "data/gui/race_panel_front.png", panel_front())
    _save(out, "data/gui/axis_pitch.png", tape(True, palette.LAVENDER))
    _save(out, "data/gui/axis_yaw.png", tape(False, palette.ROSE))
    _save(out, "data/gui/time_meter.png", time_meter(), "time_meter")
    for mode in (0, 1):
        _save(out, "data/gui/drive_mode_%d.png" % (mode + 1), drive_mode_sign(mode), "drive_mode")


@generator("hud_banners", BANNER_FILES)
def make_banners(out):
    courses = gamedata.courses()
    for course in courses[:COURSE_TITLES]:
        _save(out, "data/gui/race_op_%d.png" % course.index, course_title(course), "race_op")
    _save(out, "data/gui/race_rd_back1.png", banner_backdrop(), "race_rd_back")
    _save(out, "data/gui/race_rd_back2.png", finish_backdrop(), "race_rd_back")
    _save(out, "data/gui/race_rd_1.png", countdown_banner())
    _save(out, "data/gui/race_rd_2.png", start_banner())
    _save(out, "data/gui/race_rd_3.png", retire_banner())
    for n in range(1, PLACES + 1):
        _save(out, "data/gui/race_od_%d.png" % n, place_picture(n))
