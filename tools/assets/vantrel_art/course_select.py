"""The course select (race_sel_*): the panel, the thirteen course buttons of the scrolling strip,
the selection frame and the two scroll arrows. The course maps (race_sel_mapN) are drawn from
the ring layouts by the course tools, not here.

The panel (840 x 370) slides in to (92, 384); the strip, a 600 x 270 window at (230, 10) in it,
shows the buttons at x = 32 + 150 i; a button is 136 x 270. Names, unlock levels and prizes come
from the course table (gamedata)."""
import numpy as np

from . import draw, gamedata, palette, ui
from .registry import generator, rng

BOX_W, BOX_H = 840, 370
STRIP = (230, 10, 830, 280)
BTN_W, BTN_H = 136, 270
ARROW = 64
ALWAYS_OPEN_LEVEL = 3  # courses of this level or lower are open from the start (career/data/CourseTable.h)
COURSES = 13

OUTPUTS = (["data/gui/race_sel_box.png", "data/gui/race_sel_sel.png", "data/gui/race_sel_arrowL.png",
            "data/gui/race_sel_arrowR.png"] + ["data/gui/race_sel_%d_act.png" % i for i in range(COURSES)])


def box():
    lay = draw.layer(BOX_W, BOX_H)
    draw.over(lay, draw.panel(BOX_W, BOX_H, (1, 1, BOX_W - 1, BOX_H - 1), chamfer=14, fill_alpha=0.8,
                              edge_alpha=0.6, sheen=0.1))
    # The strip's window: a recessed track the buttons scroll along.
    draw.over(lay, ui.well(BOX_W, BOX_H, (STRIP[0] - 4, STRIP[1] - 4, STRIP[2] + 4, STRIP[3] + 4), radius=6,
                           alpha=0.6))
    ui.text(lay, "CHOOSE", ui.HEAD_FACE, 22, 24, 52, colour=palette.TAN_BRIGHT, tracking=3,
            glow=(palette.LAVENDER, 3.0))
    ui.text(lay, "A COURSE", ui.HEAD_FACE, 22, 24, 82, colour=palette.TAN_BRIGHT, tracking=3,
            glow=(palette.LAVENDER, 3.0))
    ui.rule(lay, 20, 200, 98, colour=palette.LAVENDER, alpha=0.7)
    y = ui.paragraph(lay, "Point at a course to see its map, click it to race.", ui.BODY_FACE, 13, 24, 124, 190,
                     18, colour=palette.TAN, max_lines=3)
    y = ui.paragraph(lay, "Faint courses are still locked: win a race on the level below to open them.",
                     ui.BODY_FACE, 13, 24, y + 10, 190, 18, colour=palette.TAN, max_lines=4)
    ui.paragraph(lay, "The arrows at the ends of the strip scroll it.", ui.BODY_FACE, 13, 24, y + 10, 190, 18,
                 colour=palette.LAVENDER, max_lines=2)
    ui.text(lay, "Three laps, thirteen rivals. First place wins the prize, second half, third a quarter.",
            ui.BODY_FACE, 12.5, STRIP[0], STRIP[3] + 30, colour=palette.MINT, room=BOX_W - STRIP[0] - 20)
    return lay


def constellation(lay, x0, y0, w, h, seed, colour):
    r = rng(seed)
    n = int(r.integers(5, 9))
    pts = []
    for k in range(n):
        pts.append((x0 + 10 + r.random() * (w - 20), y0 + 10 + r.random() * (h - 20)))
    # Order the stars along a loose path so that the lines do not tangle.
    pts.sort(key=lambda p: (p[0] - x0) * 0.8 + (p[1] - y0) * 0.4)
    H, W = lay.shape[:2]
    line = draw.polyline_mask(W, H, pts, [0.9] * len(pts))
    draw.over(lay, draw.solid(line, colour, 0.45))
    for x, y in pts:
        m = 1.5 + r.random() * 1.8
        dot = draw.fill(draw.disc_sdf(W, H, x, y, m))
        draw.add(lay, draw.solid(np.clip(draw.blur(dot, 3.0) * 2.5, 0, 1), colour, 0.9))
        draw.over(lay, draw.solid(dot, palette.WHITE))


