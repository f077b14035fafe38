"""A song: parts (instruments with their place in the mix) and an arrangement of sections,
rendered to one seamless stereo loop.

How the loop is made seamless: the song is a whole number of bars, L samples long.  Every part
is rendered into a buffer longer than L (notes ring on past the end) and the overhang is added
back onto the start - exactly what is heard when the loop repeats.  Reverb and echo are then
applied by circular convolution over L samples, so their tails wrap around the same way, and
side-chain ducking is periodic over the loop.  The last sample therefore flows into the first.
"""
import bisect

import numpy as np

from . import dsp, theory
from .dsp import SR
from .patterns import Context
from .theory import STEPS_PER_BAR


def smooth_step_samples(bpm):
    """Samples per sixteenth note: the integer nearest the tempo whose prime factors are all
    <= 7, so the loop length has quick FFTs and every step starts on an exact sample."""
    target = SR * 60.0 / (bpm * 4.0)
    best = None
    for cand in range(int(target) - 60, int(target) + 61):
        m = cand
        for p in (2, 3, 5, 7):
            while m % p == 0:
                m //= p
        if m == 1 and (best is None or abs(cand - target) < abs(best - target)):
            best = cand
    return best


class Part:
    """An instrument and its place in the mix."""

    def __init__(self, name, voice, gain_db=0.0, pan=0.0, reverb=0.0, delay=0.0, duck=0.0,
                 gate=0.95, swing=True, humanize=0.0, mono=False):
        self.name = name
        self.voice = voice
        self.gain = dsp.db(gain_db)
        self.pan = pan
        self.reverb = reverb
        self.delay = delay
        self.duck = duck
        self.gate = gate
        self.swing = swing
        self.humanize = humanize      # timing jitter in milliseconds
        self.mono = mono              # a new note cuts the previous one's release (leads, basses)


class Section:
    def __init__(self, name, bars, chords, **parts):
        self.name = name
        self.bars = bars
        self.chords = theory.parse_chords(chords)
        self.parts = parts


