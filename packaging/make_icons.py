#!/usr/bin/env python3
"""Draws the game's desktop icon: make_icons.py --out DIR --name NAME SIZE...

Writes DIR/SIZExSIZE/apps/NAME.png for every size: a craft flying through a ring gate in deep
space, the scene of the settings program's window icon without its gear. Drawn at four times the
size and scaled down, so small sizes stay smooth. Deterministic: the same commit gives the same
files. Run it with /usr/bin/python3 (Debian's PIL).
"""
import argparse
import os
import sys

sys.dont_write_bytecode = True

from PIL import Image, ImageDraw, ImageFilter  # noqa: E402

NAVY = (0x14, 0x1C, 0x4A)
SPACE = (0x03, 0x04, 0x12)
LAVENDER = (0xA0, 0xA0, 0xDC)  # the game's instrument colours
MINT = (0xA0, 0xDC, 0xB4)
ROSE = (0xDC, 0xA0, 0xA0)
TAN = (0xAD, 0xA3, 0x86)

# Star positions in a 64-unit square, fixed so every build draws the same icon.
STARS = [(9, 12), (22, 7), (51, 9), (57, 24), (7, 40), (17, 54), (41, 57), (33, 15), (55, 44), (46, 52)]

SUPERSAMPLE = 4


def draw_icon(size):
    side = size * SUPERSAMPLE
    unit = side / 64.0

    def at(x, y):
        return (x * unit, y * unit)

    def box(x0, y0, x1, y1):
        return [x0 * unit, y0 * unit, x1 * unit, y1 * unit]

    # Deep space tile: navy fading to black, inside a rounded square with a thin light edge.
    sky = Image.new("RGBA", (side, side))
    paint = ImageDraw.Draw(sky)
    for row in range(side):
        t = row / (side - 1)
        colour = tuple(round(NAVY[i] + (SPACE[i] - NAVY[i]) * t) for i in range(3))
        paint.line([(0, row), (side, row)], fill=colour + (255,))
    mask = Image.new("L", (side, side), 0)
    ImageDraw.Draw(mask).rounded_rectangle(box(1, 1, 63, 63), radius=11 * unit, fill=255)
    icon = Image.new("RGBA", (side, side), (0, 0, 0, 0))
    icon.paste(sky, (0, 0), mask)
    draw = ImageDraw.Draw(icon)

    if size >= 32:
        for x, y in STARS:
            r = 0.9 * unit
            draw.ellipse([x * unit - r, y * unit - r, x * unit + r, y * unit + r], fill=(255, 255, 255, 210))

    # A soft lavender glow inside the gate.
    glow = Image.new("RGBA", (side, side), (0, 0, 0, 0))
    ImageDraw.Draw(glow).ellipse(box(14, 14, 46, 50), fill=LAVENDER + (110,))
    icon.alpha_composite(glow.filter(ImageFilter.GaussianBlur(6 * unit)))
    draw = ImageDraw.Draw(icon)

    # The ring gate seen at an angle.
    gate = box(17, 11, 43, 53)
    draw.ellipse(gate, outline=LAVENDER + (255,), width=round(6 * unit))

    # The jet trail behind the craft: rose fading into tan.
    trail = Image.new("RGBA", (side, side), (0, 0, 0, 0))
    trail_draw = ImageDraw.Draw(trail)
    trail_draw.line([at(26, 37), at(6, 50)], fill=TAN + (150,), width=round(4 * unit))
    trail_draw.line([at(26, 37), at(13, 45)], fill=ROSE + (230,), width=round(3 * unit))
    icon.alpha_composite(trail.filter(ImageFilter.GaussianBlur(1.2 * unit)))
    draw = ImageDraw.Draw(icon)

    # The craft: an arrow head flying through the gate towards the upper right.
    craft = [at(50, 14), at(18, 30), at(30, 34), at(34, 46)]
    draw.polygon(craft, fill=MINT + (255,), outline=SPACE + (255,), width=round(1.5 * unit))

    # The near (left) half of the gate passes in front of the craft's tail.
    draw.arc(gate, 100, 260, fill=LAVENDER + (255,), width=round(6 * unit))

    # The tile's light edge, over everything else.
    draw.rounded_rectangle(box(1, 1, 63, 63), radius=11 * unit, outline=(0x7B, 0x7B, 0xA9, 255),
                           width=round(1.5 * unit))
    return icon.resize((size, size), Image.LANCZOS)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True)
    parser.add_argument("--name", required=True)
    parser.add_argument("sizes", nargs="+", type=int)
    args = parser.parse_args()
    for size in args.sizes:
        folder = os.path.join(args.out, "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        draw_icon(size).save(os.path.join(folder, args.name + ".png"), optimize=False)
    return 0


if __name__ == "__main__":
    sys.exit(main())