def course_button(course):
    lay = draw.layer(BTN_W, BTN_H)
    practice = course.index == 0
    accent = palette.MINT if practice or course.level <= ALWAYS_OPEN_LEVEL else palette.LAVENDER
    draw.over(lay, draw.panel(BTN_W, BTN_H, (2, 2, BTN_W - 2, BTN_H - 2), chamfer=10, fill_colour=(0x0C, 0x14, 0x2E),
                              fill_alpha=0.92, edge_alpha=0.7, sheen=0.14))
    ui.header_bar(lay, 6, BTN_W - 6, 6, 30, colour=accent)
    ui.text(lay, "PRACTICE" if practice else "COURSE %d" % course.index, ui.NARROW_FACE, 12, BTN_W / 2, 23,
            colour=accent, align="center", tracking=1.5, shadow=0.3)
    # The sky of the course: its constellation over a faint ring gate.
    art = (8, 38, BTN_W - 8, 150)
    draw.over(lay, ui.well(BTN_W, BTN_H, art, radius=4, alpha=0.5, edge_alpha=0.15))
    gate = draw.ring_gate(BTN_W, BTN_H, BTN_W / 2, 96, 30, 44, angle=-8, thickness=3.5, glow=0.6, lights=8,
                          segments=16, membrane=0.08, colour=accent)
    draw.over(lay, gate * 0.55)
    constellation(lay, art[0], art[1], art[2] - art[0], art[3] - art[1], "course %d" % course.index, accent)

    name = course.name.upper() if not practice else "PRACTICE TRACK"
    size = ui.fit_size([name], ui.HEAD_FACE, BTN_W - 14, 15, 9, tracking=0.5)
    ui.text(lay, name, ui.HEAD_FACE, size, BTN_W / 2, 176, colour=palette.TAN_BRIGHT, align="center",
            tracking=0.5, glow=(accent, 2.5))
    ui.rule(lay, 20, BTN_W - 20, 186, colour=accent, alpha=0.6)
    if practice:
        lines = ["No prize", "Open from the start"]
        hint = "Try the craft and its parts."
    else:
        lines = ["Level %d" % course.level, "Prize %s cr" % ui.thousands(course.prize)]
        hint = ("Open from the start" if course.level <= ALWAYS_OPEN_LEVEL else
                "Opens after a win on a level %d course" % (course.level - 1))
    for k, line in enumerate(lines):
        ui.text(lay, line, ui.BOLD_FACE, 12, BTN_W / 2, 205 + 16 * k, colour=palette.TAN, align="center",
                supersample=1)
    ui.paragraph(lay, hint, ui.BODY_FACE, 10.5, BTN_W / 2, 246, BTN_W - 16, 13, colour=accent, align="center",
                 max_lines=2, shadow=0.4)
    return lay


def selection_frame():
    return ui.glow_frame(BTN_W, BTN_H, (3, 3, BTN_W - 3, BTN_H - 3), colour=palette.MINT, radius=6.0, chamfer=10)


def arrow(direction):
    lay = draw.layer(ARROW, ARROW)
    c = ARROW / 2.0
    disc = draw.disc_sdf(ARROW, ARROW, c, c, 24)
    draw.over(lay, draw.solid(np.clip(draw.blur(draw.fill(disc), 3.0), 0, 1), (0, 0, 0), 0.5))
    draw.over(lay, draw.solid(draw.fill(disc), palette.PANEL_HI, 0.85))
    draw.over(lay, draw.solid(draw.stroke(disc, 1.5), palette.EDGE, 0.9))
    head = ui.chevron(ARROW, ARROW, c + 2 * direction, c, 18, direction, width=3.5)
    draw.add(lay, draw.solid(np.clip(draw.blur(head, 2.0) * 1.5, 0, 1), palette.LAVENDER, 0.7))
    draw.over(lay, draw.solid(head, palette.WHITE))
    return lay


@generator("course_select", OUTPUTS)
def make_course_select(out):
    ui.save(out, "data/gui/race_sel_box.png", box(), rng("race_sel_box"))
    ui.save(out, "data/gui/race_sel_sel.png", selection_frame())
    ui.save(out, "data/gui/race_sel_arrowL.png", arrow(-1))
    ui.save(out, "data/gui/race_sel_arrowR.png", arrow(1))
    for course in gamedata.courses()[:COURSES]:
        ui.save(out, "data/gui/race_sel_%d_act.png" % course.index, course_button(course), rng("race_sel_act"))
