"""The sound effects, data/se/se0.wav .. se8.wav.

Each maker returns float samples (mono, or (n, 2) stereo) at 44.1 kHz, peak-normalised to its
own level: interface sounds stay soft, the race sounds are louder, and the engine loop (which
runs for minutes) sits lower still.  Music is mastered a few dB below these.
"""
import numpy as np

from . import dsp
from .dsp import SR
from .voices import Partials

EFFECTS = {}


def effect(slot):
    def register(fn):
        EFFECTS[slot] = fn
        return fn
    return register


def finish(x, peak_db, fade_ms=2.0):
    """Starts from silence, ends in silence, peaks at peak_db dBFS."""
    x = dsp.fade_out(dsp.fade_in(np.asarray(x, dtype=np.float64), 16), dsp.samples(fade_ms / 1000))
    return (x * (dsp.db(peak_db) / np.abs(x).max())).astype(np.float32)


def _env(t, attack, tau, start=0.0):
    """Linear attack then exponential decay, beginning at time `start`."""
    u = t - start
    return np.where(u < 0, 0.0, np.where(u < attack, u / attack,
                                          np.exp(-np.maximum(u - attack, 0.0) / tau)))


@effect(0)
def menu_tick():
    """Menu tick: a short, soft, high blip with a touch of click."""
    n = dsp.samples(0.07)
    t = dsp.times(n)
    f = 1750.0 + 650.0 * np.exp(-t / 0.008)
    y = dsp.sine(f, n) * _env(t, 0.0008, 0.011)
    y += 0.25 * dsp.sine(2 * f, n) * _env(t, 0.0005, 0.004)
    rng = np.random.RandomState(100)
    click = dsp.spectral_filter(dsp.noise(rng, n), dsp.band(3000, 12000))
    y += 0.12 * click * _env(t, 0.0002, 0.0015)
    return finish(y, -9.0)


@effect(1)
def confirm_chime():
    """Confirm chime: two bright glassy notes a fifth apart, left then right."""
    glass = Partials([(1.0, 1.0, 0.45), (2.0, 0.35, 0.25), (3.0, 0.18, 0.14), (4.16, 0.1, 0.07),
                      (5.43, 0.06, 0.05)], strike=0.08, length=0.75, spread=0.2, seed=101)
    first = dsp.pan(glass.render(84, 0, 1.0), -0.3)        # C6
    second = dsp.pan(glass.render(91, 0, 1.0), 0.3)        # G6
    gap = dsp.samples(0.075)
    y = np.zeros((gap + len(second), 2), dtype=np.float32)
    y[:len(first)] += 0.8 * first
    y[gap:] += second
    return finish(y, -3.0, fade_ms=20)


@effect(2)
def refusal_buzz():
    """Refusal buzz: a low, beating double 'uh-uh' on two detuned saws."""
    n = dsp.samples(0.3)
    t = dsp.times(n)
    pitch = np.where(t < 0.14, 110.0, 98.0)
    env = np.zeros(n)
    for start, stop in ((0.0, 0.11), (0.14, 0.28)):
        rise = np.clip((t - start) / 0.004, 0, 1)
        fall = np.clip((stop - t) / 0.02, 0, 1)
        env += np.where((t >= start) & (t <= stop), rise * fall, 0.0)

    def dark_saw(k, fk, tc):
        return dsp.wave_amps("saw", k) * dsp.lowpass_response(fk, 1400.0, 0.9)
    y = dsp.additive(pitch, n, dark_saw) + dsp.additive(pitch * 1.06, n, dark_saw)
    y = np.tanh(1.8 * y) * env
    return finish(y, -6.0)


@effect(3)
def collision_spark():
    """Collision spark: a falling, crunchy FM zap over sparse electric crackles and hiss."""
    n = dsp.samples(0.5)
    t = dsp.times(n)
    rng = np.random.RandomState(103)
    carrier = dsp.ramp_exp(n, 2600.0, 260.0)
    zap = dsp.fm(carrier, n, 1.41, 7.0 * np.exp(-t / 0.12)) * _env(t, 0.001, 0.08)
    hiss = dsp.spectral_filter(dsp.noise(rng, n, 2), dsp.band(2500, 11000)) * \
        _env(t, 0.0005, 0.05)[:, None]
    crackle = np.zeros((n, 2))
    for ch in range(2):
        count = 70
        at = np.minimum((rng.exponential(0.11, count) * SR).astype(int), n - 1)
        crackle[at, ch] += rng.uniform(0.3, 1.0, count) * rng.choice([-1, 1], count)
    grain = dsp.spectral_filter(dsp.noise(rng, 160), dsp.band(1800, 14000)) * \
        dsp.exp_decay(160, 0.0009)
    crackle = np.stack([np.convolve(crackle[:, ch], grain)[:n] for ch in range(2)], axis=1)
    y = 0.9 * dsp.to_stereo(zap) + 0.5 * hiss + 1.2 * crackle / (np.abs(crackle).max() + 1e-9)
    return finish(y, -1.0, fade_ms=30)


