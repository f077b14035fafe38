"""The question box (dialog_*): its window, the six questions and the six answer buttons.

The window (280 x 136) is centred on the screen; the message picture covers its top 75 pixels,
the two buttons sit at (15, 75) and (150, 75) inside it."""
from . import draw, palette, ui
from .registry import AssetError, generator, rng

WIN_W, WIN_H = 280, 136
MSG_H = 75
BTN_W, BTN_H = 115, 46
BTN_Y = 75

# type: (question, explanation)
MESSAGES = {
    # The part, its price and the credits left are written under the question by the game.
    1: ("BUY THIS PART?", ""),
    2: ("RETURN TO THE TITLE?", "Your career ends here. Anything you have not saved is lost."),
    3: ("SAVE INTO THIS SLOT?", "A career saved in this slot before is replaced."),
    4: ("LOAD THIS CAREER?", "It replaces the career you are playing now."),
    5: ("CHOOSE THE GAME MODE", "Easy: more credits, slower rivals, bigger battery.\nNormal: the full championship."),
    6: ("PLAY THE TUTORIAL FIRST?", "Learn the controls on a practice lap and start with 1,000 more credits."),
}
# Button pairs: 1-2 answer types 1 to 4, 3-4 type 5, 5-6 type 6.
BUTTONS = {1: "YES", 2: "NO", 3: "EASY", 4: "NORMAL", 5: "PLAY IT", 6: "SKIP IT"}

OUTPUTS = (["data/gui/dialog_win_1.png"] + ["data/gui/dialog_str_%d.png" % t for t in MESSAGES] +
           ["data/gui/dialog_btn_%d%s.png" % (b, on) for b in BUTTONS for on in ("", "on")])


def window():
    lay = draw.layer(WIN_W, WIN_H)
    draw.over(lay, draw.panel(WIN_W, WIN_H, (1, 1, WIN_W - 1, WIN_H - 1), chamfer=10, fill_alpha=0.97,
                              edge_alpha=0.8, sheen=0.12))
    ui.header_bar(lay, 6, WIN_W - 6, 4, 28, colour=palette.LAVENDER)
    ui.rule(lay, 16, WIN_W - 16, BTN_Y - 4, colour=palette.EDGE, alpha=0.3)
    return lay


def message(question, explanation):
    lay = draw.layer(WIN_W, MSG_H)
    ui.text(lay, question, ui.HEAD_FACE, 13, WIN_W / 2, 22, colour=palette.TAN_BRIGHT, align="center",
            tracking=0.6, room=WIN_W - 20)
    y = 44
    lines = [line for part in explanation.split("\n") if part
             for line in ui.wrap(part, ui.BODY_FACE, 11.5, WIN_W - 28)]
    if len(lines) > 2:
        raise AssetError("dialog message %r needs %d lines" % (explanation, len(lines)))
    for line in lines:
        ui.text(lay, line, ui.BODY_FACE, 11.5, WIN_W / 2, y, colour=palette.TAN, align="center", supersample=1)
        y += 15
    return lay


@generator("dialog", OUTPUTS)
def make_dialog(out):
    ui.save(out, "data/gui/dialog_win_1.png", window(), rng("dialog_win_1"))
    for t, (question, explanation) in MESSAGES.items():
        ui.save(out, "data/gui/dialog_str_%d.png" % t, message(question, explanation))
    size = ui.fit_size(list(BUTTONS.values()), "arial-bold", BTN_W - 2 * 3 - 2 * 16, 15, 10, tracking=1.2)
    for b, label in BUTTONS.items():
        for on in (False, True):
            lay = draw.button(BTN_W, BTN_H, label, on, face="arial-bold", size=size, tracking=1.2)
            ui.save(out, "data/gui/dialog_btn_%d%s.png" % (b, "on" if on else ""), lay)
