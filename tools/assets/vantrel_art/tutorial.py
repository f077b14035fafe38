"""The tutorial's pictures: the message frame (tutorial_msg), the 28 lesson messages
(tutorial_msg_1..28) and the flight instructor (tutorial_man_1).

Geometry the tutorial relies on (screen 1024 x 768, frame coordinates = screen coordinates):
- The frame is the top strip, 1024 x 180 at (0, 0), a console hanging from the screen's top edge
  down to its lit lower edge at y 172. Its children are clipped to it: the messages at (0, 0),
  the prompts (ending.py) at (940, 88) and (940, 48), and the instructor (200 x 170) at (-10, 2),
  standing on the lower edge, drawn over the message.
- At the top the strip hides neither round instrument: both gauges (speed number, lamps, the
  battery arc, the attitude cross) stay in view on every page. The drive mode sign, at the top
  left in a race, moves down under the strip while it is up.
- The console runs from the left edge and fades out at x 654 to 690, so while the player flies
  an action step most of the view ahead stays open; the instructor's bay is on its left. Message
  steps widen it: their picture adds the console's right wing (up to x 928, exactly completing
  the faded part), so a message step reads as one panel, while an action step (instructor
  hidden) shows the bare console with the keys to press, or the bend to fly, drawn in the bay.
  Message 12 is shown without the instructor and draws a course diagram in the bay.
- Nothing of a message reaches x 940 (the prompts), and the text of every message shown with
  the instructor stays right of the bay.

Message k is shown in lesson step k - 1. The keys named are the shipped defaults (kvx.conf):
cursor keys steer, X main engine, Z brake engine, Space drive mode, R retire; P pause and Escape
retire are fixed; Enter or a left click go on.
- The pad's controls are not in the pictures: they come from the player's settings, so the game
  writes them in a line of its own (SceneTutorial's pad line) along the bottom of messages 1, 5,
  6, 8 and 25 (the first message and the four action steps; for the bend, message 25, the line
  names the player's keys too, and the picture names the engines, not their keys). Those
  messages keep their text to three lines from the top, clear of that band (PAD_LINE_TOP to the
  lower edge).
- Messages 24 to 27 are the first bend's: how to fly it, the try (its bay shows the bend seen
  from above: brake on the straight, turn the nose, thrust out), flown and missed. Message 28
  follows a free lap that left the tunnel for good.
"""
import re

import numpy as np
from PIL import Image, ImageDraw

from . import craft_art, draw, palette, typeface, ui
from .registry import AssetError, generator, rng

W, H = 1024, 180
PROMPT_X = 940                     # prompts from here to the right edge
MAN_X, MAN_Y = -10, 13             # the instructor's place in the frame
MAN_W, MAN_H = 200, 170
BAY_RIGHT = 198                    # the instructor's bay ends here (a divider line)
TEXT_X = 218                       # left edge of the message text
BOTTOM = 172                       # the console's lit lower edge
SOLID_END, FADE_END = 654, 690     # the frame's console fades out between these
WING_RIGHT = 928                   # right edge of a message step's panel
PANEL_ALPHA = 0.9
EDGE_ALPHA = 0.62
ACTION_ROOM = SOLID_END - 14 - TEXT_X   # text width of an action message
MESSAGE_ROOM = WING_RIGHT - 16 - TEXT_X  # text width of a message step

BODY_FACE, BODY_SIZE, LEADING = ui.BODY_FACE, 20, 27
TITLE_FACE, TITLE_SIZE = ui.HEAD_FACE, 13
MAX_LINES = 4
PAD_LINE_MESSAGES = {1, 5, 6, 8, 25}  # the game writes the pad's controls along their bottom
PAD_LINE_TOP = 146                # the pad line's band: from here to the console's lower edge
PAD_LINE_LINES = 3

