"""The game's palette (art direction): instrument, menu and race text colours, and the space tones.

Colours are (r, g, b) tuples of 0..255; `rgb(c)` gives floats 0..1 for the numpy drawing code.
"""

# Colours the game itself draws text and instruments with.
LAVENDER = (0xA0, 0xA0, 0xDC)   # instruments
MINT = (0xA0, 0xDC, 0xB4)       # instruments
ROSE = (0xDC, 0xA0, 0xA0)       # brakes
TAN = (0xAD, 0xA3, 0x86)        # menu text
PALE = (0xE6, 0xE6, 0xE6)       # race text
OLIVE = (0xBE, 0xBE, 0x6E)      # numbers

# Derived tones for pictures.
TAN_BRIGHT = (0xF4, 0xE6, 0xBE)  # highlighted menu text
WHITE = (0xFF, 0xFF, 0xFF)
SPACE_TOP = (0x0B, 0x12, 0x30)     # deep navy at the top of backgrounds
SPACE_BOTTOM = (0x01, 0x02, 0x07)  # near black at the bottom
PANEL = (0x0A, 0x10, 0x26)         # translucent dark panels
PANEL_HI = (0x1C, 0x27, 0x52)      # lighter panel tone (highlighted buttons)
EDGE = (0xC8, 0xCC, 0xF0)          # thin light edges
NEBULA_VIOLET = (0x5A, 0x3C, 0x9C)
NEBULA_TEAL = (0x1E, 0x6E, 0x8C)
NEBULA_ROSE = (0x9C, 0x3C, 0x6E)
ATMOSPHERE = (0x6E, 0xB4, 0xFF)    # planet limb glow
SUNLIGHT = (0xFF, 0xE8, 0xC8)
WARM_GLOW = (0xFF, 0xA0, 0x50)


def rgb(colour):
    """(r, g, b) 0..255 -> tuple of floats 0..1."""
    return tuple(c / 255.0 for c in colour)


def mix(a, b, t):
    """Linear mix of two 0..255 colours, t = 0 gives a."""
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))
