"""Patterns: what a part plays in a section, written as short strings.

Every pattern turns a section (its length in bars and its chords) into note events.  Times are
in sixteenth-note steps from the start of the section; a bar has 16 steps.

    Hits("X...x...X...x...")      drums: X accent, x normal, o ghost, r roll (two 32nds), . rest
    Bass("R.Ro.R5.", low=33)      R root, o root an octave up, 3/5/7 chord third/fifth/seventh,
                                  r soft root, - hold the previous note, . rest
    Arp("0123-210", low=57)       digits index the chord's tones upward from `low`
    Chords("X-..X-..", centre=62) the chord voiced near `centre` with smooth voice leading;
                                  Chords() alone holds each chord for its whole length
    Melody("A4:4 C5:2 E5:2 ...")  absolute notes NOTE:STEPS (see theory.parse_melody)
    Once("C3", at=-32, steps=32)  a single note (risers, crashes, drones); `at` < 0 counts back
                                  from the end of the section

Patterns longer than a bar repeat over the section; `fill` replaces the last bar of every
`fill_every` bars (or of the section).
"""
from . import theory
from .theory import STEPS_PER_BAR

VELOCITY = {"X": 1.0, "x": 0.78, "o": 0.45, "r": 0.6}


class Event:
    __slots__ = ("step", "dur", "midi", "vel", "prev", "bright")

    def __init__(self, step, dur, midi, vel, prev=None, bright=1.0):
        self.step = step
        self.dur = dur
        self.midi = midi
        self.vel = vel
        self.prev = prev
        self.bright = bright


class Context:
    """What a pattern knows about the section it plays in."""

    def __init__(self, bars, chords, scale, memory):
        self.bars = bars
        self.steps = bars * STEPS_PER_BAR
        self.chords = chords            # list of (start_step, length, Chord), cycled
        self.chord_steps = chords[-1][0] + chords[-1][1]
        self.scale = scale
        self.memory = memory            # per-part state carried across sections (voicings)

    def chord_at(self, step):
        s = step % self.chord_steps
        for start, length, chord in self.chords:
            if start <= s < start + length:
                return chord
        return self.chords[-1][2]

    def chord_spans(self):
        """(start, length, chord) for every chord change within the section."""
        out = []
        base = 0
        while base < self.steps:
            for start, length, chord in self.chords:
                s = base + start
                if s >= self.steps:
                    break
                out.append((s, min(length, self.steps - s), chord))
            base += self.chord_steps
        return out


def _clean(pattern):
    p = pattern.replace("|", "").replace(" ", "")
    if len(p) % STEPS_PER_BAR:
        raise ValueError("pattern %r is not a whole number of bars" % pattern)
    return p


def _ramp(value, pos):
    """A constant, or a (start, end) pair interpolated over the section; kept coarse so that
    repeated notes share the cache."""
    if isinstance(value, tuple):
        a, b = value
        return round((a + (b - a) * pos) * 20) / 20.0
    return value


class Pattern:
    def __init__(self, pattern, fill=None, fill_every=None, vel=1.0, bright=1.0):
        self.pattern = _clean(pattern)
        self.fill = _clean(fill) if fill else None
        self.fill_every = fill_every
        self.vel = vel
        self.bright = bright

    def steps_of(self, ctx):
        """Yields (step, char, length) over the section: the char at each step and how many
        steps it lasts (following '-' holds)."""
        text = []
        n = len(self.pattern)
        for s in range(0, ctx.steps, STEPS_PER_BAR):
            bar = s // STEPS_PER_BAR
            group = self.fill_every or ctx.bars
            fill_bars = len(self.fill) // STEPS_PER_BAR if self.fill else 0
            in_group = bar % group
            if self.fill and in_group >= group - fill_bars and (bar - in_group + group) <= ctx.bars:
                off = (in_group - (group - fill_bars)) * STEPS_PER_BAR
                text.append(self.fill[off:off + STEPS_PER_BAR])
            else:
                text.append(self.pattern[s % n:s % n + STEPS_PER_BAR])
        text = "".join(text)
        for i, ch in enumerate(text):
            if ch in ".-":
                continue
            length = 1
            while i + length < len(text) and text[i + length] == "-":
                length += 1
            yield i, ch, length


class Hits(Pattern):
    """Drum hits; the note is the drum's pitch (used by tuned drums)."""

    def __init__(self, pattern, note=60, **kw):
        super().__init__(pattern, **kw)
        self.note = theory.note(note) if isinstance(note, str) else note

    def events(self, ctx):
        out = []
        for step, ch, _ in self.steps_of(ctx):
            v = VELOCITY[ch] * self.vel
            if ch == "r":
                out.append(Event(step, 0.5, self.note, v))
                out.append(Event(step + 0.5, 0.5, self.note, v * 0.85))
            else:
                out.append(Event(step, 1, self.note, v))
        return out