# --- the lessons -----------------------------------------------------------------------------
# Markup in the texts: {KEY} a key cap, *mint* (main engine, assisted), ~rose~ (brake),
# #olive# (numbers), _lavender_ (names on the screen).
# kind: "message" (instructor shown), "action" (the step waits for a manoeuvre; instructor
# hidden), "course" (message 12: instructor hidden, course diagram in the bay).
# Messages 24 and on belong to steps 25 and on: the first bend (shown between messages 15 and 16)
# and the free lap lost outside the tunnel.
# tone: the title's colour.
LESSONS = [
    # 1 (step 0)
    ("message", "WELCOME TO FLIGHT SCHOOL", palette.LAVENDER,
     "Hello, pilot! I'm your flight instructor. Before your first race, let's learn to fly your "
     "shuttle on this practice course.\nPress {ENTER} or click to go on."),
    # 2 (step 1)
    ("message", "THE SPEED GAUGE", palette.LAVENDER,
     "The round gauge on the right shows your speed, in the arc and as a number. Below the number, "
     "two lamps light up while an engine fires: ~BRAKE~ for the brake engine and *THRUST* for the "
     "main engine."),
    # 3 (step 2)
    ("message", "THE ATTITUDE GAUGE", palette.LAVENDER,
     "The gauge on the left shows your battery as its arc: full at _F_, empty at _E_. In its cross, "
     "the pitch and yaw tapes show where your nose points, and the markers which way you really fly."),
    # 4 (step 3)
    ("message", "HOW YOU FLY", palette.LAVENDER,
     "Your shuttle has two engines. The *main engine* {X} pushes you where the nose points, the "
     "~brake engine~ {Z} slows you down. Steer with the cursor keys: {UP} {DOWN} tilt the nose up "
     "and down, {LEFT} {RIGHT} turn left and right."),
    # 5 (step 4)
    ("action", "TAKE OFF", palette.MINT,
     "Hold {X} to fire the *main engine* and steer with the cursor keys until the speed reads "
     "over #50#.\nThe lesson goes on by itself."),
    # 6 (step 5)
    ("action", "COME TO A STOP", palette.ROSE,
     "Now hold {Z} to fire the ~brake engine~ until your shuttle is at rest and the speed "
     "reads #0#.\nThe lesson goes on by itself."),
    # 7 (step 6)
    ("message", "WELL DONE!", palette.MINT,
     "Out here no air slows you down: you drift on until you brake. The ~brake engine~ always "
     "pushes against your motion, wherever the nose points, so in a turn it kills the old drift "
     "while the *main engine* pushes you the new way."),
    # 8 (step 7)
    ("action", "CORNERING", palette.MINT,
     "Above speed #20#, steer hard left and right while you brake with {Z}, or press {SPACE} for "
     "*ASSISTED* mode: steering fires both engines."),
    # 9 (step 8)
    ("message", "TWO DRIVE MODES", palette.LAVENDER,
     "{SPACE} switches the drive mode, and the sign below this panel shows it. _MANUAL:_ the engines "
     "fire only on their own keys. *ASSISTED:* steering fires both engines, the brake is gentler, "
     "and a limiter keeps your nose close to your direction of travel."),
    # 10 (step 9)
    ("message", "YOUR BATTERY", palette.LAVENDER,
     "Every engine burn drains your battery, and so does every knock from another shuttle. Keep "
     "an eye on the arc of the left gauge, and coast whenever you do not need the engines."),
    # 11 (step 10)
    ("message", "MIND THE WALL", palette.ROSE,
     "The course runs through a glowing tunnel. Scraping along its wall slows you down and costs "
     "energy. If your battery runs empty, you retire from the race and pay a fine."),
    # 12 (step 11)
    ("course", "RING GATES AND LAPS", palette.LAVENDER,
     "Fly through every ring gate, in order, like the line in the picture; the tunnel leads you from "
     "gate to gate. A lap counts once you have passed them all, and a race is #3# laps."),
    # 13 (step 12)
    ("message", "YOUR POSITION", palette.LAVENDER,
     "In a race, #13# rivals fly the course with you. The panel at the top right shows your "
     "position among all #14# shuttles, and below it your lap times."),
    # 14 (step 13)
    ("message", "PRIZE MONEY", palette.OLIVE,
     "Finish in the top three to earn credits: 1st place wins the course prize, 2nd place half of "
     "it, 3rd place a quarter. Spend your credits in the shop on better parts."),
    # 15 (step 14)
    ("message", "PAUSE AND RETIRE", palette.LAVENDER,
     "In a race, {P} pauses, and {R} or {ESC} retires. Retiring costs a fine of a tenth of the "
     "prize. You can change every key with _CONFIGURATION_ on the title menu."),
    # 16 (step 15)
    ("message", "YOUR FREE LAP", palette.MINT,
     "Now fly one lap on your own, before your battery runs out. Pass every ring gate, brake "
     "early for the corners and keep off the wall.\nGo on when you are ready!"),
    # 17 (step 16)
    ("message", "OUT OF ENERGY", palette.ROSE,
     "Your battery ran empty before the lap was done. Fire the engines in short bursts, coast "
     "where you can and keep off the wall.\nGo on to try again with a full battery."),
    # 18 (step 17)
    ("message", "LAP COMPLETE!", palette.MINT,
     "Excellent flying, pilot! You passed every ring gate on one battery. Your shuttle is back at "
     "the start, charged up again."),
    # 19 (step 18)
    ("message", "RACING TIPS", palette.LAVENDER,
     "Brake before a corner, not in it, and line up the next ring gate early. A clean line is "
     "faster than a quick one that ends in the wall."),
    # 20 (step 19)
    ("message", "YOUR CAREER", palette.LAVENDER,
     "Win races to open new courses. In the shop you can fit a better hull, thruster, battery, "
     "engine and side engine. Save your career between races."),
    # 21 (step 20)
    ("message", "YOUR DRIVE MODE", palette.LAVENDER,
     "The drive mode you leave here is the one your next race starts in, and {SPACE} switches it "
     "at any time. Try both and keep the one that suits you."),
    # 22 (step 21)
    ("message", "A GIFT FOR YOU", palette.OLIVE,
     "For finishing this lesson, your new career starts with #1,000# extra credits. "
     "Spend them well!"),
    # 23 (step 22)
    ("message", "GOOD LUCK, PILOT!", palette.MINT,
     "That's all I can teach you here; the rest you'll learn among the ring gates. "
     "See you on the podium!\nGo on to start your career."),
    # 24 (step 25)
    ("message", "THE FIRST BEND", palette.LAVENDER,
     "Your shuttle flies on the way it is moving, not the way its nose points, so a bend takes "
     "three moves: ~brake~ on the straight before it, turn the nose to where the tunnel goes, "
     "then fire the *main engine* to push you out along the new line. Let's fly one."),
    # 25 (step 26)
    ("action", "THE FIRST BEND", palette.MINT,
     "Speed up to #200#, ~brake~ to #120# before the tunnel bends right, then turn the nose "
     "right and fire the *main engine* out of it."),
    # 26 (step 27)
    ("message", "NICELY FLOWN!", palette.MINT,
     "That is every bend: ~slow down~ before it, point the nose along the new line and *thrust* "
     "out of it. The faster you come in, the sooner you brake. Where the gates ahead turn, the "
     "tunnel turns."),
    # 27 (step 28)
    ("message", "OFF THE LINE", palette.ROSE,
     "The bend carried you into the wall. ~Brake~ sooner, to #120# or less before the gates "
     "turn, and turn the nose early: the push takes a moment to bend your path.\nGo on to try "
     "again."),
    # 28 (step 29)
    ("message", "LOST THE TUNNEL", palette.ROSE,
     "You flew out of the tunnel and lost the line of the gates. Brake before the bends, turn "
     "the nose early, and steer back in as soon as you touch the wall.\nGo on to fly the lap "
     "again with a full battery."),
]
MESSAGES = len(LESSONS)

OUTPUTS = (["data/gui/tutorial_msg.png"] + ["data/gui/tutorial_msg_%d.png" % (k + 1) for k in range(MESSAGES)] +
           ["data/gui/tutorial_man_1.png"])

STYLE_COLOURS = {"": palette.PALE, "*": palette.MINT, "~": palette.ROSE, "#": palette.OLIVE,
                 "_": palette.LAVENDER}
# Key caps: label and the colour of the cap's edge (the function's colour).
KEYS = {
    "X": ("X", palette.MINT), "Z": ("Z", palette.ROSE), "SPACE": ("SPACE", palette.LAVENDER),
    "ENTER": ("ENTER", palette.EDGE), "P": ("P", palette.EDGE), "R": ("R", palette.EDGE),
    "ESC": ("ESC", palette.EDGE), "UP": ("up", palette.EDGE), "DOWN": ("down", palette.EDGE),
    "LEFT": ("left", palette.EDGE), "RIGHT": ("right", palette.EDGE),
}
ARROWS = {"up": 0.0, "right": 90.0, "down": 180.0, "left": 270.0}  # arrow heading, clockwise from up


