"""The shop page (setting_*, item_frame*, race_sel_back*), the eighteen part pictures of the
catalogue (shuttle_*) and their price tags (shuttle_price_N).

Part pictures and tags take their numbers from the catalogue source (gamedata), so a tag always
shows the price the shop takes. A part picture (188 x 80) sits in its category panel at +(6, 43)
when fitted, or in a list slot; its price tag is laid over it at the same place, so the tag is
drawn in the picture's lower right, where the part pictures leave room for it."""
import numpy as np

from . import craft_art, draw, gamedata, palette, ui
from .registry import AssetError, generator, rng

PANEL_W, PANEL_H = 200, 142
PANEL_CORNERS = [(230, 24), (438, 24), (762, 170), (762, 314), (762, 458)]
CATEGORY_TITLES = ["HULL", "THRUSTERS", "BATTERY", "MAIN ENGINE", "SIDE ENGINES"]
CRAFT_AT = (418, 168)
CRAFT_W, CRAFT_H = 340, 380
LINES_AT = (334, 158)
LINES_W, LINES_H = 430, 380
ITEM_W, ITEM_H = 188, 80
FRAME_W, FRAME_H = 200, 348
BACK_W, BACK_H = 180, 40
TAG_BOX = (98, 55, 186, 74)  # where the price tag sits on a part picture

# The parts' names come from the shop page's source, which names them in the purchase question.
PART_NAMES = gamedata.part_names()
TIER_COLOURS = [palette.LAVENDER, palette.MINT, (0x8C, 0xC8, 0xFF), palette.OLIVE, palette.ROSE]

# Connector lines, in screen pixels: from a panel's edge to a point on the craft's outline.
CONNECTORS = [
    [(338, 166), (338, 308), (554, 308)],               # hull: the fuselage's left side
    [(538, 166), (538, 242), (560, 242)],               # thrusters: the nose jet
    [(762, 241), (730, 241), (730, 312), (624, 312)],   # battery: the bay in the fuselage
    [(762, 385), (740, 385), (740, 504), (616, 504)],   # main engine: the bells
    [(762, 529), (750, 529), (750, 414), (684, 414)],   # side engines: the right pod
]


def _icon_name(part):
    return part.icon.split("/")[-1]


def category_panel(i):
    lay = draw.layer(PANEL_W, PANEL_H)
    draw.over(lay, draw.panel(PANEL_W, PANEL_H, (1, 1, PANEL_W - 1, PANEL_H - 1), chamfer=9, fill_alpha=0.8,
                              edge_alpha=0.6))
    ui.header_bar(lay, 5, PANEL_W - 5, 4, 36)
    ui.text(lay, CATEGORY_TITLES[i], ui.HEAD_FACE, 13, 12, 26, colour=palette.TAN_BRIGHT, tracking=1.2,
            room=120)
    ui.text(lay, "FITTED", ui.NARROW_FACE, 9.5, PANEL_W - 12, 25, colour=palette.MINT, align="right",
            tracking=1, shadow=0.3)
    draw.over(lay, ui.well(PANEL_W, PANEL_H, (5, 42, PANEL_W - 5, 124)))
    ui.text(lay, "Point here for the other parts", ui.BODY_FACE, 9.5, PANEL_W / 2, 136, colour=palette.LAVENDER,
            align="center", supersample=1, shadow=0.3)
    return lay


def selection_frame():
    return ui.glow_frame(PANEL_W, PANEL_H, (3, 3, PANEL_W - 3, PANEL_H - 3), colour=palette.MINT, radius=5.0,
                         chamfer=9)


