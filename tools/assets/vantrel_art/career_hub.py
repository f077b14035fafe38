"""The career hub (game_*, racing_career): the menu panel and its five buttons, the message bar
with the eleven help messages, the money and craft panels, and the career record panel.

The hub prints its numbers as engine texts over these panels, so the panels carry the labels
and column heads at the places the texts land: the craft statistics in the bitmap font from
(128, 44), 14 px a line; money and record in font-arial-b-10 (16 px lines); the record's rows
32 px apart from y 98, counts from x 128, win ratio and best time from x 264."""
import numpy as np

from . import draw, fonts, gamedata, palette, ui
from .registry import generator, rng

W = 1024

MENU_W, MENU_H = 204, 290
BUTTONS = ["CRAFT SET-UP", "RACE", "LOAD CAREER", "SAVE CAREER", "TITLE SCREEN"]
BUTTON_W, BUTTON_H = 180, 40

BAR_W, BAR_H = 1024, 165
TEXT_ROOM = 500  # messages keep left of the shop's item list (x 562 on screen)

# (title, explanation, how-to line or None)
MESSAGES = [
    ("CRAFT SET-UP", "Buy new parts and fit them to your shuttle. Lighter, stronger parts make a faster craft.",
     None),
    ("RACE", "Choose a course and race thirteen rivals over three laps. The first three places win prize "
             "credits, and a win opens new courses.", None),
    ("LOAD CAREER", "Go on with a career saved in one of the ten slots. It replaces the career you are "
                    "playing now.", None),
    ("SAVE CAREER", "Keep this career in one of the ten save slots, to come back to it later.", None),
    ("TITLE SCREEN", "Leave this career and return to the title screen. Save it first: a career that is not "
                     "saved is lost.", None),
    ("HULL", "The frame of the craft. A lighter hull leaves more of every engine's push for speed.", True),
    ("THRUSTERS", "The steering jets. Better thrusters turn the craft faster and settle it sooner.", True),
    ("BATTERY", "Stores the energy both engines burn. More capacity burns longer, but weighs more.", True),
    ("MAIN ENGINE", "Pushes the craft forward. More thrust accelerates harder and drains the battery faster.",
     True),
    ("SIDE ENGINES", "The brake engines: they slow the craft before the tight gates. More thrust stops sooner.",
     True),
    ("BACK", "Close the craft set-up and return to the career menu.", None),
]
HOW_TO = "Click a part in the list to fit it. A part with a price tag is bought first."

MONEY_W, MONEY_H = 204, 58
SHIP_W, SHIP_H = 204, 172
STAT_LABELS = ["Total mass (kg)", "Engine thrust / weight", "Brake thrust / weight", "Turn rate (deg / step)",
               "Engine burn time (s)", "Both engines time (s)"]

CAREER_W, CAREER_H = 445, 562
ROW_TOP, ROW_PITCH = 98, 32
COUNTS_X, RATIO_X = 128, 264

OUTPUTS = (["data/gui/game_menu.png"] +
           ["data/gui/game_mb_%d%s.png" % (i + 1, on) for i in range(len(BUTTONS)) for on in ("", "on")] +
           ["data/gui/game_msg.png"] + ["data/gui/game_msg_%d.png" % (i + 1) for i in range(len(MESSAGES))] +
           ["data/gui/game_money.png", "data/gui/game_ship.png", "data/gui/racing_career.png"])


def record_font():
    """Advances and baseline of font-arial-b-10, as the engine lays its text out."""
    glyphs, baseline = fonts.rasterise("arial-bold", 12, pad_top=1, pad_bottom=1)
    return {g.ch: g.advance for g in glyphs}, baseline


def skin_font():
    glyphs, baseline = fonts.rasterise("narrow-bold", 12, supersample=4, stroke=0.3, pad_top=1, pad_bottom=0)
    return {g.ch: g.advance for g in glyphs}, baseline, glyphs[0].a.shape[0]


def span(advances, text, first, last):
    """Pixel columns of text[first:last] when `text` starts at 0."""
    x0 = sum(advances[c] for c in text[:first])
    return x0, x0 + sum(advances[c] for c in text[first:last])