# --- shapes ----------------------------------------------------------------------------------

def polygon_mask(w, h, points, ss=4):
    """Anti-aliased coverage of a polygon (points in pixels)."""
    img = Image.new("L", (w * ss, h * ss), 0)
    ImageDraw.Draw(img).polygon([(x * ss, y * ss) for x, y in points], fill=255)
    a = np.asarray(img, dtype=np.float32) / 255.0
    return a.reshape(h, ss, w, ss).mean(axis=(1, 3))


def arrow_mask(w, h, cx, cy, size, heading):
    """A solid arrow head `size` px tall centred on (cx, cy), pointing `heading` degrees clockwise
    from up."""
    t = np.radians(heading)
    pts = []
    for px, py in ((0.0, -0.55), (0.5, 0.35), (0.0, 0.15), (-0.5, 0.35)):
        x, y = px * size, py * size
        pts.append((cx + x * np.cos(t) - y * np.sin(t), cy + x * np.sin(t) + y * np.cos(t)))
    return polygon_mask(w, h, pts)


# --- rich text -------------------------------------------------------------------------------

def cap_size(label, height):
    """Width of a key cap `height` px tall for `label`."""
    if label in ARROWS:
        return height
    size = height * 0.52
    return max(height, int(round(ui.text_width(label, TITLE_FACE, size, tracking=0.6) + height * 0.62)))


def key_cap(lay, key, x, top, height):
    """Draws the cap of `key` with its top-left at (x, top); returns its width."""
    label, edge = KEYS[key]
    w_cap = cap_size(label, height)
    h, w = lay.shape[:2]
    rect = (x, top, x + w_cap, top + height)
    sdf = draw.box_sdf(w, h, rect, radius=max(3.0, height * 0.16))
    # A faint glow in the function's colour, a dark raised body, a light top face and the edge.
    draw.add(lay, draw.solid(np.clip(draw.outer_glow(sdf, height * 0.12) * 0.5, 0, 1), edge, 0.5))
    body = draw.fill(sdf)
    draw.over(lay, draw.solid(body, (0x16, 0x1D, 0x3C), 0.96))
    face = draw.fill(draw.box_sdf(w, h, (x + 2, top + 1.5, x + w_cap - 2, top + height * 0.82),
                                  radius=max(2.0, height * 0.13)))
    _, Y = draw.grid(w, h)
    sheen = np.clip(1.0 - (Y - top) / height, 0, 1)
    base = np.array(palette.rgb((0x26, 0x30, 0x5E)), np.float32)
    draw.over(lay, draw.shaded(face, np.clip(base + 0.12 * sheen[..., None], 0, 1), 0.95))
    draw.over(lay, draw.solid(draw.stroke(sdf, 1.2), edge, 0.9))
    cx, cy = x + w_cap / 2.0, top + height * 0.41
    if label in ARROWS:
        draw.over(lay, draw.solid(arrow_mask(w, h, cx, cy, height * 0.46, ARROWS[label]), palette.WHITE))
    else:
        mask = draw.text_at(w, h, label, TITLE_FACE, height * 0.52, cx, cy, align="center", valign="middle",
                            tracking=0.6)
        draw.over(lay, draw.solid(mask, palette.WHITE))
    return w_cap


INLINE_CAP = 24   # an inline key cap's height; its bottom lies 6 px below the baseline
CAP_GAP = 4


def parse(words):
    """Text with markup -> paragraphs of words; a word is a list of pieces ("text", style, s) or
    ("key", key). Styles open and close with their marker and may span several words."""
    paragraphs = []
    for para in words.split("\n"):
        out, style = [], ""
        for raw in para.split():
            pieces = []
            for token in re.findall(r"\{[A-Z]+\}|[*~#_]|[^{*~#_]+", raw):
                if token.startswith("{"):
                    key = token[1:-1]
                    if key not in KEYS:
                        raise AssetError("unknown key cap %s" % token)
                    pieces.append(("key", key))
                elif token in STYLE_COLOURS:
                    style = "" if style == token else token
                else:
                    pieces.append(("text", style, token))
            if pieces:
                out.append(pieces)
        if style:
            raise AssetError("unclosed %r in %r" % (style, para))
        paragraphs.append(out)
    return paragraphs


def piece_width(piece):
    if piece[0] == "key":
        return cap_size(KEYS[piece[1]][0], INLINE_CAP)
    return typeface.text_mask(piece[2], BODY_FACE, BODY_SIZE).width


def word_width(word):
    total = sum(piece_width(p) for p in word)
    keys = sum(1 for a, b in zip(word, word[1:]) if a[0] == "key" and b[0] == "key")
    return total + keys * CAP_GAP


SPACE = typeface.font(BODY_FACE, BODY_SIZE).getlength(" ")


def layout(words, room):
    """Lines (lists of words) of the text wrapped to `room` px; paragraphs start new lines. Each
    paragraph takes as few lines as greedy wrapping needs, with the breaks chosen to make its
    lines as even as possible (no lone word on a last line)."""
    lines = []
    for para in parse(words):
        widths = [word_width(word) for word in para]
        for word, ww in zip(para, widths):
            if ww > room:
                raise AssetError("word %r is wider than %d px" % (word, room))
        count, width = 1, 0.0
        for i, ww in enumerate(widths):
            if i and width + SPACE + ww > room:
                count, width = count + 1, ww
            else:
                width += (SPACE if i else 0.0) + ww
        lines.extend(balance(para, widths, count, room))
    return lines


def balance(words, widths, count, room):
    """Splits words into `count` lines no wider than room, minimising the squared differences of
    the lines from their mean width."""
    n = len(words)
    target = (sum(widths) + SPACE * (n - count)) / count

    def span(i, j):
        return sum(widths[i:j]) + SPACE * (j - i - 1)

    inf = float("inf")
    # best[k][j]: cost of putting words[:j] on k lines; back[k][j]: where the last line starts.
    best = [[inf] * (n + 1) for _ in range(count + 1)]
    back = [[0] * (n + 1) for _ in range(count + 1)]
    best[0][0] = 0.0
    for k in range(1, count + 1):
        for j in range(1, n + 1):
            for i in range(j - 1, -1, -1):
                wdt = span(i, j)
                if wdt > room:
                    break
                cost = best[k - 1][i] + (target - wdt) ** 2
                if cost < best[k][j]:
                    best[k][j], back[k][j] = cost, i
    out, j = [], n
    for k in range(count, 0, -1):
        i = back[k][j]
        out.append(words[i:j])
        j = i
    return out[::-1]


