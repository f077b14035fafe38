"""Instruments: each turns one note (pitch, held length, velocity) into a stereo buffer.

Tonal voices:  Subtractive (saw/square/pulse through a resonant low-pass or vowel formants,
               unison, glide, vibrato), FM (two operators plus an optional bright "tine"),
               Partials (inharmonic bells and mallets), Pluck (strings whose upper harmonics
               die first).
Drums:         Kick, Snare, Clap, Hat, Shaker, Crash, Tom, Timpani, Rim, Metal, Riser,
               ReverseCymbal, Impact.

A voice's render() returns an (n, 2) float32 array, n being the held length plus its release.
Voices are deterministic: their noise comes from generators seeded by the voice's seed and the
note, so the same note always sounds the same (which also lets the sequencer cache it).
"""
import numpy as np

from . import dsp
from .dsp import SR


def _rng(seed, *key):
    h = int(seed) & 0xFFFFFFFF
    for v in key:
        h = (h * 1000003 + int(round(float(v) * 1000))) & 0xFFFFFFFF
    return np.random.RandomState(h)


def _keep_settings(voice, arguments):
    """Stores a constructor's keyword arguments as attributes of the same names."""
    for name, value in arguments.items():
        if name != "self":
            setattr(voice, name, value)


class Voice:
    """Base class.  `tail` is how long (seconds) a note rings after its key is released."""
    tail = 0.3
    seed = 1

    def key(self, midi, gate, vel, prev, bright):
        return (midi, gate, round(vel, 2), prev, round(bright, 2))

    def render(self, midi, gate, vel, prev=None, bright=1.0):
        raise NotImplementedError


# ---------------------------------------------------------------------------------------------
# Tonal voices

class Subtractive(Voice):
    """A classic analogue-style voice, computed additively so it never aliases.

    wave       'saw', 'square', 'pulse' (with width), 'triangle' or 'sine'
    unison     number of detuned copies, spread over `detune` cents and `width` of the stereo field
    cutoff     low-pass cut-off in Hz at velocity 1; keytrack follows the note's pitch (0..1)
    env_oct    how many octaves the filter envelope (fenv = attack, decay, sustain) opens it
    reso, poles  resonance (Q) and slope (2 or 4 poles) of the low-pass
    formants   optional list of (Hz, gain, width in octaves) replacing the low-pass: vowel pads
    amp        (attack, decay, sustain, release) of the loudness
    glide      seconds to slide from the previous note when notes are tied
    vibrato    (rate Hz, depth cents, onset delay s)
    sub        level of a sine one octave below;  noise: level of breath noise
    drive      soft saturation (0 = clean)
    """

    def __init__(self, wave="saw", width=0.5, unison=1, detune=0.0, spread=0.0, cutoff=2000.0,
                 keytrack=0.5, env_oct=0.0, fenv=(0.005, 0.2, 0.0), reso=0.707, poles=2,
                 formants=None, amp=(0.005, 0.2, 0.8, 0.15), glide=0.0, vibrato=None,
                 sub=0.0, noise=0.0, drive=0.0, level=1.0, max_harmonics=80, seed=1):
        _keep_settings(self, locals())
        self.tail = amp[3] * 4.0

    def render(self, midi, gate, vel, prev=None, bright=1.0):
        n = gate + dsp.samples(self.tail)
        t = dsp.times(n)
        pitch = np.full(n, float(midi))
        if prev is not None and self.glide > 0:
            pitch += (prev - midi) * np.exp(-t / (self.glide / 3.0))
        if self.vibrato:
            rate, cents, delay = self.vibrato
            onset = np.clip((t - delay) / 0.4, 0.0, 1.0)
            pitch += cents / 100.0 * onset * np.sin(2 * np.pi * rate * t)
        freq = dsp.midi_hz(pitch)
        f0 = dsp.midi_hz(midi)

        fa, fd, fs = self.fenv
        shape = dsp.wave_amps
        cutoff0 = self.cutoff * bright * (f0 / 261.63) ** self.keytrack * (0.6 + 0.4 * vel)

        def gains(k, fk, tc):
            env = np.where(tc < fa, tc / max(fa, 1e-4), fs + (1 - fs) * np.exp(-(tc - fa) / fd))
            amps = shape(self.wave, k, self.width)
            if self.formants:
                resp = sum(dsp.peak_response(fk, hz, w, g) for hz, g, w in self.formants)
                return amps * (0.08 + resp)
            cut = cutoff0 * 2.0 ** (self.env_oct * vel * env)
            return amps * dsp.lowpass_response(fk, np.minimum(cut, 20000.0)[None, :],
                                               self.reso, self.poles)

        static = self.env_oct == 0
        if static:
            # the tone colour never changes: one spectrum, played from a wavetable
            K = int(max(1, min(self.max_harmonics, 0.45 * SR / float(freq.max()))))
            k = np.arange(1, K + 1, dtype=np.float64)[:, None]
            spectrum = gains(k, k * f0, np.zeros(1))[:, 0]
        else:
            # above 24x the highest cut-off the filtered harmonics are far below hearing
            top_hz = 20000.0 if self.formants else min(
                20000.0, 24.0 * cutoff0 * 2.0 ** (self.env_oct * vel))
        out = np.zeros((n, 2), dtype=np.float32)
        voices = self.unison
        for j in range(voices):
            pos = 0.0 if voices == 1 else (2.0 * j / (voices - 1) - 1.0)
            ratio = 2.0 ** (pos * self.detune / 1200.0)
            phase = (dsp.phase_cycles(freq * ratio, n) + 0.37 * j * j) % 1.0
            if static:
                y = dsp.wavetable(freq * ratio, n, spectrum, phase=phase)
            else:
                y = dsp.additive(freq * ratio, n, gains, self.max_harmonics, phase=phase,
                                 max_hz=top_hz)
            out += dsp.pan(y, pos * self.spread) / np.sqrt(voices)
        if self.sub:
            out += (self.sub * dsp.sine(freq / 2.0, n))[:, None]
        if self.noise:
            rng = _rng(self.seed, midi, gate)
            breath = dsp.spectral_filter(dsp.noise(rng, n), dsp.band(f0 * 1.5, f0 * 6, soft=1.0))
            out += (self.noise * breath)[:, None]
        a, d, s, r = self.amp
        out *= dsp.adsr(n, gate, a, d, s, r)[:, None]
        if self.drive:
            out = np.tanh(out * (1.0 + self.drive)) / np.tanh(1.0 + self.drive)
        return out * (self.level * vel)