def menu_panel():
    lay = draw.layer(MENU_W, MENU_H)
    draw.over(lay, draw.panel(MENU_W, MENU_H, (1, 1, MENU_W - 1, MENU_H - 1), chamfer=10, fill_alpha=0.74,
                              edge_alpha=0.55))
    ui.header_bar(lay, 6, MENU_W - 6, 6, 44)
    ui.text(lay, "CAREER", ui.HEAD_FACE, 17, MENU_W / 2, 32, colour=palette.TAN_BRIGHT, align="center",
            tracking=3, glow=(palette.LAVENDER, 3.0))
    return lay


def message_bar():
    lay = draw.layer(BAR_W, BAR_H)
    X, Y = draw.grid(BAR_W, BAR_H)
    t = np.clip(Y / BAR_H, 0, 1)
    body = draw.solid(np.ones((BAR_H, BAR_W), np.float32), palette.PANEL, 0.78)
    body[..., :3] += (0.08 * (1 - t) ** 2)[..., None] * body[..., 3:4]
    draw.over(lay, body)
    ui.rule(lay, 0, BAR_W, 1.5, colour=palette.EDGE, alpha=0.7, fade=False)
    glow = np.exp(-Y / 10.0) * 0.25
    draw.add(lay, draw.solid(np.clip(glow, 0, 1), palette.LAVENDER))
    return lay


def message(title, explanation, how_to):
    lay = draw.layer(BAR_W, BAR_H)
    # An info mark at the left of the title.
    mark = draw.fill(draw.disc_sdf(BAR_W, BAR_H, 22, 34, 9)) - draw.fill(draw.disc_sdf(BAR_W, BAR_H, 22, 34, 7.5))
    draw.over(lay, draw.solid(np.clip(mark, 0, 1), palette.LAVENDER, 0.9))
    ui.text(lay, "i", ui.HEAD_FACE, 12, 22, 34, colour=palette.LAVENDER, align="center", valign="middle",
            shadow=0)
    ui.text(lay, title, ui.HEAD_FACE, 17, 42, 40, colour=palette.TAN_BRIGHT, tracking=1.5,
            glow=(palette.LAVENDER, 2.5))
    y = ui.paragraph(lay, explanation, ui.BODY_FACE, 15, 42, 68, TEXT_ROOM, 21, colour=palette.TAN, max_lines=2)
    if how_to:
        ui.text(lay, HOW_TO, ui.BODY_FACE, 14, 42, y + 6, colour=palette.MINT, room=TEXT_ROOM)
    return lay


def money_panel():
    lay = draw.layer(MONEY_W, MONEY_H)
    draw.over(lay, draw.panel(MONEY_W, MONEY_H, (1, 1, MONEY_W - 1, MONEY_H - 1), chamfer=8, fill_alpha=0.74,
                              edge_alpha=0.55))
    _, baseline = record_font()
    base = 26 + baseline
    draw.over(lay, ui.well(MONEY_W, MONEY_H, (94, 20, 170, 51)))
    ui.text(lay, "CREDITS", ui.HEAD_FACE, 12, 14, base, colour=palette.TAN_BRIGHT, tracking=1.5)
    ui.text(lay, "cr", ui.BOLD_FACE, 12, 176, base, colour=palette.OLIVE)
    return lay


def ship_panel():
    lay = draw.layer(SHIP_W, SHIP_H)
    draw.over(lay, draw.panel(SHIP_W, SHIP_H, (1, 1, SHIP_W - 1, SHIP_H - 1), chamfer=8, fill_alpha=0.74,
                              edge_alpha=0.55))
    ui.text(lay, "YOUR CRAFT", ui.HEAD_FACE, 12, 14, 25, colour=palette.TAN_BRIGHT, tracking=1.5)
    ui.rule(lay, 10, SHIP_W - 10, 33, alpha=0.4)
    _, baseline, line = skin_font()
    for k, label in enumerate(STAT_LABELS):
        top = 44 + line * k
        if k % 2 == 0:
            draw.over(lay, draw.solid(draw.fill(draw.box_sdf(SHIP_W, SHIP_H, (6, top - 1, SHIP_W - 6, top + line - 1),
                                                             radius=2)), palette.LAVENDER, 0.07))
        ui.text(lay, label, ui.NARROW_FACE, 10.5, 12, top + baseline, colour=palette.TAN, room=112, shadow=0.4)
    ui.paragraph(lay, "Fit better parts in the craft set-up.", ui.BODY_FACE, 10.5, SHIP_W / 2, 150, SHIP_W - 20,
                 13, colour=palette.LAVENDER, align="center", max_lines=1, shadow=0.4)
    return lay


