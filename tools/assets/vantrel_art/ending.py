"""The ending (ending_N, ending_img_N) and the two prompt pictures it shares with the tutorial
(tutorial_btn_1, tutorial_btn_2).

Text pages are full-screen overlays. Easy careers see pages 1 to 3 over the warm planet-rise of
back_2, so their text sits high on the screen; Normal careers see pages 4 to 10 over the five
pictures, so their text sits in a band at the bottom and the pictures keep the space above it.
The pictures are drawn over back_0's stars and leave the sky transparent."""
import numpy as np
from PIL import Image

from . import craft_art, draw, gamedata, palette, ui
from .registry import generator, rng

W, H = 1024, 768
PROMPT_W, PROMPT_H = 256, 128
PROMPT_ROOM = 84  # the tutorial shows only the top-left 84 x 84 of a prompt


def _courses():
    names = gamedata.ending_courses()
    return "%s, %s and %s" % (names[0], names[1], names[2])


# (title, text, footer); "\n" starts a new paragraph.
EASY_PAGES = [
    ("CHAMPION", "You have won %s.\nThe orbital racing league salutes its new champion." % _courses(), None),
    ("THE FASTEST CRAFT IN ORBIT",
     "Gate after gate, lap after lap, you outflew thirteen rivals.\nThe shuttle you built from your prize money "
     "is now the one every pilot wants to beat.", None),
    ("THANK YOU FOR PLAYING",
     "Your career goes on: win every course, fit the finest parts,\nand try a Normal career for the full "
     "championship.", "Press Enter to return to the career menu."),
]
NORMAL_PAGES = [
    ("THE FINAL GATE", "Thirteen rivals behind you, the last ring of %s ahead.\nThe crowd on the stations holds its "
                       "breath." % gamedata.ending_courses()[2], None),
    ("VICTORY", "Your craft flashes through the gate first.\nAcross the orbit, every screen shows your name.", None),
    ("CHAMPION OF THE ORBIT", "You have won %s in a Normal career:\nthe full championship, with no easy way "
                              "through." % _courses(), None),
    ("HOME STATION", "The station crews who kept your engines burning line the docking ring.\nTonight the "
                     "lights stay on for you.", None),
    ("YOUR RIVALS", "The pilots you raced salute you on the open channel.\nNext season they will be faster. "
                    "So will you.", None),
    ("THE NIGHT SIDE", "Below, the cities of the planet glitter in the dark.\nAbove, the ring gates wait for "
                       "the next race.", None),
    ("THANK YOU FOR PLAYING", "The championship is yours, and the career goes on.",
     "Press Enter to return to the career menu."),
]

OUTPUTS = (["data/gui/ending_%d.png" % (i + 1) for i in range(10)] +
           ["data/gui/ending_img_%d.png" % (i + 1) for i in range(5)] +
           ["data/gui/tutorial_btn_1.png", "data/gui/tutorial_btn_2.png"])


# --- text pages -----------------------------------------------------------------------------

def text_page(title, words, footer, top):
    """The page's text centred on the screen: from y `top` down (Easy), or in the bottom band."""
    lay = draw.layer(W, H)
    room = 760
    paragraphs = [ui.wrap(p, ui.BODY_FACE, 21, room) for p in words.split("\n")]
    lines = sum(len(p) for p in paragraphs)
    height = 70 + lines * 31 + (len(paragraphs) - 1) * 10 + (44 if footer else 0)
    y0 = top if top is not None else H - 36 - height
    # A soft dark veil keeps the text readable over any picture.
    X, Y = draw.grid(W, H)
    veil = (np.exp(-((X - W / 2) / 520.0) ** 6) *
            np.exp(-((Y - (y0 + height / 2)) / (height / 2 + 40)) ** 4))
    draw.over(lay, draw.solid(np.clip(veil, 0, 1), (0x02, 0x04, 0x10), 0.62))
    ui.text(lay, title, ui.HEAD_FACE, 34, W / 2, y0 + 42, colour=palette.TAN_BRIGHT, align="center", tracking=5,
            glow=(palette.LAVENDER, 6.0))
    ui.rule(lay, W / 2 - 240, W / 2 + 240, y0 + 58, colour=palette.LAVENDER, alpha=0.8)
    y = y0 + 96
    for para in paragraphs:
        for line in para:
            ui.text(lay, line, ui.BODY_FACE, 21, W / 2, y, colour=palette.PALE, align="center")
            y += 31
        y += 10
    if footer:
        ui.text(lay, footer, ui.BODY_FACE, 17, W / 2, y + 14, colour=palette.MINT, align="center")
    return lay