def connector_lines():
    lay = draw.layer(LINES_W, LINES_H)
    ox, oy = LINES_AT
    for route in CONNECTORS:
        pts = [(x - ox, y - oy) for x, y in route]
        mask = draw.polyline_mask(LINES_W, LINES_H, pts, [1.6] * len(pts))
        draw.add(lay, draw.solid(np.clip(draw.blur(mask, 2.5) * 1.2, 0, 1), palette.LAVENDER, 0.5))
        draw.over(lay, draw.solid(mask, palette.EDGE, 0.75))
        for (x, y), r in ((pts[0], 3.0), (pts[-1], 3.5)):
            dot = draw.fill(draw.disc_sdf(LINES_W, LINES_H, x, y, r))
            draw.add(lay, draw.solid(np.clip(draw.blur(dot, 3.0) * 2.0, 0, 1), palette.MINT, 0.8))
            draw.over(lay, draw.solid(dot, palette.WHITE, 0.9))
    return lay


def item_frame():
    lay = draw.layer(FRAME_W, FRAME_H)
    draw.over(lay, draw.panel(FRAME_W, FRAME_H, (1, 1, FRAME_W - 1, FRAME_H - 1), chamfer=8, fill_alpha=0.88,
                              edge_alpha=0.65, glow_alpha=0.0))
    ui.text(lay, "OTHER PARTS", ui.NARROW_FACE, 9, 10, 11, colour=palette.LAVENDER, tracking=1.5, shadow=0)
    for k in range(4):
        draw.over(lay, ui.well(FRAME_W, FRAME_H, (6, 14 + 80 * k, 6 + ITEM_W, 14 + 80 * k + ITEM_H - 3)))
    return lay


def item_highlight():
    lay = ui.glow_frame(ITEM_W, ITEM_H, (2, 2, ITEM_W - 2, ITEM_H - 5), colour=palette.MINT, radius=4.0, chamfer=6)
    draw.add(lay, draw.solid(draw.fill(draw.box_sdf(ITEM_W, ITEM_H, (2, 2, ITEM_W - 2, ITEM_H - 5), chamfer=6)),
                             palette.MINT, 0.10))
    return lay


# --- part pictures --------------------------------------------------------------------------

def _icon_hull(size, colour, part):
    masks = craft_art.part_masks(size, size)
    m = np.clip(masks["hull"] + masks["side"] + masks["engine"], 0, 1)
    lay = draw.layer(size, size)
    hl, sh = draw.bevel(m, depth=1.5)
    base = np.array(palette.rgb(palette.mix((0x40, 0x48, 0x70), colour, 0.35)), np.float32)
    draw.over(lay, draw.shaded(m, np.clip(base + hl[..., None] * 0.6 - sh[..., None] * 0.3, 0, 1)))
    # The frame's spars picked out in the tier colour.
    spar = masks["fuselage"] * (np.abs(draw.grid(size, size)[0] - size / 2) < size * 0.03)
    draw.add(lay, draw.solid(spar, colour, 0.8))
    return lay


def _icon_thruster(size, colour, part):
    lay = draw.layer(size, size)
    count = 2 + part.row
    for k in range(count):
        cx = size / 2 + (k - (count - 1) / 2) * size * 0.2
        bell = draw.fill(draw.box_sdf(size, size, (cx - 5, size * 0.3, cx + 5, size * 0.62), radius=3))
        hl, sh = draw.bevel(bell, depth=1.2)
        draw.over(lay, draw.shaded(bell, np.clip(np.array(palette.rgb((0x8A, 0x92, 0xB8)), np.float32) +
                                                 hl[..., None] * 0.5, 0, 1)))
        puff = draw.fill(draw.disc_sdf(size, size, cx, size * 0.74, 4.5 + part.row))
        draw.add(lay, draw.solid(np.clip(draw.blur(puff, 3.0) * 1.6, 0, 1), colour, 0.9))
    return lay