def draw_text_piece(lay, s, colour, x, baseline):
    """One run of body text with its pen at (x, baseline), with a soft drop shadow."""
    tm = typeface.text_mask(s, BODY_FACE, BODY_SIZE, supersample=4)
    h, w = lay.shape[:2]
    mask = draw.place(tm.a, w, h, int(round(x - tm.left)), int(round(baseline - tm.baseline)))
    shade = draw.blur(np.roll(np.roll(mask, 1, axis=0), 1, axis=1), 0.6)
    draw.over(lay, draw.solid(np.clip(shade * 1.2, 0, 1), (0, 0, 0), 0.7))
    draw.over(lay, draw.solid(mask, colour))
    return tm.width


def draw_lines(lay, lines, x0, first_baseline):
    for k, line in enumerate(lines):
        baseline = first_baseline + k * LEADING
        x = float(x0)
        for i, word in enumerate(line):
            if i:
                x += SPACE
            prev = None
            for piece in word:
                if piece[0] == "key":
                    if prev == "key":
                        x += CAP_GAP
                    x += key_cap(lay, piece[1], int(round(x)), baseline - INLINE_CAP + 6, INLINE_CAP)
                else:
                    x += draw_text_piece(lay, piece[2], STYLE_COLOURS[piece[1]], x, baseline)
                prev = piece[0]


# --- the console -----------------------------------------------------------------------------

def fade_profile():
    """The frame console's share of full strength along x: 1 up to SOLID_END, 0 from FADE_END."""
    X, _ = draw.grid(W, H)
    return draw.smoothstep(FADE_END, SOLID_END, X)


def console_layer(alphas, right_edge=None):
    """The console panel: dark fill with a sheen, a thin light lower edge and a soft light below it.
    alphas = (fill, edge): the (h, w) opacity of the fill and of the edge line with its light;
    right_edge, when given, closes the panel there with a chamfered corner and an edge line down to
    the bottom."""
    lay = draw.layer(W, H)
    X, Y = draw.grid(W, H)
    right = right_edge if right_edge is not None else W + 40
    sdf = draw.box_sdf(W, H, (-40, -40, right, BOTTOM), chamfer=16 if right_edge is not None else 0)
    inside = draw.fill(sdf)
    t = np.clip((BOTTOM - Y) / BOTTOM, 0, 1)
    base = np.array(palette.rgb(palette.PANEL), np.float32)
    col = base[None, None, :] + 0.10 * (1.0 - t)[..., None] ** 2
    fill, edge = alphas
    draw.over(lay, draw.shaded(inside * fill, np.clip(col, 0, 1)))
    halo = draw.outer_glow(sdf, 5.0) * (sdf > 0) * (Y > BOTTOM - 2) * (X < right - 16)
    draw.add(lay, draw.solid(np.clip(halo * 0.35 * edge, 0, 1), palette.LAVENDER))
    draw.over(lay, draw.solid(draw.stroke(sdf, 1.0) * edge, palette.EDGE))
    return lay


def frame():
    """The bare console: full strength on the left, fading out towards the right, with the
    instructor's bay (darker, a soft glow, a divider) at the left and a light tab under it."""
    fade = fade_profile()
    lay = console_layer((fade * PANEL_ALPHA, fade * EDGE_ALPHA))
    X, Y = draw.grid(W, H)
    # The bay: darker (the instructor and the key pictures stand on it), a soft lavender light
    # behind the instructor's head and a divider line.
    bay = draw.fill(draw.box_sdf(W, H, (-40, -40, BAY_RIGHT, BOTTOM - 1)))
    draw.over(lay, draw.solid(bay, (0x04, 0x07, 0x14), 0.5))
    glow = np.exp(-(((X - 92) / 86.0) ** 2 + ((Y - 68) / 70.0) ** 2)) * (X < BAY_RIGHT) * (Y < BOTTOM)
    draw.add(lay, draw.solid(np.clip(glow * 0.22, 0, 1), palette.LAVENDER))
    divider = np.exp(-((X - BAY_RIGHT) / 0.6) ** 2) * draw.smoothstep(-6, 30, Y) * \
        draw.smoothstep(BOTTOM - 8, BOTTOM - 40, Y)
    draw.over(lay, draw.solid(np.clip(divider, 0, 1), palette.EDGE, 0.35))
    # An accent tab on the lower edge under the bay.
    tab = draw.fill(draw.box_sdf(W, H, (14, BOTTOM - 1.5, 92, BOTTOM + 1.5), radius=1.2))
    draw.add(lay, draw.solid(np.clip(draw.blur(tab, 2.5) * 1.4, 0, 1), palette.LAVENDER, 0.7))
    draw.over(lay, draw.solid(tab, palette.mix(palette.LAVENDER, palette.WHITE, 0.5)))
    return lay


def wing():
    """A message step's right wing: laid over the frame, it brings the faded part of the console
    back to full strength (over-compositing a / (1 - a) on top of the frame's alpha gives the
    panel's own) and carries it on to WING_RIGHT, where it closes."""
    f = fade_profile()
    a_f = f * PANEL_ALPHA
    e_f = f * EDGE_ALPHA
    fill = (PANEL_ALPHA - a_f) / np.maximum(1.0 - a_f, 1e-6)
    edge = (EDGE_ALPHA - e_f) / np.maximum(1.0 - e_f, 1e-6)
    return console_layer((fill, edge), right_edge=WING_RIGHT)


# --- messages --------------------------------------------------------------------------------

def title(lay, words, colour, right, action):
    """The step's small title over a fading rule; action steps carry a YOUR TURN tag first."""
    x, y = TEXT_X, 30
    if action:
        tag_w = ui.text_width("YOUR TURN", TITLE_FACE, 11, tracking=1.6) + 18
        sdf = draw.box_sdf(W, H, (x, y - 14, x + tag_w, y + 4), radius=3)
        draw.over(lay, draw.solid(draw.fill(sdf), colour, 0.9))
        draw.add(lay, draw.solid(np.clip(draw.outer_glow(sdf, 4.0) * 0.6, 0, 1), colour, 0.6))
        ui.text(lay, "YOUR TURN", TITLE_FACE, 11, x + tag_w / 2.0, y - 5, colour=(0x06, 0x0C, 0x1C),
                align="center", valign="middle", tracking=1.6, shadow=0)
        x += tag_w + 12
    ui.text(lay, words, TITLE_FACE, TITLE_SIZE, x, y, colour=colour, tracking=2.2, glow=(colour, 2.5),
            room=right - x)
    ui.rule(lay, TEXT_X, right, 41, colour=colour, alpha=0.55)