# --- pictures -------------------------------------------------------------------------------

def image_layer(image):
    a = np.asarray(image.convert("RGBA"), dtype=np.float32) / 255.0
    out = a.copy()
    out[..., :3] *= a[..., 3:4]
    return out


def craft(size, angle, glow=1.0, tint=1.0):
    """The shuttle seen from above, `size` pixels long, nose turned by `angle` degrees
    (counter-clockwise from up), as a layer."""
    w = int(size * craft_art.DESIGN_W / craft_art.DESIGN_H)
    image = draw.to_image(craft_art.shuttle(w, size, engine_glow=glow, tint=tint))
    return image_layer(image.rotate(angle, resample=Image.BICUBIC, expand=True))


def place_centred(lay, item, cx, cy):
    h, w = item.shape[:2]
    draw.over(lay, item, int(round(cx - w / 2)), int(round(cy - h / 2)))


def trail(lay, points, width, colour=palette.WARM_GLOW, strength=1.0):
    """An engine trail along points, from the craft (first point) fading out."""
    path = draw.catmull_rom(points, steps=12)
    along = np.linspace(0.0, 1.0, len(path))
    mask = draw.polyline_mask(W, H, path, width * (1.0 - 0.8 * along))
    draw.add(lay, draw.solid(np.clip(draw.blur(mask, width * 1.5) * 1.6 * strength, 0, 1), colour, 0.6))
    draw.add(lay, draw.solid(np.clip(mask * 0.8 * strength, 0, 1), palette.SUNLIGHT))


def final_gate():
    r = rng("ending_img_1")
    lay = draw.layer(W, H)
    draw.over(lay, draw.planet(W, H, r, -180.0, 1420.0, 1050.0, light=(0.7, -0.6, 0.35), atmosphere_width=20,
                               cloud_amount=0.5))
    for cx, cy, rx, ry, th in ((820, 150, 26, 40, 2.5), (700, 190, 48, 72, 4.0)):
        draw.over(lay, draw.ring_gate(W, H, cx, cy, rx, ry, angle=-10, thickness=th, glow=0.7, lights=10,
                                      segments=18))
    draw.over(lay, draw.ring_gate(W, H, 470, 270, 170, 215, angle=-6, thickness=14.0, glow=1.2, lights=16,
                                  segments=40, colour=palette.MINT))
    trail(lay, [(470, 360), (430, 470), (360, 560), (250, 640)], 9.0)
    place_centred(lay, craft(130, 12, glow=1.0), 478, 300)
    return draw.to_image(lay, rng=r)


def station():
    r = rng("ending_img_2")
    lay = draw.layer(W, H)
    draw.over(lay, draw.planet(W, H, r, 1250.0, 1300.0, 900.0, light=(-0.6, -0.5, 0.45), atmosphere_width=18))
    cx, cy = 470, 250
    X, Y = draw.grid(W, H)
    # The docking ring: a wide tilted torus with lit windows, spokes to the hub.
    dist, theta = draw.ellipse_ring(W, H, cx, cy, 300, 92, -8)
    band = draw.fill(np.abs(dist) - 9)
    far = draw.smoothstep(0.2, -0.6, np.sin(theta))
    metal = np.array(palette.rgb((0x5A, 0x62, 0x8C)), np.float32)
    draw.over(lay, draw.shaded(band, np.clip(metal * (1.0 - 0.45 * far)[..., None], 0, 1)))
    windows = (np.abs(((theta / (2 * np.pi)) * 90) % 1.0 - 0.5) < 0.16) * np.exp(-(dist / 3.0) ** 2)
    draw.add(lay, draw.solid(np.clip(windows * (1.0 - 0.6 * far) * 1.2, 0, 1), (0xFF, 0xD8, 0x90)))
    for k in range(6):
        a = k * np.pi / 3 + 0.3
        ex, ey = cx + 300 * np.cos(a) * 0.99, cy + 92 * np.sin(a) * 0.99
        spoke = draw.polyline_mask(W, H, [(cx, cy), (ex, ey)], [4, 4])
        draw.over(lay, draw.solid(spoke, (0x40, 0x46, 0x66), 0.9))
    hub = draw.fill(draw.disc_sdf(W, H, cx, cy, 58))
    hl, sh = draw.bevel(hub, depth=6.0)
    draw.over(lay, draw.shaded(hub, np.clip(metal[None, None, :] * 0.9 + hl[..., None] * 0.6 - sh[..., None] * 0.3,
                                            0, 1)))
    beacon = np.exp(-((X - cx) ** 2 + (Y - cy + 70) ** 2) / 30.0)
    draw.add(lay, draw.solid(np.clip(beacon * 2.0, 0, 1), palette.ROSE))
    # Solar wings either side of the hub.
    for side in (-1, 1):
        x0 = cx + side * 80
        wing = draw.fill(draw.box_sdf(W, H, (min(x0, x0 + side * 150), cy - 24, max(x0, x0 + side * 150), cy + 24),
                                      radius=2))
        cells = (np.abs((X / 12.0) % 1.0 - 0.5) > 0.42) | (np.abs((Y / 12.0) % 1.0 - 0.5) > 0.42)
        draw.over(lay, draw.solid(wing, (0x1A, 0x2C, 0x5C), 0.95))
        draw.over(lay, draw.solid(wing * cells, palette.LAVENDER, 0.35))
    # The champion's craft coming in to dock.
    trail(lay, [(760, 120), (860, 60), (980, 20)], 5.0, strength=0.8)
    place_centred(lay, craft(70, 115, glow=0.6), 740, 132)
    return draw.to_image(lay, rng=r)