@effect(4)
def engine_ignition():
    """Engine ignition: a rising whoosh of intake, a deep thump as it lights, a roar that
    settles towards the running loop."""
    n = dsp.samples(1.2)
    t = dsp.times(n)
    rng = np.random.RandomState(104)
    light = 0.3                                     # the moment of ignition (s)
    whoosh = np.stack([dsp.sweep_filter(dsp.noise(rng, n), 250.0, 4000.0, 1.0) for _ in range(2)],
                      axis=1)
    wenv = np.where(t < light, (t / light) ** 2, np.exp(-(t - light) / 0.06))
    whoosh *= wenv[:, None]
    u = np.maximum(t - light, 0.0)
    thump = dsp.sine(40.0 + 100.0 * np.exp(-u / 0.04), n) * _env(t, 0.002, 0.16, light)
    burst = dsp.spectral_filter(dsp.noise(rng, n), dsp.band(60, 900)) * _env(t, 0.002, 0.07, light)
    roar = dsp.spectral_filter(dsp.noise(rng, n, 2), dsp.band(50, 1200, soft=1.0))
    roar *= (_env(t, 0.015, 0.35, light) * 0.8)[:, None]
    y = 0.7 * whoosh + dsp.to_stereo(1.0 * thump + 0.6 * burst) + 0.6 * roar
    return finish(y, -1.0, fade_ms=150)


@effect(5)
def engine_loop():
    """Engine running loop: a throbbing thruster hum over rumble and roar; every part repeats
    a whole number of times in the loop, so it repeats without a seam."""
    n = dsp.samples(2.0)                    # the loop: 2 s
    rng = np.random.RandomState(105)
    t = dsp.times(n)
    base = 46.0                             # 92 cycles per loop
    # slow periodic jitter of the hum's phase (only a few cycles per loop: stays periodic)
    wobble = dsp.periodic_noise(rng, n, dsp.band(None, 6.0, soft=1.0))
    phase = (base * t + 0.02 * wobble) % 1.0
    hum = np.zeros(n)
    phases = rng.uniform(0, 1, 40)
    for k in range(1, 41):
        hum += np.sin(2 * np.pi * (k * phase + phases[k - 1])) / k ** 1.15
    throb = 1.0 + 0.25 * np.sin(2 * np.pi * 11.0 * t) + 0.1 * np.sin(2 * np.pi * 1.5 * t)
    hum *= throb
    rumble = dsp.periodic_noise(rng, n, dsp.band(28, 240, soft=1.0), channels=2)
    roar = dsp.periodic_noise(rng, n, dsp.band(300, 4000, soft=1.2), channels=2)
    swell = 1.0 + 0.3 * dsp.periodic_noise(rng, n, dsp.band(None, 4.0, soft=1.0))
    y = 0.35 * dsp.to_stereo(hum / np.abs(hum).max()) + 0.45 * rumble + 0.15 * roar * swell[:, None]
    # start the loop where both channels are nearest zero: a quiet first sample
    score = np.abs(y).sum(axis=1) + 0.5 * np.abs(np.diff(y, axis=0, append=y[:1])).sum(axis=1)
    y = np.roll(y, -int(np.argmin(score)), axis=0)
    return (y * (dsp.db(-5.0) / np.abs(y).max())).astype(np.float32)


@effect(6)
def cutoff_puff():
    """Cut-off / attitude-jet puff: a short falling breath of air."""
    n = dsp.samples(0.28)
    t = dsp.times(n)
    rng = np.random.RandomState(106)
    air = dsp.sweep_filter(dsp.noise(rng, n), 2600.0, 800.0, 1.3) * _env(t, 0.003, 0.055)
    body = dsp.spectral_filter(dsp.noise(rng, n), dsp.band(90, 500)) * _env(t, 0.002, 0.03)
    return finish(air + 0.3 * body, -5.0, fade_ms=20)


@effect(7)
def lap_bell():
    """Lap bell: one clear, ringing bell strike with a slow shimmer."""
    bell = Partials([(0.5, 0.12, 1.2), (1.0, 1.0, 1.5), (1.0035, 0.45, 1.5), (2.0, 0.28, 0.9),
                     (3.0, 0.32, 0.7), (4.07, 0.12, 0.4), (5.19, 0.08, 0.25), (6.83, 0.04, 0.15)],
                    strike=0.12, length=2.4, spread=0.35, seed=107)
    return finish(bell.render(81, 0, 1.0), -1.5, fade_ms=60)     # A5


@effect(8)
def mode_switch():
    """Mode switch: an electronic two-tone toggle, low-high, stepping left to right."""
    def blip(freq, seconds):
        n = dsp.samples(seconds)
        tone = dsp.additive(freq, n, lambda k, fk, tc: dsp.wave_amps("square", k) *
                            dsp.lowpass_response(fk, 4500.0))
        return tone * dsp.adsr(n, n - dsp.samples(0.012), 0.002, 0.03, 0.6, 0.004)
    a = dsp.pan(blip(740.0, 0.06), -0.3)
    b = dsp.pan(blip(1109.0, 0.075), 0.3)
    gap = dsp.samples(0.075)
    y = np.zeros((gap + len(b), 2), dtype=np.float32)
    y[:len(a)] += a
    y[gap:] += b
    return finish(y, -6.0)