class Bass(Pattern):
    """A bass line drawn from the current chord; tied notes ('-') let a gliding voice slide."""

    def __init__(self, pattern, low=33, **kw):
        super().__init__(pattern, **kw)
        self.low = low

    def events(self, ctx):
        out = []
        prev = None
        prev_end = None
        for step, ch, length in self.steps_of(ctx):
            chord = ctx.chord_at(step)
            root = self.low + (chord.bass - self.low) % 12
            offset = {"R": 0, "r": 0, "o": 12, "3": chord.interval(3), "5": chord.interval(5),
                      "7": chord.interval(7)}[ch]
            midi = root + offset
            vel = self.vel * (0.6 if ch == "r" else 1.0)
            glide_from = prev if prev_end == step else None
            out.append(Event(step, length, midi, vel, glide_from,
                             _ramp(self.bright, step / ctx.steps)))
            prev, prev_end = midi, step + length
        return out


class Arp(Pattern):
    def __init__(self, pattern, low=57, **kw):
        super().__init__(pattern, **kw)
        self.low = low

    def events(self, ctx):
        out = []
        for step, ch, length in self.steps_of(ctx):
            tones = ctx.chord_at(step).tones_from(self.low, 10)
            out.append(Event(step, length, tones[int(ch)], self.vel,
                             bright=_ramp(self.bright, step / ctx.steps)))
        return out


class Chords(Pattern):
    """Chord stabs on a rhythm, or (without one) each chord held for its length."""

    def __init__(self, rhythm=None, centre=62, voices=4, name="chords", **kw):
        super().__init__(rhythm or "X" + "-" * (STEPS_PER_BAR - 1), **kw)
        self.hold = rhythm is None
        self.centre = centre
        self.voices = voices
        self.name = name

    def _voicing(self, ctx, chord):
        key = ("voicing", self.name)
        v = theory.voice_chord(chord, ctx.memory.get(key), self.centre, self.voices)
        ctx.memory[key] = v
        return v

    def events(self, ctx):
        out = []
        if self.hold:
            for start, length, chord in ctx.chord_spans():
                b = _ramp(self.bright, start / ctx.steps)
                for m in self._voicing(ctx, chord):
                    out.append(Event(start, length, m, self.vel, bright=b))
            return out
        for step, ch, length in self.steps_of(ctx):
            v = VELOCITY.get(ch, 1.0) * self.vel
            b = _ramp(self.bright, step / ctx.steps)
            for m in self._voicing(ctx, ctx.chord_at(step)):
                out.append(Event(step, length, m, v, bright=b))
        return out


class Melody:
    """A written line that repeats to fill the section.  transpose moves it by semitones.

    harmony adds a second voice: +-7 doubles the line an octave (seven scale steps) away;
    other values aim that many scale steps away (-2: a third below) but land on the nearest
    tone of the chord underneath, so the second voice never rubs against the harmony."""

    def __init__(self, text, transpose=0, vel=0.9, legato=True, harmony=None, harmony_vel=0.7,
                 bright=1.0, accent=1.15):
        self.notes, self.length = theory.parse_melody(text)
        self.transpose = transpose
        self.vel = vel
        self.legato = legato
        self.harmony = harmony
        self.harmony_vel = harmony_vel
        self.bright = bright
        self.accent = accent

    def events(self, ctx):
        out = []
        base = 0
        while base < ctx.steps:
            prev = None
            prev_end = None
            for start, length, pitch, accent in self.notes:
                step = base + start
                if step >= ctx.steps:
                    break
                if pitch is None:
                    prev = None
                    continue
                midi = pitch + self.transpose
                vel = self.vel * (self.accent if accent else 1.0)
                glide_from = prev if (self.legato and prev_end == step) else None
                b = _ramp(self.bright, step / ctx.steps)
                out.append(Event(step, length, midi, vel, glide_from, b))
                if self.harmony:
                    out.append(Event(step, length, self._second_voice(ctx, step, midi),
                                     vel * self.harmony_vel, None, b))
                prev, prev_end = midi, step + length
            base += self.length
        return out


    def _second_voice(self, ctx, step, midi):
        target = ctx.scale.shift(midi, self.harmony)
        if abs(self.harmony) == 7:
            return target
        pcs = ctx.chord_at(step).pitch_classes
        if self.harmony < 0:
            window = range(midi - 9, midi - 2)
        else:
            window = range(midi + 3, midi + 10)
        tones = [m for m in window if m % 12 in pcs]
        return min(tones, key=lambda m: (abs(m - target), m)) if tones else target


class Once:
    """One note at a fixed place in the section; steps=None lasts the whole section."""

    def __init__(self, note=60, at=0, steps=None, vel=1.0, bright=1.0):
        self.note = theory.note(note) if isinstance(note, str) else note
        self.at = at
        self.steps = steps
        self.vel = vel
        self.bright = bright

    def events(self, ctx):
        at = self.at if self.at >= 0 else ctx.steps + self.at
        steps = self.steps if self.steps is not None else ctx.steps - at
        return [Event(at, steps, self.note, self.vel, bright=self.bright)]


class Layer:
    """Several patterns played by the same part in one section."""

    def __init__(self, *patterns):
        self.patterns = patterns

    def events(self, ctx):
        out = []
        for p in self.patterns:
            out.extend(p.events(ctx))
        return out