def career_panel():
    lay = draw.layer(CAREER_W, CAREER_H)
    draw.over(lay, draw.panel(CAREER_W, CAREER_H, (1, 1, CAREER_W - 1, CAREER_H - 1), chamfer=12, fill_alpha=0.76,
                              edge_alpha=0.55))
    ui.header_bar(lay, 6, CAREER_W - 6, 6, 44)
    ui.text(lay, "CAREER RECORD", ui.HEAD_FACE, 17, CAREER_W / 2, 32, colour=palette.TAN_BRIGHT, align="center",
            tracking=3, glow=(palette.LAVENDER, 3.0))

    advances, baseline = record_font()
    counts = "  %2d     %2d     %2d     %2d" % (0, 0, 0, 0)
    ratio = "%0.3f        %s" % (0.0, "--:--.---")
    heads_y = 80
    ui.text(lay, "COURSE", ui.NARROW_FACE, 11, 14, heads_y, colour=palette.LAVENDER, tracking=1)
    # Heads centred over the columns the engine prints; each keeps clear of its neighbours.
    heads = [(h, COUNTS_X, counts, first) for h, first in zip(["1ST", "2ND", "3RD", "OTHER"], (2, 9, 16, 23))]
    heads += [("WIN RATE", RATIO_X, ratio, 0), ("BEST TIME", RATIO_X, ratio, len(ratio) - 9)]
    for head, origin, line, first in heads:
        x0, x1 = span(advances, line, first, first + (9 if head == "BEST TIME" else 5 if head == "WIN RATE" else 2))
        ui.text(lay, head, ui.NARROW_FACE, 10, origin + (x0 + x1) / 2.0, heads_y, colour=palette.LAVENDER,
                align="center", room=29 if origin == COUNTS_X else 60)
    ui.rule(lay, 10, CAREER_W - 10, 88, alpha=0.45, fade=False)

    names = [c.name.upper() for c in gamedata.courses()[1:13]] + ["PRACTICE", "TOTAL (1-12)"]
    for r, name in enumerate(names):
        top = ROW_TOP + ROW_PITCH * r
        band = (6, top - 8, CAREER_W - 6, top + 24)
        if r == 13:
            draw.over(lay, draw.solid(draw.fill(draw.box_sdf(CAREER_W, CAREER_H, band, radius=3)), palette.LAVENDER,
                                      0.16))
        elif r % 2 == 0:
            draw.over(lay, draw.solid(draw.fill(draw.box_sdf(CAREER_W, CAREER_H, band, radius=3)), palette.LAVENDER,
                                      0.06))
        if r == 12:
            ui.rule(lay, 10, CAREER_W - 10, top - 8, alpha=0.35, fade=False)
        colour = palette.TAN_BRIGHT if r == 13 else palette.TAN
        ui.text(lay, name, ui.NARROW_FACE, 12.5, 14, top + baseline, colour=colour, tracking=0.6, room=COUNTS_X - 18)
    return lay


@generator("career_hub", OUTPUTS)
def make_career_hub(out):
    ui.save(out, "data/gui/game_menu.png", menu_panel(), rng("game_menu"))
    size = ui.fit_size(BUTTONS, "arial-bold", BUTTON_W - 2 * 3 - 2 * 16, 15, 10, tracking=1.2)
    for i, label in enumerate(BUTTONS):
        for on in (False, True):
            lay = draw.button(BUTTON_W, BUTTON_H, label, on, face="arial-bold", size=size, tracking=1.2)
            ui.save(out, "data/gui/game_mb_%d%s.png" % (i + 1, "on" if on else ""), lay)
    ui.save(out, "data/gui/game_msg.png", message_bar(), rng("game_msg"))
    for i, (title, explanation, how_to) in enumerate(MESSAGES):
        ui.save(out, "data/gui/game_msg_%d.png" % (i + 1), message(title, explanation, how_to))
    ui.save(out, "data/gui/game_money.png", money_panel(), rng("game_money"))
    ui.save(out, "data/gui/game_ship.png", ship_panel(), rng("game_ship"))
    ui.save(out, "data/gui/racing_career.png", career_panel(), rng("racing_career"))