class FM(Voice):
    """Two-operator FM with a decaying index (electric pianos, basses, brass, bells), plus an
    optional 'tine': a second carrier/modulator pair with a high ratio for the attack.
    Stereo comes from two copies detuned by +-`chorus` cents."""

    def __init__(self, ratio=1.0, index=2.0, index_decay=0.3, index_sustain=0.2,
                 amp=(0.002, 1.0, 0.3, 0.3), tine=None, chorus=0.0, width=0.7,
                 glide=0.0, vibrato=None, drive=0.0, level=1.0, seed=1):
        _keep_settings(self, locals())
        self.tail = amp[3] * 5.0

    def render(self, midi, gate, vel, prev=None, bright=1.0):
        n = gate + dsp.samples(self.tail)
        t = dsp.times(n)
        pitch = np.full(n, float(midi))
        if prev is not None and self.glide > 0:
            pitch += (prev - midi) * np.exp(-t / (self.glide / 3.0))
        if self.vibrato:
            rate, cents, delay = self.vibrato
            pitch += cents / 100.0 * np.clip((t - delay) / 0.4, 0, 1) * np.sin(2 * np.pi * rate * t)
        freq = dsp.midi_hz(pitch)
        idx = self.index * bright * (0.5 + 0.5 * vel) * (
            self.index_sustain + (1 - self.index_sustain) * np.exp(-t / self.index_decay))
        out = np.zeros((n, 2), dtype=np.float32)
        sides = [0.0] if not self.chorus else [-1.0, 1.0]
        for side in sides:
            f = freq * 2.0 ** (side * self.chorus / 1200.0)
            ph = dsp.phase_cycles(f, n)
            y = dsp.fm(f, n, self.ratio, idx, phase=ph)
            if self.tine:
                ratio_t, index_t, decay_t, level_t = self.tine
                y = y + level_t * np.exp(-t / decay_t) * dsp.fm(
                    f, n, ratio_t, index_t * np.exp(-t / decay_t), phase=ph)
            out += dsp.pan(y, side * self.width) / np.sqrt(len(sides))
        a, d, s, r = self.amp
        out *= dsp.adsr(n, gate, a, d, s, r)[:, None]
        if self.drive:
            out = np.tanh(out * (1.0 + self.drive)) / np.tanh(1.0 + self.drive)
        return out * (self.level * vel)