def _icon_battery(size, colour, part):
    lay = draw.layer(size, size)
    body = draw.fill(draw.box_sdf(size, size, (size * 0.2, size * 0.16, size * 0.8, size * 0.86), radius=5))
    cap = draw.fill(draw.box_sdf(size, size, (size * 0.38, size * 0.08, size * 0.62, size * 0.18), radius=2))
    hl, sh = draw.bevel(body, depth=1.5)
    draw.over(lay, draw.shaded(np.clip(body + cap, 0, 1),
                               np.clip(np.array(palette.rgb((0x34, 0x3C, 0x60)), np.float32) + hl[..., None] * 0.5, 0, 1)))
    bars = int(round(part.values["capacity"] / 400.0))
    for k in range(6):
        y1 = size * 0.8 - k * size * 0.105
        bar = draw.fill(draw.box_sdf(size, size, (size * 0.28, y1 - size * 0.075, size * 0.72, y1), radius=1.5))
        if k < bars:
            draw.add(lay, draw.solid(np.clip(draw.blur(bar, 2.0) * 1.2, 0, 1), colour, 0.6))
            draw.over(lay, draw.solid(bar, colour, 0.95))
        else:
            draw.over(lay, draw.solid(bar, (0x10, 0x14, 0x24), 0.9))
    return lay


def _icon_engine(size, colour, part, brake=False):
    lay = draw.layer(size, size)
    X, Y = draw.grid(size, size)
    strength = part.values["thrust"] / 97000.0
    pods = [size * 0.3, size * 0.7] if brake else [size * 0.5]
    for cx in pods:
        w = size * (0.13 if brake else 0.2)
        # A bell, wide at the exhaust: the flame points down for the main engine, up (forward,
        # against the motion) for the brake engines.
        t = (Y - size * 0.2) / (size * 0.45) if not brake else (size * 0.8 - Y) / (size * 0.45)
        half = w * (0.45 + 0.55 * np.clip(t, 0, 1))
        bell = np.clip(half - np.abs(X - cx) + 0.5, 0, 1) * (t >= 0) * (t <= 1)
        shade = np.clip(1.0 - np.abs(X - cx) / np.maximum(half, 1) * 0.8, 0, 1)
        col = np.array(palette.rgb((0x70, 0x74, 0x90)), np.float32)[None, None, :] * (0.5 + 0.6 * shade[..., None])
        flame_y = size * 0.65 if not brake else size * 0.2
        length = size * (0.12 + 0.3 * strength)
        dy = (Y - flame_y) if not brake else (flame_y - Y)
        flame = np.exp(-((X - cx) / (w * 0.5)) ** 2) * np.exp(-np.maximum(dy, 0) / length) * (dy > -2)
        draw.add(lay, draw.solid(np.clip(flame * 1.3, 0, 1), colour if not brake else palette.ROSE, 0.9))
        draw.add(lay, draw.solid(np.clip(flame * 0.7, 0, 1), palette.WHITE, 0.6))
        draw.over(lay, draw.shaded(bell, np.clip(col, 0, 1)))
    return lay


def part_stats(part):
    v = part.values
    if part.category == "hull":
        standard = gamedata.catalogue()["hull"][0].values["mass"]
        saved = standard - v["mass"]
        return ["Mass %.1f kg" % v["mass"], ("%.1f kg lighter" % saved) if saved > 0 else "The starting frame"]
    if part.category == "thruster":
        return ["Turn rate %.3f" % v["turnRate1"], "Full turn in %d steps" % v["turnRamp1"]]
    if part.category == "battery":
        return ["Capacity %s" % ui.thousands(v["capacity"]), "Mass %d kg" % v["mass"]]
    return ["Thrust %.1f kN" % (v["thrust"] / 1000.0), "%d kg, drain %g" % (v["mass"], v["drain"])]


def part_picture(part):
    lay = draw.layer(ITEM_W, ITEM_H)
    colour = TIER_COLOURS[part.row % len(TIER_COLOURS)]
    size = 72
    icon = {"hull": _icon_hull, "thruster": _icon_thruster, "battery": _icon_battery,
            "engine": _icon_engine, "side": lambda s, c, p: _icon_engine(s, c, p, brake=True)}[part.category]
    draw.over(lay, icon(size, colour, part), 4, 4)
    name = PART_NAMES[part.category][part.row]
    ui.text(lay, name, ui.BOLD_FACE, 12.5, 82, 20, colour=palette.TAN_BRIGHT, room=ITEM_W - 86)
    for k, line in enumerate(part_stats(part)):
        ui.text(lay, line, ui.BODY_FACE, 11, 82, 37 + 14 * k, colour=palette.TAN, supersample=1,
                room=ITEM_W - 86, shadow=0.5)
    # A tier mark under the name.
    ui.rule(lay, 82, 82 + 40, 25, colour=colour, alpha=0.9, fade=False)
    return lay


