"""The load and save screens (game_load, game_save, button_*): the two panels with their ten slot
rows, the slot highlight and the cancel button.

A panel (692 x 642) slides in to (166, 63). The ten slot highlights sit at (20, 73 + 48 i) and
the summary texts (font-arial-b-10) from (25, 89 + 48 i); the cancel button at (577, 564)."""
from . import draw, palette, ui
from .registry import generator, rng

PANEL_W, PANEL_H = 692, 642
SLOT_X, SLOT_Y, SLOT_PITCH = 20, 73, 48
SLOT_W, SLOT_H = 652, 48
CANCEL_AT = (577, 564)
CANCEL_W, CANCEL_H = 100, 40

OUTPUTS = ["data/gui/game_load.png", "data/gui/game_save.png", "data/gui/button_itemon.png",
           "data/gui/button_cancel.png", "data/gui/button_cancelon.png"]


def slot_panel(title, hint):
    lay = draw.layer(PANEL_W, PANEL_H)
    draw.over(lay, draw.panel(PANEL_W, PANEL_H, (1, 1, PANEL_W - 1, PANEL_H - 1), chamfer=14, fill_alpha=0.82,
                              edge_alpha=0.6, sheen=0.1))
    ui.header_bar(lay, 6, PANEL_W - 6, 6, 50)
    ui.text(lay, title, ui.HEAD_FACE, 20, PANEL_W / 2, 36, colour=palette.TAN_BRIGHT, align="center", tracking=3,
            glow=(palette.LAVENDER, 3.0))
    for i in range(10):
        top = SLOT_Y + SLOT_PITCH * i
        draw.over(lay, ui.well(PANEL_W, PANEL_H, (SLOT_X + 2, top + 3, SLOT_X + SLOT_W - 2, top + SLOT_H - 3),
                               radius=4, alpha=0.5, edge_alpha=0.2))
        ui.text(lay, "%d" % (i + 1), ui.BOLD_FACE, 12, SLOT_X / 2 + 1, top + SLOT_H / 2, colour=palette.LAVENDER,
                align="center", valign="middle", shadow=0.3)
    ui.paragraph(lay, hint, ui.BODY_FACE, 13, SLOT_X + 4, CANCEL_AT[1] + 25, CANCEL_AT[0] - SLOT_X - 20, 18,
                 colour=palette.TAN, max_lines=2)
    return lay


def slot_highlight():
    lay = ui.glow_frame(SLOT_W, SLOT_H, (2, 3, SLOT_W - 2, SLOT_H - 3), colour=palette.MINT, radius=4.0, chamfer=6)
    draw.add(lay, draw.solid(draw.fill(draw.box_sdf(SLOT_W, SLOT_H, (2, 3, SLOT_W - 2, SLOT_H - 3), chamfer=6)),
                             palette.MINT, 0.10))
    return lay


@generator("load_save", OUTPUTS)
def make_load_save(out):
    ui.save(out, "data/gui/game_load.png",
            slot_panel("LOAD A CAREER", "Choose a saved career to go on with it. Empty slots cannot be loaded."),
            rng("game_load"))
    ui.save(out, "data/gui/game_save.png",
            slot_panel("SAVE THE CAREER", "Choose a slot for this career. A career saved there before is "
                                          "replaced."), rng("game_save"))
    ui.save(out, "data/gui/button_itemon.png", slot_highlight())
    size = ui.fit_size(["CANCEL"], "arial-bold", CANCEL_W - 2 * 3 - 2 * 14, 15, 10, tracking=1.2)
    for on in (False, True):
        lay = draw.button(CANCEL_W, CANCEL_H, "CANCEL", on, face="arial-bold", size=size, tracking=1.2)
        ui.save(out, "data/gui/button_cancel%s.png" % ("on" if on else ""), lay)