class Partials(Voice):
    """Inharmonic partials, each (frequency ratio, amplitude, decay seconds): bells, chimes,
    mallets.  A short noise strike marks the attack; partials are spread across the stereo
    field a little."""

    def __init__(self, partials, strike=0.05, length=2.5, spread=0.4, level=1.0, seed=1):
        _keep_settings(self, locals())
        self.tail = length

    def key(self, midi, gate, vel, prev, bright):
        return (midi, round(vel, 2))

    def render(self, midi, gate, vel, prev=None, bright=1.0):
        n = dsp.samples(self.length)
        t = dsp.times(n)
        f0 = float(dsp.midi_hz(midi))
        out = np.zeros((n, 2), dtype=np.float32)
        for i, (ratio, amp, decay) in enumerate(self.partials):
            f = f0 * ratio
            if f >= 0.45 * SR:
                continue
            y = amp * np.sin(2 * np.pi * f * t + 0.7 * i) * np.exp(-t / decay)
            out += dsp.pan(y.astype(np.float32), self.spread * ((i * 0.618) % 1.0 * 2 - 1))
        if self.strike:
            rng = _rng(self.seed, midi)
            hit = dsp.spectral_filter(dsp.noise(rng, min(n, 2048)), dsp.band(f0, 12000))
            out[:len(hit)] += (self.strike * hit * dsp.exp_decay(len(hit), 0.004))[:, None]
        out = dsp.fade_in(out, 24)
        return dsp.fade_out(out, dsp.samples(0.05)) * (self.level * vel)


class Pluck(Voice):
    """A plucked string: harmonics that start bright and lose their upper partials first."""

    def __init__(self, decay=0.6, damping=0.08, brightness=1.0, pick=0.15, release=0.08,
                 level=1.0, seed=1):
        _keep_settings(self, locals())
        self.tail = release * 5

    def render(self, midi, gate, vel, prev=None, bright=1.0):
        n = gate + dsp.samples(self.tail)
        f0 = float(dsp.midi_hz(midi))
        b = self.brightness * bright * (0.5 + 0.5 * vel)

        def gains(k, fk, tc):
            rolloff = 1.0 / k ** (1.6 - 0.6 * min(b, 1.0))
            comb = np.abs(np.sin(np.pi * k * self.pick)) + 0.2
            decay = (1.0 / self.decay) * (1.0 + self.damping * (k - 1) ** 1.5 / b)
            return rolloff * comb * np.exp(-tc[None, :] * decay)

        y = dsp.additive(f0, n, gains, max_harmonics=48)
        env = dsp.adsr(n, gate, 0.001, 10.0, 1.0, self.release)
        return dsp.pan(y * env, 0.0) * (self.level * vel)


# ---------------------------------------------------------------------------------------------
# Drums

class Drum(Voice):
    """A drum ignores the held length: every hit is the same sound at the velocity's level."""

    def key(self, midi, gate, vel, prev, bright):
        return (midi, round(vel, 2))

    def render(self, midi, gate, vel, prev=None, bright=1.0):
        y = self.hit(midi, _rng(self.seed, midi, vel))
        return dsp.to_stereo(y) * (vel ** 1.2)


class Kick(Drum):
    def __init__(self, start_hz=160.0, end_hz=48.0, sweep=0.035, decay=0.32, click=0.4,
                 drive=1.5, level=1.0, seed=11):
        _keep_settings(self, locals())
        self.tail = decay * 5

    def hit(self, midi, rng):
        n = dsp.samples(self.decay * 5)
        t = dsp.times(n)
        f = self.end_hz + (self.start_hz - self.end_hz) * np.exp(-t / self.sweep)
        body = dsp.sine(f, n) * dsp.exp_decay(n, self.decay, 0.0015)
        click = dsp.spectral_filter(dsp.noise(rng, 1024), dsp.band(1500, 9000))
        body[:1024] += self.click * click * dsp.exp_decay(1024, 0.0025)
        body = np.tanh(body * (1 + self.drive)) / np.tanh(1 + self.drive)
        return body * self.level


class Snare(Drum):
    def __init__(self, tone_hz=185.0, tone=0.6, decay=0.14, lo=1200.0, hi=9500.0, snappy=0.9,
                 level=1.0, seed=12):
        _keep_settings(self, locals())
        self.tail = decay * 5

    def hit(self, midi, rng):
        n = dsp.samples(self.decay * 5)
        t = dsp.times(n)
        f = self.tone_hz * (1 + 0.5 * np.exp(-t / 0.01))
        body = (dsp.sine(f, n) + 0.5 * dsp.sine(f * 1.78, n)) * dsp.exp_decay(n, 0.05)
        wires = dsp.spectral_filter(dsp.noise(rng, n), dsp.band(self.lo, self.hi, soft=0.8))
        wires *= dsp.exp_decay(n, self.decay)
        y = self.tone * body + self.snappy * wires / (dsp.rms(wires[:2000]) * 3 + 1e-9)
        return np.tanh(y) * self.level