def message(kind, words_title, tone, words, number):
    """(the message picture, its title and text alone)."""
    room = ACTION_ROOM if kind == "action" else MESSAGE_ROOM
    lines = layout(words, room)
    most = PAD_LINE_LINES if number in PAD_LINE_MESSAGES else MAX_LINES
    if len(lines) > most:
        raise AssetError("message %r needs %d lines, room for %d" % (words_title, len(lines), most))
    text = draw.layer(W, H)
    title(text, words_title, tone, TEXT_X + room, kind == "action")
    # Centred in the console, or from the top when the pad line takes the bottom.
    first = 74.0 if number in PAD_LINE_MESSAGES else 74 + (MAX_LINES - len(lines)) * LEADING / 2.0
    draw_lines(text, lines, TEXT_X, first)
    lay = wing() if kind != "action" else draw.layer(W, H)
    if number in BAY_PICTURES:
        BAY_PICTURES[number](lay)
    return draw.over(lay, text), text


# --- bay pictures (action steps and the course) ------------------------------------------------

def caption(lay, words, x, y, colour):
    ui.text(lay, words, ui.NARROW_FACE, 11.5, x, y, colour=colour, align="center", valign="middle", tracking=1.2,
            shadow=0.5)


def arrow_cluster(lay, x, top, size, gap=4):
    """The four cursor keys as an inverted T; returns its width."""
    key_cap(lay, "UP", x + size + gap, top, size)
    for i, key in enumerate(("LEFT", "DOWN", "RIGHT")):
        key_cap(lay, key, x + i * (size + gap), top + size + gap, size)
    return 3 * size + 2 * gap