def rivals():
    r = rng("ending_img_3")
    lay = draw.layer(W, H)
    gates = [(880, 110, 40, 60, 4.0), (720, 200, 70, 100, 6.0), (500, 320, 120, 170, 10.0)]
    for cx, cy, rx, ry, th in gates:
        draw.over(lay, draw.ring_gate(W, H, cx, cy, rx, ry, angle=-14, thickness=th, glow=0.8, lights=12,
                                      segments=28))
    fleet = [(560, 300, 90, -55), (380, 420, 70, -50), (660, 420, 64, -60), (250, 300, 56, -45), (820, 300, 48, -62)]
    for k, (x, y, size, angle) in enumerate(fleet):
        a = np.radians(90 + angle)
        tail = [(x - np.cos(a) * size * 0.45, y + np.sin(a) * size * 0.45)]
        tail.append((tail[0][0] - np.cos(a) * 180, tail[0][1] + np.sin(a) * 180))
        trail(lay, tail, 2.5 + size / 30.0, colour=palette.WARM_GLOW if k == 0 else palette.LAVENDER,
              strength=0.8)
        place_centred(lay, craft(size, angle, glow=0.9, tint=1.0 if k == 0 else 0.8), x, y)
    return draw.to_image(lay, rng=r)


def night_side():
    r = rng("ending_img_4")
    lay = draw.layer(W, H)
    cx, cy, rad = 512.0, 1080.0, 820.0
    body = draw.planet(W, H, r, cx, cy, rad, light=(0.2, -0.3, -0.93), day=((0x18, 0x28, 0x48), (0x40, 0x60, 0x90)),
                       atmosphere=(0x60, 0xC8, 0xFF), atmosphere_width=26, cloud_amount=0.4)
    draw.over(lay, body)
    # City lights scattered on the dark disc, thinning toward the limb.
    X, Y = draw.grid(W, H)
    d = np.hypot(X - cx, Y - cy) / rad
    clusters = draw.noise(W, H, r, 60, octaves=4)
    specks = (r.random((H, W)) > 0.985) * draw.smoothstep(0.55, 0.8, clusters) * (d < 0.97)
    lights = draw.blur(specks.astype(np.float32), 0.7) * 3.0
    draw.add(lay, draw.solid(np.clip(lights, 0, 1), (0xFF, 0xC8, 0x70)))
    # Aurora over the limb.
    limb = np.exp(-np.abs(d - 1.02) * rad / 18.0) * (0.6 + 0.4 * np.sin(X / 37.0)) * (Y < cy)
    draw.add(lay, draw.solid(np.clip(limb * 0.6, 0, 1), (0x60, 0xFF, 0xA0)))
    for cx2, cy2, rx, ry in ((300, 170, 40, 60), (520, 140, 30, 45), (700, 120, 22, 33)):
        draw.over(lay, draw.ring_gate(W, H, cx2, cy2, rx, ry, angle=-5, thickness=3.5, glow=0.6, lights=8,
                                      segments=16))
    return draw.to_image(lay, rng=r)