def price_tag(price):
    lay = draw.layer(ITEM_W, ITEM_H)
    x0, y0, x1, y1 = TAG_BOX
    sdf = draw.box_sdf(ITEM_W, ITEM_H, TAG_BOX, chamfer=6)
    draw.over(lay, draw.solid(np.clip(draw.blur(draw.fill(sdf), 3.0), 0, 1), (0, 0, 0), 0.5))
    colour = palette.OLIVE if price is not None else palette.MINT
    draw.over(lay, draw.solid(draw.fill(sdf), (0x1A, 0x18, 0x0C) if price is not None else (0x0C, 0x1A, 0x14), 0.95))
    draw.over(lay, draw.solid(draw.stroke(sdf, 1.2), colour, 0.95))
    hole = draw.fill(draw.disc_sdf(ITEM_W, ITEM_H, x0 + 8, (y0 + y1) / 2.0, 2.2))
    draw.over(lay, draw.solid(hole, colour, 0.9))
    label = ("%s cr" % ui.thousands(price)) if price is not None else "INCLUDED"
    ui.text(lay, label, ui.BOLD_FACE, 12, (x0 + 14 + x1) / 2.0, (y0 + y1) / 2.0, colour=colour, align="center",
            valign="middle", room=x1 - x0 - 18, shadow=0)
    return lay


def outputs():
    files = ["data/gui/setting_parts_%d.png" % (i + 1) for i in range(5)]
    files += ["data/gui/setting_shuttle.png", "data/gui/setting_line.png", "data/gui/setting_sel.png"]
    files += ["data/gui/setting_shuttle_%d.png" % (i + 1) for i in range(5)]
    files += ["data/gui/item_frame.png", "data/gui/item_frame_sel.png", "data/gui/race_sel_back.png",
              "data/gui/race_sel_backon.png"]
    files += [p.icon for p in gamedata.shop_parts()]
    files += ["data/gui/shuttle_price_%d.png" % tag for tag in gamedata.price_tags()]
    return files


@generator("shop", outputs())
def make_shop(out):
    for i in range(5):
        ui.save(out, "data/gui/setting_parts_%d.png" % (i + 1), category_panel(i), rng("setting_parts"))
    ui.save(out, "data/gui/setting_sel.png", selection_frame())
    ui.save(out, "data/gui/setting_shuttle.png", craft_art.shuttle(CRAFT_W, CRAFT_H), rng("setting_shuttle"))
    for i, part in enumerate(craft_art.PARTS):
        ui.save(out, "data/gui/setting_shuttle_%d.png" % (i + 1), craft_art.highlight(CRAFT_W, CRAFT_H, part))
    ui.save(out, "data/gui/setting_line.png", connector_lines())
    ui.save(out, "data/gui/item_frame.png", item_frame(), rng("item_frame"))
    ui.save(out, "data/gui/item_frame_sel.png", item_highlight())
    for on in (False, True):
        lay = draw.button(BACK_W, BACK_H, "BACK", on, face="arial-bold", size=15, tracking=1.2)
        ui.save(out, "data/gui/race_sel_back%s.png" % ("on" if on else ""), lay)
    for part in gamedata.shop_parts():
        if part.row >= len(PART_NAMES[part.category]) or not PART_NAMES[part.category][part.row]:
            raise AssetError("no name for %s row %d" % (part.category, part.row))
        ui.save(out, part.icon, part_picture(part))
    for tag, price in gamedata.price_tags().items():
        ui.save(out, "data/gui/shuttle_price_%d.png" % tag, price_tag(price))