def bay_take_off(lay):
    s = 30
    width = arrow_cluster(lay, 16, 44, s)
    caption(lay, "STEER", 16 + width / 2.0, 124, palette.EDGE)
    key_cap(lay, "X", 134, 44 + s // 2 + 2, 42)
    caption(lay, "MAIN ENGINE", 155, 124, palette.MINT)
    caption(lay, "SPEED ABOVE 50", BAY_RIGHT / 2.0, 150, palette.OLIVE)


def bay_stop(lay):
    key_cap(lay, "Z", 73, 46, 50)
    caption(lay, "BRAKE ENGINE", BAY_RIGHT / 2.0 - 1, 118, palette.ROSE)
    caption(lay, "UNTIL SPEED 0", BAY_RIGHT / 2.0 - 1, 146, palette.OLIVE)


def bay_cornering(lay):
    s = 28
    width = arrow_cluster(lay, 14, 26, s)
    caption(lay, "STEER", 14 + width / 2.0, 102, palette.EDGE)
    key_cap(lay, "Z", 138, 26 + s // 2 + 2, 38)
    caption(lay, "BRAKE", 157, 102, palette.ROSE)
    caption(lay, "OR", 30, 138, palette.EDGE)
    w_space = cap_size("SPACE", 28)
    key_cap(lay, "SPACE", 52, 124, 28)
    caption(lay, "ASSISTED", 52 + w_space + 40, 138, palette.MINT)


def bay_course(lay):
    """A course seen from above: the tunnel as a loop, ring gates across it (seen edge-on), the
    racing line through them with arrows, and the shuttle just past the start."""
    cx, cy, rx, ry = 100.0, 104.0, 70.0, 44.0

    def point(t):
        # A rounded loop with a dent, so it reads as a course and not a circle.
        r = 1.0 - 0.14 * np.cos(2 * t + 0.9)
        return cx + rx * r * np.cos(t), cy + ry * r * np.sin(t)

    def heading(t):
        (x0, y0), (x1, y1) = point(t - 0.005), point(t + 0.005)
        return np.arctan2(y1 - y0, x1 - x0)

    ts = np.linspace(0, 2 * np.pi, 241)
    path = [point(t) for t in ts]
    tunnel = draw.polyline_mask(W, H, path, [22] * len(path))
    inner = draw.polyline_mask(W, H, path, [18.5] * len(path))
    draw.over(lay, draw.solid(tunnel, palette.NEBULA_TEAL, 0.30))
    draw.over(lay, draw.solid(np.clip(tunnel - inner, 0, 1), palette.LAVENDER, 0.55))
    # The racing line, dashed, with arrow heads along it (clockwise on the screen).
    dashes = np.zeros((H, W), np.float32)
    for k in range(0, len(ts) - 1, 6):
        seg = [point(t) for t in np.linspace(ts[k], ts[k] + (ts[1] - ts[0]) * 3.5, 4)]
        dashes = np.maximum(dashes, draw.polyline_mask(W, H, seg, [1.6] * 4))
    draw.over(lay, draw.solid(dashes, palette.MINT, 0.85))
    gates = 7
    start = -np.pi / 2
    for k in range(gates):
        t = start + 2 * np.pi * (k + 0.5) / gates
        x, y = point(t)
        a = heading(t) + np.pi / 2
        ends = [(x - 12 * np.cos(a), y - 12 * np.sin(a)), (x + 12 * np.cos(a), y + 12 * np.sin(a))]
        bar = draw.polyline_mask(W, H, ends, [3.0, 3.0])
        draw.add(lay, draw.solid(np.clip(draw.blur(bar, 2.0) * 1.3, 0, 1), palette.LAVENDER, 0.6))
        draw.over(lay, draw.solid(bar, palette.EDGE))
        for ex, ey in ends:
            dot = draw.fill(draw.disc_sdf(W, H, ex, ey, 1.8))
            draw.over(lay, draw.solid(dot, (0xB4, 0xF0, 0xFF)))
        head = arrow_mask(W, H, *point(t + np.pi / gates), 7, np.degrees(heading(t + np.pi / gates)) + 90)
        draw.over(lay, draw.solid(head, palette.MINT))
    # The start line across the tunnel at the top, its label above, the shuttle just past it.
    sx, sy = point(start)
    line = draw.fill(draw.box_sdf(W, H, (sx - 1.2, sy - 12, sx + 1.2, sy + 12)))
    checks = (np.floor((draw.grid(W, H)[1] - sy) / 3.0) % 2 == 0)
    draw.over(lay, draw.solid(line * checks, palette.WHITE))
    draw.over(lay, draw.solid(line * ~checks, palette.ROSE))
    caption(lay, "START", sx, sy - 20, palette.PALE)
    craft = draw.to_image(craft_art.shuttle(19, 21, engine_glow=1.0))
    craft = craft.rotate(-90 - np.degrees(heading(start + 0.3)) + 0, resample=Image.BICUBIC, expand=True)
    craft_lay = image_layer(craft)
    kx, ky = point(start + 0.3)
    draw.over(lay, craft_lay, int(round(kx - craft_lay.shape[1] / 2)), int(round(ky - craft_lay.shape[0] / 2)))
    caption(lay, "3 LAPS", cx, cy, palette.OLIVE)


def image_layer(image):
    """A PIL RGBA image as a premultiplied layer."""
    a = np.asarray(image.convert("RGBA"), dtype=np.float32) / 255.0
    a[..., :3] *= a[..., 3:4]
    return a


def bay_bend(lay):
    """The first bend seen from above, flown up the picture: the tunnel comes up the left and
    turns right; rose chevrons on the straight say brake, a curved arrow at the corner says turn
    the nose, a mint flame on the way out says thrust. The shuttle waits at the bottom."""
    path = [(50.0, 178.0), (50.0, 118.0), (53.0, 98.0), (64.0, 78.0), (86.0, 58.0), (118.0, 42.0),
            (156.0, 32.0), (200.0, 28.0)]
    fine = []
    for (x0, y0), (x1, y1) in zip(path, path[1:]):
        for t in np.linspace(0.0, 1.0, 8, endpoint=False):
            fine.append((x0 + (x1 - x0) * t, y0 + (y1 - y0) * t))
    fine.append(path[-1])
    tunnel = draw.polyline_mask(W, H, fine, [26] * len(fine))
    inner = draw.polyline_mask(W, H, fine, [22.5] * len(fine))
    X, Y = draw.grid(W, H)
    bay = ((X < BAY_RIGHT - 2) & (Y < BOTTOM - 1)).astype(np.float32)
    draw.over(lay, draw.solid(tunnel * bay, palette.NEBULA_TEAL, 0.30))
    draw.over(lay, draw.solid(np.clip(tunnel - inner, 0, 1) * bay, palette.LAVENDER, 0.55))
    # Gates across the tunnel along the line.
    for x, y, a in ((50, 140, 0.0), (51, 104, -0.2), (72, 70, -0.75), (112, 45, -1.2), (164, 31, -1.45)):
        ends = [(x - 12 * np.cos(a), y - 12 * np.sin(a)), (x + 12 * np.cos(a), y + 12 * np.sin(a))]
        draw.over(lay, draw.solid(draw.polyline_mask(W, H, ends, [2.4, 2.4]), palette.EDGE, 0.8))
    # Brake: chevrons against the motion on the straight.
    for y in (126.0, 114.0):
        chevron = draw.polyline_mask(W, H, [(43.0, y - 5), (50.0, y + 2), (57.0, y - 5)], [2.2] * 3)
        draw.over(lay, draw.solid(chevron, palette.ROSE))
    caption(lay, "1 BRAKE TO 120", 112, 122, palette.ROSE)
    # Turn: the nose swings right at the corner (an arc with a head).
    arc = [(62 + 16 * np.cos(t), 96 + 16 * np.sin(t)) for t in np.linspace(-2.6, -1.0, 12)]
    draw.over(lay, draw.solid(draw.polyline_mask(W, H, arc, [2.2] * len(arc)), palette.PALE))
    hx, hy = arc[-1]
    draw.over(lay, draw.solid(arrow_mask(W, H, hx + 1, hy + 1, 9, 120), palette.PALE))
    caption(lay, "2 TURN THE NOSE", 128, 92, palette.PALE)
    # Thrust: a flame behind the craft's path on the way out.
    flame = draw.polyline_mask(W, H, [(112.0, 52.0), (140.0, 40.0)], [5.0, 1.0])
    draw.add(lay, draw.solid(np.clip(draw.blur(flame, 2.0) * 1.4, 0, 1), palette.MINT, 0.8))
    caption(lay, "3 THRUST OUT", 136, 62, palette.MINT)
    # The shuttle on the straight, nose up the picture.
    craft = draw.to_image(craft_art.shuttle(19, 21, engine_glow=0.0))
    craft_lay = image_layer(craft)
    draw.over(lay, craft_lay, int(round(50 - craft_lay.shape[1] / 2)), int(round(156 - craft_lay.shape[0] / 2)))
    caption(lay, "SPEED UP TO 200", 118, 156, palette.OLIVE)


BAY_PICTURES = {5: bay_take_off, 6: bay_stop, 8: bay_cornering, 12: bay_course, 25: bay_bend}


# --- the instructor --------------------------------------------------------------------------

SS = 4  # the portrait is drawn at four times its size and reduced


class Portrait:
    """Shapes drawn at SS times the size into coverage masks, composited in float."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.lay = draw.layer(w * SS, h * SS)
        y, x = np.mgrid[0:h * SS, 0:w * SS].astype(np.float32)
        self.X = (x + 0.5) / SS
        self.Y = (y + 0.5) / SS

    def mask(self, fn):
        img = Image.new("L", (self.w * SS, self.h * SS), 0)
        fn(ImageDraw.Draw(img), lambda pts: [(px * SS, py * SS) for px, py in pts])
        return np.asarray(img, dtype=np.float32) / 255.0

    def ellipse(self, cx, cy, rx, ry):
        return self.mask(lambda d, s: d.ellipse([(cx - rx) * SS, (cy - ry) * SS, (cx + rx) * SS, (cy + ry) * SS],
                                                fill=255))

    def polygon(self, pts):
        return self.mask(lambda d, s: d.polygon(s(pts), fill=255))

    def line(self, pts, width):
        return self.mask(lambda d, s: d.line(s(pts), fill=255, width=int(round(width * SS)), joint="curve"))

    def arc(self, box, start, end, width):
        x0, y0, x1, y1 = box
        return self.mask(lambda d, s: d.arc([x0 * SS, y0 * SS, x1 * SS, y1 * SS], start, end, fill=255,
                                            width=int(round(width * SS))))

    def paint(self, mask, colour, alpha=1.0):
        draw.over(self.lay, draw.solid(mask, colour, alpha))

    def paint_lit(self, mask, colour, cx, cy, rx, ry, light=(-0.45, -0.55, 0.7), ambient=0.42, specular=0.0,
                  alpha=1.0):
        """A shape shaded as the front of an ellipsoid centred (cx, cy) with radii rx, ry."""
        nx = (self.X - cx) / rx
        ny = (self.Y - cy) / ry
        nz = np.sqrt(np.clip(1.0 - nx * nx - ny * ny, 0.0, 1.0))
        L = np.array(light, np.float32)
        L /= np.linalg.norm(L)
        lam = np.clip(nx * L[0] + ny * L[1] + nz * L[2], 0.0, 1.0)
        c = np.array(palette.rgb(colour), np.float32)
        col = c * (ambient + (1.0 - ambient) * lam)[..., None]
        if specular:
            hv = L + np.array([0.0, 0.0, 1.0], np.float32)
            hv /= np.linalg.norm(hv)
            sp = np.clip(nx * hv[0] + ny * hv[1] + nz * hv[2], 0, 1) ** 24 * specular
            col = col + sp[..., None]
        draw.over(self.lay, draw.shaded(mask, np.clip(col, 0, 1), alpha))

    def rim(self, mask, colour, width=2.0, side=(1.0, -0.3), strength=0.9):
        """Light from behind on the edge of `mask` that faces `side` (x, y)."""
        inner = draw.blur(mask, width * SS * 0.6)
        edge = np.clip(mask - inner, 0, 1) * 2.0
        gy, gx = np.gradient(draw.blur(mask, width * SS))
        facing = np.clip(-(gx * side[0] + gy * side[1]) * width * SS * 3.0, 0, 1)
        draw.add(self.lay, draw.solid(np.clip(edge * facing * strength, 0, 1) * mask, colour))

    def result(self):
        return self.lay.reshape(self.h, SS, self.w, SS, 4).mean(axis=(1, 3))


def instructor():
    """A friendly flight instructor, head and shoulders, turned a little towards the message:
    white helmet with a lavender stripe and a raised tinted visor, a headset with a boom
    microphone, a navy flight suit with an open collar, a shoulder patch and a name tag."""
    p = Portrait(MAN_W, MAN_H)
    SUIT = (0x2C, 0x37, 0x62)
    SUIT_DARK = (0x1A, 0x22, 0x42)
    SKIN = (0xE6, 0xB8, 0x98)
    HELMET = (0xE6, 0xE8, 0xF2)
    hx, hy = 104.0, 70.0  # head centre

    # Shoulders and chest: a rounded trapezoid running off the bottom.
    torso = p.polygon([(16, 172), (24, 140), (44, 124), (78, 114), (130, 114), (164, 124), (184, 140),
                       (192, 172)])
    torso = np.maximum(torso, p.ellipse(104, 150, 88, 40) * (p.Y > 140))
    p.paint_lit(torso, SUIT, 104, 170, 110, 70, ambient=0.5)
    # Seams from the collar to the shoulders, and the zip down the middle.
    for pts in ([(62, 120), (40, 150), (34, 172)], [(146, 120), (168, 150), (174, 172)]):
        p.paint(p.line(pts, 1.2), SUIT_DARK, 0.8)
    # Neck.
    neck = p.polygon([(88, 96), (120, 96), (122, 126), (86, 126)])
    p.paint_lit(neck, SKIN, 104, 110, 26, 40, ambient=0.45)
    shadow = p.ellipse(104, 104, 22, 9) * (p.Y > 100)
    p.paint(shadow, (0x5A, 0x38, 0x30), 0.45)
    # The undershirt in the open collar, then the collar flaps.
    vee = p.polygon([(86, 122), (122, 122), (104, 146)])
    p.paint(vee, (0x3C, 0x44, 0x5C))
    p.paint(p.line([(104, 146), (104, 172)], 1.6), palette.EDGE, 0.55)
    for pts in ([(84, 114), (70, 120), (80, 146), (100, 146)], [(124, 114), (138, 120), (128, 146), (108, 146)]):
        flap = p.polygon(pts)
        p.paint_lit(flap, (0x3A, 0x48, 0x80), 104, 130, 40, 30, ambient=0.6)
        p.paint(p.line(pts + [pts[0]], 1.0), palette.LAVENDER, 0.5)
    # Shoulder patch (the school's badge) and a name tag.
    patch = p.ellipse(42, 146, 12, 12)
    p.paint(patch, (0x12, 0x18, 0x30))
    p.paint(p.arc((30, 134, 54, 158), 0, 360, 1.6), palette.MINT, 0.9)
    p.paint(p.line([(36, 141), (42, 153), (48, 141)], 2.2), palette.MINT)
    tag = p.polygon([(132, 140), (160, 140), (160, 150), (132, 150)])
    p.paint(tag, (0x10, 0x16, 0x2C), 0.95)
    p.paint(p.line([(135, 145), (156, 145)], 1.4), palette.OLIVE, 0.9)
    # Wings pin above the tag.
    p.paint(p.line([(136, 134), (146, 136), (156, 134)], 1.6), palette.TAN_BRIGHT, 0.9)

    # Helmet shell: a dome round the head, open at the face, down to the jaw at the sides.
    shell = p.ellipse(hx, hy - 8, 46, 52) * (p.Y < hy + 32)
    p.paint_lit(shell, HELMET, hx - 4, hy - 14, 52, 58, ambient=0.35, specular=0.35)
    # The helmet's lavender stripe over the crown.
    stripe = p.ellipse(hx, hy - 8, 46, 52) * (np.abs(p.X - hx - 1 - (p.Y - hy) * 0.04) < 5.5) * (p.Y < hy - 30)
    p.paint(stripe, palette.LAVENDER, 0.9)
    # Face: an oval in the helmet's opening, a little to the right (turned towards the text).
    fx, fy = hx + 3, hy + 12
    face = p.ellipse(fx, fy, 26, 31)
    p.paint_lit(face, SKIN, fx - 2, fy - 4, 29, 34, ambient=0.55, specular=0.08)
    # The rim of the helmet's opening.
    p.paint(p.arc((fx - 29, fy - 34, fx + 29, fy + 34), 178, 362, 3.0), (0x9A, 0xA0, 0xC0), 0.95)
    # A fringe of hair under the rim.
    hair = np.clip(p.ellipse(fx - 6, fy - 27, 16, 6) + p.ellipse(fx + 9, fy - 27, 14, 5.5), 0, 1) * face
    p.paint(hair, (0x4E, 0x3A, 0x2E))
    # Eyebrows, eyes with a glint, cheeks, a nose and a friendly smile.
    for ex in (fx - 10, fx + 11):
        p.paint(p.arc((ex - 7, fy - 13, ex + 7, fy - 3), 205, 335, 2.4), (0x4A, 0x34, 0x2A))
        p.paint(p.ellipse(ex, fy + 0.5, 2.8, 3.4), (0x22, 0x20, 0x2C))
        p.paint(p.ellipse(ex + 0.9, fy - 0.6, 1.0, 1.0), palette.WHITE, 0.9)
        p.paint(p.ellipse(ex, fy + 10, 5, 3), (0xE8, 0x90, 0x88), 0.3)
    p.paint(p.line([(fx + 1, fy + 2), (fx + 3, fy + 9), (fx - 1, fy + 10)], 1.5), (0xB0, 0x7E, 0x66), 0.9)
    p.paint(p.arc((fx - 10, fy + 4, fx + 11, fy + 22), 25, 155, 2.2), (0x7A, 0x3A, 0x36))
    # Raised visor over the helmet's brow: tinted glass with a highlight.
    visor = p.ellipse(hx + 1, hy + 12, 43, 56) * (p.Y < hy - 2)
    visor = np.clip(visor - p.ellipse(hx + 1, hy + 24, 38, 50), 0, 1)
    t = np.clip((p.Y - (hy - 44)) / 34.0, 0, 1)
    glass = np.array(palette.rgb((0x2C, 0x36, 0x7C)), np.float32) * (1 - t)[..., None] + \
        np.array(palette.rgb((0x4C, 0xA4, 0xA4)), np.float32) * t[..., None]
    draw.over(p.lay, draw.shaded(visor, np.clip(glass, 0, 1), 0.96))
    streak = p.line([(hx - 24, hy - 35), (hx - 4, hy - 41)], 2.4) * visor
    p.paint(streak, palette.WHITE, 0.75)
    p.paint(p.arc((hx - 42, hy - 44, hx + 44, hy + 68), 200, 340, 1.2), palette.EDGE, 0.8)
    # Headset: an ear cup on each side, the boom microphone from the right one to the mouth.
    for ex in (hx - 42, hx + 42):
        cup = p.ellipse(ex, hy + 6, 11, 15)
        p.paint_lit(cup, (0x3A, 0x40, 0x5C), ex - 2, hy + 2, 13, 18, ambient=0.5, specular=0.25)
        p.paint(p.arc((ex - 11, hy - 9, ex + 11, hy + 21), 0, 360, 1.2), palette.LAVENDER, 0.7)
    boom = p.line([(hx + 44, hy + 16), (hx + 40, hy + 34), (hx + 28, hy + 42), (fx + 14, fy + 30)], 2.8)
    p.paint(boom, (0x2A, 0x2E, 0x40))
    mic = p.ellipse(fx + 13, fy + 30, 4.5, 3.5)
    p.paint(mic, (0x14, 0x16, 0x20))
    p.paint(p.ellipse(hx + 42, hy + 6, 2.2, 2.2), palette.MINT)

    # Rim light from the message side (right) over the whole figure; a dark halo and a faint
    # lavender light around it, so it stands out from whatever lies under it.
    figure = np.clip(torso + shell + p.ellipse(hx - 42, hy + 6, 11, 15) + p.ellipse(hx + 42, hy + 6, 11, 15) + neck,
                     0, 1)
    p.rim(figure, palette.LAVENDER, width=2.5, side=(1.0, -0.4), strength=0.9)
    p.rim(figure, palette.MINT, width=2.0, side=(-1.0, -0.2), strength=0.35)
    lay = p.result()
    cover = lay[..., 3]
    halo = draw.blur(cover, 6.0) * (1 - cover)
    back = draw.layer(MAN_W, MAN_H)
    draw.over(back, draw.solid(np.clip(halo * 0.55, 0, 1), (0x02, 0x04, 0x10)))
    draw.add(back, draw.solid(np.clip(draw.blur(cover, 10.0) * 0.30 * (1 - cover), 0, 1), palette.LAVENDER))
    return draw.over(back, lay)


# --- checks ----------------------------------------------------------------------------------

EDGE_LIGHT = 3  # below the lower edge and its line only the edge's soft light may fall


def check(name, lay, kind, text_ink):
    if lay[:, PROMPT_X:, 3].max() > 0.002:  # below what a PNG pixel can hold
        raise AssetError("%s reaches the prompts at x %d" % (name, PROMPT_X))
    if lay[BOTTOM + EDGE_LIGHT:, :, 3].max() > 0.25:
        raise AssetError("%s reaches below the console's lower edge" % name)
    if kind == "action" and lay[:, FADE_END:, 3].max() > 0.004:
        raise AssetError("%s reaches past the action console into the view" % name)
    if kind == "message" and text_ink is not None:
        cols = np.nonzero(text_ink[:, :BAY_RIGHT + 8].max(axis=0) > 0.02)[0]
        if len(cols):
            raise AssetError("%s has text under the instructor (x %d)" % (name, cols[0]))


@generator("tutorial", OUTPUTS)
def make_tutorial(out):
    lay = frame()
    check("tutorial_msg", lay, "action", None)  # the bare frame stays short of the prompts
    ui.save(out, "data/gui/tutorial_msg.png", lay, rng("tutorial_msg"))
    for k, (kind, words_title, tone, words) in enumerate(LESSONS, start=1):
        name = "tutorial_msg_%d" % k
        lay, text = message(kind, words_title, tone, words, k)
        check(name, lay, kind, text[..., 3])
        if k in PAD_LINE_MESSAGES and text[PAD_LINE_TOP:, TEXT_X:, 3].max() > 0.02:
            raise AssetError("%s has text in the pad line's band" % name)
        ui.save(out, "data/gui/%s.png" % name, lay, rng(name))
    man = instructor()
    if man[:4, :, 3].max() > 0.25 or man[:, -4:, 3].max() > 0.25:
        raise AssetError("tutorial_man_1 runs into its top or right edge")
    ui.save(out, "data/gui/tutorial_man_1.png", man, rng("tutorial_man_1"))