def dawn():
    r = rng("ending_img_5")
    lay = draw.layer(W, H)
    cx, cy, rad = 512.0, 1460.0, 1100.0
    X, Y = draw.grid(W, H)
    sun_x = 512.0
    sun_y = cy - rad + 2.0
    dist = np.hypot(X - sun_x, Y - sun_y)
    wash = np.exp(-np.hypot(X - sun_x, (Y - sun_y) * 2.4) / 320.0) * 0.5
    draw.over(lay, draw.solid(np.clip(wash, 0, 1), (0xFF, 0x9C, 0x58)))
    draw.over(lay, draw.planet(W, H, r, cx, cy, rad, light=(0.0, -0.5, -0.86), atmosphere=(0xFF, 0xA8, 0x60),
                               atmosphere_width=24, day=((0x20, 0x18, 0x20), (0x60, 0x48, 0x40))))
    halo = np.exp(-dist / 60.0)
    draw.over(lay, draw.solid(np.clip(halo * 0.9, 0, 1), (0xFF, 0xC8, 0x90)))
    flare = np.exp(-np.abs(Y - sun_y) / 1.8) * np.exp(-np.abs(X - sun_x) / 260.0)
    draw.add(lay, draw.solid(np.clip(np.exp(-(dist / 9.0) ** 2) + flare * 0.5, 0, 1), palette.WHITE))
    place_centred(lay, craft(90, 0, glow=0.8, tint=0.35), sun_x, sun_y - 150)
    trail(lay, [(sun_x, sun_y - 110), (sun_x, sun_y - 40)], 6.0, strength=0.6)
    return draw.to_image(lay, rng=r)


# --- prompts --------------------------------------------------------------------------------

def prompt(label, icon):
    """A round prompt in the top-left 84 x 84 of a 256 x 128 canvas."""
    lay = draw.layer(PROMPT_W, PROMPT_H)
    c = PROMPT_ROOM / 2.0
    disc = draw.disc_sdf(PROMPT_W, PROMPT_H, c, c, 36)
    draw.add(lay, draw.solid(np.clip(draw.outer_glow(disc, 4.0) * 0.8, 0, 1), palette.MINT, 0.7))
    draw.over(lay, draw.solid(draw.fill(disc), (0x06, 0x14, 0x18), 0.85))
    draw.over(lay, draw.solid(draw.stroke(disc, 2.0), palette.MINT))
    if icon == "next":
        head = ui.chevron(PROMPT_W, PROMPT_H, c + 3, c - 8, 16, 1, width=4.0)
        draw.over(lay, draw.solid(head, palette.WHITE))
    else:
        spark = np.zeros((PROMPT_H, PROMPT_W), np.float32)
        for a in np.linspace(0, np.pi, 4, endpoint=False):
            X, Y = draw.grid(PROMPT_W, PROMPT_H)
            u = (X - c) * np.cos(a) + (Y - (c - 8)) * np.sin(a)
            v = -(X - c) * np.sin(a) + (Y - (c - 8)) * np.cos(a)
            spark = np.maximum(spark, np.clip(1.8 - np.abs(v), 0, 1) * (np.abs(u) < 11))
        draw.over(lay, draw.solid(spark, palette.WHITE))
    ui.text(lay, label, ui.HEAD_FACE, 11, c, c + 20, colour=palette.MINT, align="center", tracking=1,
            room=60, shadow=0)
    return lay


@generator("ending", OUTPUTS)
def make_ending(out):
    for i, (title, words, footer) in enumerate(EASY_PAGES):
        ui.save(out, "data/gui/ending_%d.png" % (i + 1), text_page(title, words, footer, top=130))
    for i, (title, words, footer) in enumerate(NORMAL_PAGES):
        ui.save(out, "data/gui/ending_%d.png" % (i + 4), text_page(title, words, footer, top=None))
    for i, picture in enumerate((final_gate, station, rivals, night_side, dawn)):
        out.save_png("data/gui/ending_img_%d.png" % (i + 1), picture())
    ui.save(out, "data/gui/tutorial_btn_1.png", prompt("NEXT", "next"))
    ui.save(out, "data/gui/tutorial_btn_2.png", prompt("GO!", "act"))