class Clap(Drum):
    def __init__(self, decay=0.14, lo=900.0, hi=3500.0, level=1.0, seed=13):
        _keep_settings(self, locals())
        self.tail = decay * 5

    def hit(self, midi, rng):
        n = dsp.samples(self.decay * 5 + 0.03)
        t = dsp.times(n)
        env = 0.7 * np.exp(-np.maximum(t - 0.026, 0) / self.decay) * (t >= 0.026)
        for start in (0.0, 0.009, 0.018):
            env += (t >= start) * np.exp(-np.maximum(t - start, 0) / 0.004)
        y = dsp.spectral_filter(dsp.noise(rng, n), dsp.band(self.lo, self.hi, soft=0.7)) * env
        return y / (np.abs(y).max() + 1e-9) * self.level


class Hat(Drum):
    """Metallic cymbal voice: six detuned square waves (band-limited) plus noise, high-passed."""
    RATIOS = (1.0, 1.4828, 1.8006, 2.5454, 2.6302, 3.8962)

    def __init__(self, decay=0.045, lo=7000.0, base_hz=330.0, metal=0.6, level=1.0, seed=14):
        _keep_settings(self, locals())
        self.tail = decay * 6

    def hit(self, midi, rng):
        n = dsp.samples(self.decay * 6 + 0.01)
        sq = sum(dsp.additive(self.base_hz * r, n, lambda k, fk, tc: dsp.wave_amps("square", k),
                              max_harmonics=40) for r in self.RATIOS)
        y = self.metal * sq / 3.0 + dsp.noise(rng, n)
        y = dsp.spectral_filter(y, dsp.band(self.lo, 16000, soft=0.6))
        y *= dsp.exp_decay(n, self.decay, 0.0005)
        return y / (np.abs(y).max() + 1e-9) * self.level


class Shaker(Drum):
    def __init__(self, decay=0.05, level=1.0, seed=15):
        _keep_settings(self, locals())
        self.tail = 0.2

    def hit(self, midi, rng):
        n = dsp.samples(0.2)
        t = dsp.times(n)
        env = np.minimum(t / 0.012, 1.0) * np.exp(-np.maximum(t - 0.012, 0) / self.decay)
        y = dsp.spectral_filter(dsp.noise(rng, n), dsp.band(4500, 13000, soft=0.6)) * env
        return dsp.fade_out(y / (np.abs(y).max() + 1e-9), 200) * self.level


class Crash(Drum):
    def __init__(self, decay=1.6, lo=3000.0, level=1.0, seed=16):
        _keep_settings(self, locals())
        self.tail = decay * 3

    def hit(self, midi, rng):
        n = dsp.samples(self.decay * 3)
        out = []
        for ch in range(2):
            sq = sum(dsp.additive(420.0 * r * (1 + 0.01 * ch), n,
                                  lambda k, fk, tc: dsp.wave_amps("square", k), max_harmonics=30)
                     for r in Hat.RATIOS)
            y = 0.4 * sq / 3.0 + dsp.noise(rng, n)
            y = dsp.spectral_filter(y, dsp.band(self.lo, 15000, soft=1.0))
            out.append(y * dsp.exp_decay(n, self.decay / 2.5, 0.001))
        y = np.stack(out, axis=1)
        return y / (np.abs(y).max() + 1e-9) * self.level


class Tom(Drum):
    def __init__(self, decay=0.3, bend=0.5, noise=0.2, level=1.0, seed=17):
        _keep_settings(self, locals())
        self.tail = decay * 5

    def hit(self, midi, rng):
        n = dsp.samples(self.decay * 5)
        t = dsp.times(n)
        f = dsp.midi_hz(midi) * (1 + self.bend * np.exp(-t / 0.05))
        y = dsp.sine(f, n) * dsp.exp_decay(n, self.decay, 0.001)
        y += self.noise * dsp.spectral_filter(dsp.noise(rng, n), dsp.band(300, 4000)) * \
            dsp.exp_decay(n, 0.03)
        return np.tanh(1.5 * y) * self.level


