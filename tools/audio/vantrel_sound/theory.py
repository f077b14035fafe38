"""Notes, scales, chords and the text notation the track files are written in.

Pitches are MIDI note numbers (C4 = 60, A4 = 69).  Time is counted in steps of a sixteenth
note; a 4/4 bar has 16 steps.
"""
import re

STEPS_PER_BAR = 16

_LETTER = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
_NOTE_RE = re.compile(r"^([A-G])([#b]?)(-?\d)$")
_PC_RE = re.compile(r"^([A-G])([#b]?)")

SCALES = {
    "major": (0, 2, 4, 5, 7, 9, 11),
    "minor": (0, 2, 3, 5, 7, 8, 10),
    "harmonic minor": (0, 2, 3, 5, 7, 8, 11),
    "dorian": (0, 2, 3, 5, 7, 9, 10),
    "lydian": (0, 2, 4, 6, 7, 9, 11),
    "mixolydian": (0, 2, 4, 5, 7, 9, 10),
}

# Chord qualities as intervals above the root.
QUALITIES = {
    "": (0, 4, 7), "m": (0, 3, 7), "5": (0, 7), "dim": (0, 3, 6), "aug": (0, 4, 8),
    "sus2": (0, 2, 7), "sus4": (0, 5, 7), "6": (0, 4, 7, 9), "m6": (0, 3, 7, 9),
    "7": (0, 4, 7, 10), "m7": (0, 3, 7, 10), "maj7": (0, 4, 7, 11), "add9": (0, 4, 7, 14),
    "madd9": (0, 3, 7, 14), "9": (0, 4, 7, 10, 14), "m9": (0, 3, 7, 10, 14),
    "maj9": (0, 4, 7, 11, 14), "7sus4": (0, 5, 7, 10),
}


def pitch_class(name):
    m = _PC_RE.match(name)
    if not m:
        raise ValueError("not a note name: %r" % name)
    pc = _LETTER[m.group(1)] + {"": 0, "#": 1, "b": -1}[m.group(2)]
    return pc % 12, m.end()


def note(name):
    """'A4' -> 69, 'C#5' -> 73, 'Bb3' -> 58."""
    m = _NOTE_RE.match(name)
    if not m:
        raise ValueError("not a note: %r" % name)
    pc = _LETTER[m.group(1)] + {"": 0, "#": 1, "b": -1}[m.group(2)]
    return 12 * (int(m.group(3)) + 1) + pc


class Chord:
    """A chord symbol such as 'Am', 'Bbmaj7', 'F#7', 'C/E' or 'Dm9'."""

    def __init__(self, symbol):
        self.symbol = symbol
        main, _, bass = symbol.partition("/")
        self.root, used = pitch_class(main)
        quality = main[used:]
        if quality not in QUALITIES:
            raise ValueError("unknown chord quality in %r" % symbol)
        self.intervals = QUALITIES[quality]
        self.bass = pitch_class(bass)[0] if bass else self.root

    @property
    def pitch_classes(self):
        return [(self.root + i) % 12 for i in self.intervals]

    def interval(self, which):
        """The chord's third, fifth or seventh above the root (a sensible stand-in if absent)."""
        ivs = [i % 12 for i in self.intervals]
        if which == 3:
            return next((i for i in ivs if i in (3, 4)), next((i for i in ivs if i in (2, 5)), 4))
        if which == 5:
            return next((i for i in ivs if i in (6, 7, 8)), 7)
        if which == 7:
            return next((i for i in ivs if i in (9, 10, 11)), 10)
        raise ValueError(which)

    def tones_from(self, low, count):
        """The chord's tones in ascending order starting at or above MIDI note `low`."""
        pcs = sorted(set(self.pitch_classes))
        out = []
        n = low
        while len(out) < count:
            if n % 12 in pcs:
                out.append(n)
            n += 1
        return out

    def __repr__(self):
        return "Chord(%r)" % self.symbol


def parse_chords(text):
    """'Am F C,G E7' -> list of (start_step, length_steps, Chord): one bar per word; chords
    joined by commas share their bar equally."""
    out = []
    step = 0
    for bar in text.split():
        parts = bar.split(",")
        length = STEPS_PER_BAR // len(parts)
        for sym in parts:
            out.append((step, length, Chord(sym)))
            step += length
    return out


def voice_chord(chord, previous, centre, voices):
    """Chooses the inversion of `chord` (voices notes) nearest to the previous voicing, or to
    `centre` for the first chord: smooth voice leading for pads and stabs."""
    pcs = list(dict.fromkeys(chord.pitch_classes))
    candidates = []
    for rot in range(len(pcs)):
        order = pcs[rot:] + pcs[:rot]
        for base in range(centre - 12, centre + 7):
            if base % 12 != order[0]:
                continue
            notes = [base]
            for i in range(1, voices):
                pc = order[i % len(order)]
                n = notes[-1] + 1
                while n % 12 != pc:
                    n += 1
                notes.append(n)
            candidates.append(notes)
    if previous:
        ref = sorted(previous)

        def cost(c):
            return sum(abs(a - b) for a, b in zip(sorted(c), ref)) + 0.1 * abs(
                sum(c) / len(c) - centre)
    else:
        def cost(c):
            return abs(sum(c) / len(c) - centre)
    return min(candidates, key=cost)


class Scale:
    def __init__(self, tonic, mode):
        self.tonic = pitch_class(tonic)[0]
        self.steps = SCALES[mode]
        self.name = "%s %s" % (tonic, mode)

    def shift(self, midi, degrees):
        """Moves a note by `degrees` steps along the scale (a note outside the scale moves with
        its nearest scale neighbour below)."""
        rel = (midi - self.tonic) % 12
        below = max(s for s in self.steps if s <= rel)
        chroma = rel - below
        idx = self.steps.index(below) + degrees
        octave, pos = divmod(idx, len(self.steps))
        base = midi - rel + self.steps[0]
        return base + 12 * octave + self.steps[pos] + chroma


_TOKEN_RE = re.compile(r"^(r|[A-G][#b]?-?\d)(?::(\d+(?:\.\d+)?))?(!?)$")


def parse_melody(text):
    """Melody notation: whitespace-separated tokens NOTE:STEPS, e.g. 'A4:4 C5:2 E5 r:4 G5:8!'.

    A token without ':STEPS' keeps the previous length; 'r' is a rest; a trailing '!' accents
    the note; '|' marks bar lines for the reader and is checked: every bar line must fall on a
    bar boundary.  Returns a list of (start_step, length, midi or None, accent)."""
    out = []
    step = 0.0
    length = 4.0
    for tok in text.replace("|", " | ").split():
        if tok == "|":
            if step % STEPS_PER_BAR:
                raise ValueError("bar line at step %g in melody %r" % (step, text[:40]))
            continue
        m = _TOKEN_RE.match(tok)
        if not m:
            raise ValueError("bad melody token %r" % tok)
        if m.group(2):
            length = float(m.group(2))
        pitch = None if m.group(1) == "r" else note(m.group(1))
        out.append((step, length, pitch, bool(m.group(3))))
        step += length
    if step % STEPS_PER_BAR:
        raise ValueError("melody of %g steps is not a whole number of bars: %r" % (step, text[:40]))
    return out, int(step)