class Song:
    def __init__(self, title, key, mode, bpm, seed, swing=0.0, reverb_seconds=2.2,
                 reverb_brightness=1.0, delay_steps=3, delay_feedback=0.4, loudness_db=-17.0,
                 duck_key="kick", duck_release=0.09):
        self.title = title
        self.scale = theory.Scale(key, mode)
        self.step = smooth_step_samples(bpm)
        self.bpm = SR * 60.0 / (self.step * 4)
        self.seed = seed
        self.swing = swing
        self.reverb_seconds = reverb_seconds
        self.reverb_brightness = reverb_brightness
        self.delay_steps = delay_steps
        self.delay_feedback = delay_feedback
        self.loudness_db = loudness_db
        self.duck_key = duck_key
        self.duck_release = duck_release
        self.parts = {}
        self.sections = []

    # -- building ---------------------------------------------------------------------------

    def part(self, name, voice, **mix):
        self.parts[name] = Part(name, voice, **mix)

    def arrange(self, *sections):
        for s in sections:
            unknown = set(s.parts) - set(self.parts)
            if unknown:
                raise ValueError("section %s uses unknown parts %s" % (s.name, sorted(unknown)))
        self.sections = list(sections)

    @property
    def bars(self):
        return sum(s.bars for s in self.sections)

    @property
    def length(self):
        return self.bars * STEPS_PER_BAR * self.step

    def describe(self):
        return "%s: %s, %.1f BPM, %d bars, %.1f s (%s)" % (
            self.title, self.scale.name, self.bpm, self.bars, self.length / SR,
            " ".join("%s%d" % (s.name, s.bars) for s in self.sections))

    # -- sequencing -------------------------------------------------------------------------

    def events(self):
        """All note events of the song by part: (sample position, event)."""
        memory = {}
        out = {name: [] for name in self.parts}
        rng = np.random.RandomState(self.seed)
        bar0 = 0
        for sec in self.sections:
            ctx = Context(sec.bars, sec.chords, self.scale, memory)
            for name, pattern in sec.parts.items():
                part = self.parts[name]
                for ev in pattern.events(ctx):
                    step = bar0 * STEPS_PER_BAR + ev.step
                    pos = step * self.step
                    if part.swing and self.swing and float(step).is_integer() and int(step) % 2:
                        pos += self.swing * self.step
                    if part.humanize:
                        pos += rng.uniform(-1, 1) * part.humanize * SR / 1000.0
                    out[name].append((int(round(pos)), ev))
            bar0 += sec.bars
        return out

    # -- rendering --------------------------------------------------------------------------

    def _render_part(self, part, events, length):
        voice = part.voice
        cache = {}
        # room for the longest note plus its release, with a bar to spare for timing shifts
        longest_note = max(ev.dur for _, ev in events) * self.step
        longest = int(voice.tail * SR + longest_note) + STEPS_PER_BAR * self.step
        buf = np.zeros((length + longest, 2), dtype=np.float32)
        onsets = sorted({pos for pos, _ in events})
        onsets += [pos + length for pos in onsets]       # the loop's next time round
        fade = int(0.012 * SR)
        for pos, ev in events:
            gate = max(1, int(round(ev.dur * self.step * part.gate)))
            key = voice.key(ev.midi, gate, ev.vel, ev.prev, ev.bright)
            y = cache.get(key)
            if y is None:
                y = voice.render(ev.midi, gate, ev.vel, ev.prev, ev.bright).astype(np.float32)
                cache[key] = y
            if part.mono:
                i = bisect.bisect_right(onsets, pos)
                if i < len(onsets) and onsets[i] - pos + fade < len(y):
                    y = dsp.fade_out(y[:onsets[i] - pos + fade], fade)
            pos %= length
            end = min(pos + len(y), len(buf))
            buf[pos:end] += y[:end - pos]
        # fold whatever rings past the end of the loop back onto its start
        out = buf[:length].copy()
        over = buf[length:]
        while len(over):
            chunk = over[:length]
            out[:len(chunk)] += chunk
            over = over[length:]
        return out

    def _duck_envelope(self, events, length):
        """Gain curve that dips at every hit of the key part (side-chain pumping); periodic."""
        shape_n = int(self.duck_release * 6 * SR)
        t = dsp.times(shape_n)
        shape = np.where(t < 0.004, t / 0.004, np.exp(-(t - 0.004) / self.duck_release))
        key = np.zeros(length + shape_n)
        for pos, ev in events:
            pos %= length
            seg = key[pos:pos + shape_n]
            np.maximum(seg, shape[:len(seg)] * min(1.0, ev.vel), out=seg)
        key[:shape_n] = np.maximum(key[:shape_n], key[length:])
        return key[:length]

    def render(self, levels=None):
        """Renders the loop.  If `levels` is a dict, it receives each part's RMS level in dB
        relative to the final mix (for balancing the parts)."""
        length = self.length
        events = self.events()
        dry = np.zeros((length, 2), dtype=np.float32)
        rev_send = np.zeros((length, 2), dtype=np.float32)
        dly_send = np.zeros((length, 2), dtype=np.float32)
        duck = None
        if self.duck_key in events and any(p.duck for p in self.parts.values()):
            duck = self._duck_envelope(events[self.duck_key], length).astype(np.float32)
        for name, part in self.parts.items():
            if not events[name]:
                continue
            y = self._render_part(part, events[name], length)
            y = dsp.pan(y, part.pan) * np.float32(part.gain)
            if part.duck and duck is not None:
                y *= (1.0 - part.duck * duck)[:, None]
            dry += y
            if levels is not None:
                levels[name] = dsp.rms(y)
            if part.reverb:
                rev_send += y * np.float32(part.reverb)
            if part.delay:
                dly_send += y * np.float32(part.delay)
        wet = 0
        if rev_send.any():
            ir = dsp.reverb_ir(self.seed + 7, self.reverb_seconds,
                               brightness=self.reverb_brightness)
            wet = wet + dsp.circular_convolve(rev_send, dsp.ir_spectrum(ir, length))
        if dly_send.any():
            spectrum = dsp.delay_spectrum(length, self.delay_steps * self.step, self.delay_feedback)
            wet = wet + dsp.circular_convolve(dly_send, spectrum)
        mix = dry
        if not np.isscalar(wet):
            mix = mix + np.fft.irfft(wet, n=length, axis=0).astype(np.float32)
        mix -= mix.mean(axis=0, keepdims=True)
        if levels is not None:
            total = dsp.rms(mix)
            for name in list(levels):
                levels[name] = 20 * np.log10(max(levels[name], 1e-9) / total)
        return master(mix, self.loudness_db)


def master(mix, loudness_db, ceiling_db=-1.5):
    """Scales the loop to the target RMS level, then bends the few peaks above the soft knee
    so that nothing comes near full scale."""
    mix = mix * np.float32(dsp.db(loudness_db) / (dsp.rms(mix) + 1e-12))
    ceiling = dsp.db(ceiling_db)
    return dsp.soft_clip(mix, threshold=ceiling * 0.75, ceiling=ceiling).astype(np.float32)