class Timpani(Drum):
    """A kettle drum: a few slightly inharmonic modes and a soft felt mallet thump."""
    MODES = ((1.0, 1.0, 1.0), (1.504, 0.5, 0.7), (1.742, 0.25, 0.5), (2.0, 0.3, 0.6),
             (2.245, 0.15, 0.4), (2.494, 0.12, 0.35))

    def __init__(self, decay=1.2, level=1.0, seed=18):
        _keep_settings(self, locals())
        self.tail = decay * 3

    def hit(self, midi, rng):
        n = dsp.samples(self.decay * 3)
        t = dsp.times(n)
        f0 = float(dsp.midi_hz(midi))
        y = np.zeros(n)
        for ratio, amp, dec in self.MODES:
            y += amp * np.sin(2 * np.pi * f0 * ratio * t * (1 + 0.004 * np.exp(-t / 0.1))) * \
                np.exp(-t / (self.decay * dec))
        mallet = dsp.spectral_filter(dsp.noise(rng, n), dsp.band(60, 900)) * dsp.exp_decay(n, 0.02)
        y = (y + 0.5 * mallet) * np.minimum(t / 0.003, 1.0)
        return (y / (np.abs(y).max() + 1e-9) * self.level).astype(np.float32)


class Rim(Drum):
    def __init__(self, level=1.0, seed=19):
        self.level = level
        self.seed = seed
        self.tail = 0.1

    def hit(self, midi, rng):
        n = dsp.samples(0.1)
        y = (dsp.sine(1750.0, n) * 0.6 + dsp.sine(520.0, n)) * dsp.exp_decay(n, 0.012)
        y += 0.4 * dsp.spectral_filter(dsp.noise(rng, n), dsp.band(2000, 9000)) * \
            dsp.exp_decay(n, 0.006)
        return y / (np.abs(y).max() + 1e-9) * self.level


class Metal(Drum):
    """An industrial clank: a high-ratio FM strike with a short ring."""

    def __init__(self, hz=540.0, ratio=3.41, index=4.0, decay=0.12, level=1.0, seed=20):
        _keep_settings(self, locals())
        self.tail = decay * 5

    def hit(self, midi, rng):
        n = dsp.samples(self.decay * 5)
        t = dsp.times(n)
        y = dsp.fm(self.hz, n, self.ratio, self.index * np.exp(-t / 0.05))
        y = dsp.spectral_filter(y, dsp.band(400, 12000)) * dsp.exp_decay(n, self.decay, 0.0005)
        return y / (np.abs(y).max() + 1e-9) * self.level


class Impact(Drum):
    """A cinematic boom: a deep falling sine and a burst of dark noise."""

    def __init__(self, decay=1.0, level=1.0, seed=21):
        _keep_settings(self, locals())
        self.tail = decay * 3

    def hit(self, midi, rng):
        n = dsp.samples(self.decay * 3)
        t = dsp.times(n)
        boom = dsp.sine(35.0 + 70.0 * np.exp(-t / 0.12), n) * dsp.exp_decay(n, self.decay, 0.002)
        dark = dsp.spectral_filter(dsp.noise(rng, n, 2), dsp.band(40, 1500, soft=1.5))
        dark *= dsp.exp_decay(n, self.decay * 0.4, 0.002)[:, None]
        y = dsp.to_stereo(boom) + 0.3 * dark
        return y / (np.abs(y).max() + 1e-9) * self.level


class Riser(Voice):
    """Noise whose band sweeps upward and grows louder over the note's held length: the
    build-up before a section starts.  It ends as the key is released."""

    def __init__(self, start_hz=300.0, end_hz=6000.0, level=1.0, seed=22):
        _keep_settings(self, locals())
        self.tail = 0.05

    def key(self, midi, gate, vel, prev, bright):
        return (gate, round(vel, 2))

    def render(self, midi, gate, vel, prev=None, bright=1.0):
        rng = _rng(self.seed, gate)
        y = np.stack([dsp.sweep_filter(dsp.noise(rng, gate), self.start_hz, self.end_hz, 1.2)
                      for _ in range(2)], axis=1)
        y *= (np.linspace(0.0, 1.0, gate) ** 2)[:, None]
        y = dsp.fade_out(y, dsp.samples(0.03))
        return y / (np.abs(y).max() + 1e-9) * (self.level * vel)


class ReverseCymbal(Voice):
    """A crash played backwards, stretched to swell over the held length."""

    def __init__(self, level=1.0, seed=23):
        self.level = level
        self.seed = seed
        self.tail = 0.05

    def key(self, midi, gate, vel, prev, bright):
        return (gate, round(vel, 2))

    def render(self, midi, gate, vel, prev=None, bright=1.0):
        crash = Crash(decay=gate / SR * 0.9, seed=self.seed).hit(midi, _rng(self.seed, gate))
        y = crash[:gate][::-1]
        if len(y) < gate:
            y = np.concatenate([np.zeros((gate - len(y), 2), np.float32), y])
        y = dsp.fade_out(dsp.fade_in(y, 64), dsp.samples(0.01))
        return y * (self.level * vel)
