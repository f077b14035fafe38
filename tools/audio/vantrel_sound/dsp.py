"""Signal building blocks: envelopes, oscillators, noise, filters, panning, reverb and delay.

Everything works on whole numpy arrays at once; nothing loops over samples in Python.
Mono signals are 1-D float32 arrays, stereo signals are (n, 2) float32 arrays.
"""
import numpy as np

SR = 44100
NYQUIST = SR / 2.0
CTRL = 32          # control-rate block: spectral gains are evaluated once per 32 samples
TWO_PI = 2.0 * np.pi


def samples(seconds):
    return int(round(seconds * SR))


def times(n):
    """Time in seconds of each of n samples."""
    return np.arange(n, dtype=np.float64) / SR


def midi_hz(midi):
    return 440.0 * 2.0 ** ((np.asarray(midi, dtype=np.float64) - 69.0) / 12.0)


# ---------------------------------------------------------------------------------------------
# Envelopes

def adsr(n, gate, attack=0.005, decay=0.1, sustain=0.7, release=0.1, curve=1.0):
    """Attack-decay-sustain-release envelope of n samples; the key is held for `gate` samples.

    attack is a linear (or power-`curve`) rise, decay and release are exponential with the given
    time constants in seconds.  The last 2 ms always fade to exactly zero.
    """
    t = times(n)
    attack = max(attack, 0.001)
    decay = max(decay, 1e-4)
    release = max(release, 1e-4)
    rise = np.clip(t / attack, 0.0, 1.0) ** curve
    fall = sustain + (1.0 - sustain) * np.exp(-np.maximum(t - attack, 0.0) / decay)
    env = np.where(t < attack, rise, fall)
    g = min(max(gate, 1), n) - 1
    held = env[g]
    after = t > t[g]
    env[after] = held * np.exp(-(t[after] - t[g]) / release)
    return fade_out(env, min(n, samples(0.002))).astype(np.float32)


def exp_decay(n, tau, attack=0.001):
    """Percussive envelope: short linear attack, exponential decay with time constant tau."""
    t = times(n)
    env = np.minimum(t / max(attack, 1e-4), 1.0) * np.exp(-np.maximum(t - attack, 0.0) / tau)
    return fade_out(env, min(n, samples(0.002))).astype(np.float32)


def fade_out(x, m):
    if m > 0:
        x = np.array(x, copy=True)
        ramp = np.linspace(1.0, 0.0, m)
        if x.ndim == 2:
            ramp = ramp[:, None]
        x[-m:] *= ramp
    return x


def fade_in(x, m):
    if m > 0:
        x = np.array(x, copy=True)
        ramp = np.linspace(0.0, 1.0, m)
        if x.ndim == 2:
            ramp = ramp[:, None]
        x[:m] *= ramp
    return x


def ramp_exp(n, start, end):
    """Exponential glide from start to end over n samples (frequencies, cut-offs)."""
    return start * (end / start) ** np.linspace(0.0, 1.0, n)


# ---------------------------------------------------------------------------------------------
# Oscillators

def phase_cycles(freq, n):
    """Running phase in cycles (0..1) of an oscillator whose frequency may vary per sample."""
    f = np.broadcast_to(np.asarray(freq, dtype=np.float64), (n,))
    ph = np.cumsum(f) / SR
    ph -= f[0] / SR                       # start at phase 0
    return ph % 1.0


def sine(freq, n, phase0=0.0):
    return np.sin(TWO_PI * (phase_cycles(freq, n) + phase0)).astype(np.float32)


def additive(freq, n, gains, max_harmonics=96, phase=None, max_hz=NYQUIST):
    """Band-limited sum of harmonics k = 1..K of a fundamental `freq` (Hz, scalar or per sample).

    gains(k, fk, t) gives the amplitude of harmonic k, whose frequency is fk Hz, at the control
    times t (seconds); k has shape (K, 1), fk and the result have shape (K, m).  Harmonics at or
    above the Nyquist frequency (or above max_hz, where the caller knows they are inaudible) are
    dropped, so the result never aliases.  This is how the subtractive voices work: an ideal
    waveform's harmonic amplitudes times a filter's response.
    """
    f = np.broadcast_to(np.asarray(freq, dtype=np.float64), (n,))
    m = (n + CTRL - 1) // CTRL
    padded = m * CTRL
    ph = phase_cycles(f, n) if phase is None else phase
    ph = np.concatenate([ph, np.zeros(padded - n)]).astype(np.float32) * np.float32(TWO_PI)
    fctl = f[::CTRL][:m].astype(np.float32)
    if len(fctl) < m:
        fctl = np.concatenate([fctl, np.full(m - len(fctl), fctl[-1], dtype=np.float32)])
    top = max(float(f.max()), 1.0)
    K = int(max(1, min(max_harmonics, min(NYQUIST, max_hz) / top)))
    k = np.arange(1, K + 1, dtype=np.float32)[:, None]
    fk = k * fctl[None, :]
    g = np.asarray(gains(k, fk, (np.arange(m) * (CTRL / SR)).astype(np.float32)))
    g = np.broadcast_to(g, fk.shape)
    if float(fk.max()) > 0.44 * SR:
        g = g * np.clip((0.47 * SR - fk) / (0.03 * SR), 0.0, 1.0)
    g = g.astype(np.float32)
    peak = np.abs(g).max(axis=1)
    out = np.zeros((m, CTRL), dtype=np.float32)
    tmp = np.empty(padded, dtype=np.float32)
    for i in range(K):
        if peak[i] < 1e-5:
            continue
        np.multiply(ph, np.float32(i + 1), out=tmp)
        np.sin(tmp, out=tmp)
        out += tmp.reshape(m, CTRL) * g[i][:, None]
    return out.reshape(-1)[:n]


def wavetable(freq, n, harmonic_gains, phase=None, size=8192):
    """A fixed spectrum played back at any (varying) pitch: harmonic k has amplitude
    harmonic_gains[k-1].  One cycle is built by inverse FFT and read with linear interpolation,
    so the cost does not grow with the number of harmonics.  The caller keeps the harmonics
    below the Nyquist frequency for the highest pitch reached."""
    gains = np.asarray(harmonic_gains, dtype=np.float64)
    spectrum = np.zeros(size // 2 + 1, dtype=np.complex128)
    spectrum[1:len(gains) + 1] = -0.5j * size * gains
    table = np.fft.irfft(spectrum, size).astype(np.float32)
    table = np.append(table, table[0])
    pos = (phase_cycles(freq, n) if phase is None else phase) * size
    idx = pos.astype(np.int64)
    frac = (pos - idx).astype(np.float32)
    lo = table[idx]
    return lo + frac * (table[idx + 1] - lo)


# Ideal waveforms as harmonic amplitudes (before any filter).
def wave_amps(shape, k, width=0.5):
    if shape == "saw":
        return 1.0 / k
    if shape == "square":
        return np.where(k % 2 == 1, 1.0 / k, 0.0)
    if shape == "pulse":
        return np.abs(np.sin(np.pi * k * width)) / k
    if shape == "triangle":
        return np.where(k % 2 == 1, 1.0 / (k * k), 0.0)
    if shape == "sine":
        return np.where(k == 1, 1.0, 0.0)
    raise ValueError("unknown wave shape %r" % shape)


def lowpass_response(f, cutoff, q=0.707, poles=2):
    """Magnitude response of a resonant low-pass (2 or 4 poles) at frequency f."""
    r = f / np.maximum(cutoff, 1.0)
    r2 = r * r
    h = 1.0 / np.sqrt((1.0 - r2) ** 2 + (r / q) ** 2)
    if poles == 4:
        h = h / np.sqrt((1.0 - r2) ** 2 + 2.0 * r2)
    return h


def highpass_response(f, cutoff, q=0.707):
    r = f / np.maximum(cutoff, 1.0)
    r2 = r * r
    return r2 / np.sqrt((1.0 - r2) ** 2 + (r / q) ** 2)


def peak_response(f, centre, width_oct, gain):
    """Gaussian bump on a log-frequency axis (formants, resonances)."""
    d = np.log2(np.maximum(f, 1.0) / centre) / width_oct
    return gain * np.exp(-0.5 * d * d)


def fm(freq, n, ratio, index, phase=None):
    """Two-operator FM: a sine carrier at freq whose phase a sine at ratio*freq modulates.

    index may be a scalar or a per-sample array (the brightness envelope)."""
    ph = phase_cycles(freq, n) if phase is None else phase
    mod = np.sin(TWO_PI * ((ph * ratio) % 1.0))
    return np.sin(TWO_PI * ph + np.asarray(index) * mod).astype(np.float32)


# ---------------------------------------------------------------------------------------------
# Noise and spectral filters

def noise(rng, n, channels=1):
    shape = (n,) if channels == 1 else (n, channels)
    return rng.standard_normal(shape).astype(np.float32)


def spectral_filter(x, response, circular=False):
    """Filters x by a zero-phase magnitude response(freqs) in the frequency domain.

    With circular=True the signal is treated as one period of a loop, so the result is again
    a seamless loop; otherwise x is padded so nothing wraps around from the end to the start."""
    x = np.asarray(x, dtype=np.float64)
    n = len(x)
    size = n if circular else fast_len(n + 8192)
    spectrum = np.fft.rfft(x, n=size, axis=0)
    h = response(np.fft.rfftfreq(size, 1.0 / SR))
    if spectrum.ndim == 2:
        h = h[:, None]
    return np.fft.irfft(spectrum * h, n=size, axis=0)[:n].astype(np.float32)


def band(lo=None, hi=None, soft=0.25):
    """A band-pass (or low/high-pass when one edge is None) with cosine-shaped edges whose width
    is `soft` octaves; returns a response function for spectral_filter."""
    def response(f):
        h = np.ones_like(f)
        lf = np.log2(np.maximum(f, 1.0))
        if lo is not None:
            h *= np.clip((lf - np.log2(lo)) / soft + 0.5, 0.0, 1.0)
        if hi is not None:
            h *= np.clip((np.log2(hi) - lf) / soft + 0.5, 0.0, 1.0)
        return 0.5 - 0.5 * np.cos(np.pi * h)
    return response


def sweep_filter(x, centre_start, centre_end, width_oct=1.0, frame=1024, hop=256):
    """Time-varying band-pass by short-time Fourier transform: the pass band's centre glides
    exponentially from centre_start to centre_end over the length of x (whooshes, risers)."""
    x = np.asarray(x, dtype=np.float64)
    n = len(x)
    pad = np.concatenate([np.zeros(frame), x, np.zeros(frame + hop)])
    count = (len(pad) - frame) // hop
    idx = np.arange(frame)[None, :] + hop * np.arange(count)[:, None]
    win = np.hanning(frame)
    spectrum = np.fft.rfft(pad[idx] * win, axis=1)
    f = np.fft.rfftfreq(frame, 1.0 / SR)
    pos = np.clip((np.arange(count) * hop - frame / 2) / max(n, 1), 0.0, 1.0)
    centre = centre_start * (centre_end / centre_start) ** pos
    d = np.log2(np.maximum(f[None, :], 1.0) / centre[:, None]) / width_oct
    spectrum *= np.exp(-0.5 * d * d)
    frames = np.fft.irfft(spectrum, n=frame, axis=1) * win
    out = np.bincount(idx.ravel(), weights=frames.ravel(), minlength=len(pad))
    norm = np.bincount(idx.ravel(), weights=np.tile(win * win, count), minlength=len(pad))
    out /= np.maximum(norm, 1e-3)
    return out[frame:frame + n].astype(np.float32)


def periodic_noise(rng, n, response, channels=1):
    """Noise that is exactly periodic with period n (built in the frequency domain), shaped by
    response(freqs).  Repeating it never clicks."""
    bins = n // 2 + 1
    f = np.fft.rfftfreq(n, 1.0 / SR)
    out = []
    for _ in range(channels):
        spectrum = (rng.standard_normal(bins) + 1j * rng.standard_normal(bins)) * response(f)
        spectrum[0] = 0.0
        out.append(np.fft.irfft(spectrum, n=n))
    y = np.stack(out, axis=1) if channels > 1 else out[0]
    return (y / (np.sqrt(np.mean(y ** 2)) + 1e-12)).astype(np.float32)


def fast_len(n):
    """Smallest length >= n whose prime factors are 2, 3 and 5 (quick FFTs)."""
    best = 1 << (int(n - 1).bit_length())
    p5 = 1
    while p5 < best:
        p35 = p5
        while p35 < best:
            p = p35
            while p < n:
                p *= 2
            best = min(best, p)
            p35 *= 3
        p5 *= 5
    return best


# ---------------------------------------------------------------------------------------------
# Stereo and dynamics

def to_stereo(x):
    return x if x.ndim == 2 else np.stack([x, x], axis=1)


def pan(x, position):
    """Constant-power pan of a mono or stereo signal; position -1 (left) .. +1 (right)."""
    x = to_stereo(x)
    angle = (position + 1.0) * np.pi / 4.0
    gains = np.array([np.cos(angle), np.sin(angle)], dtype=np.float32) * np.float32(np.sqrt(2.0))
    return x * gains


def soft_clip(x, threshold=0.8, ceiling=0.98):
    """Leaves samples below `threshold` alone and bends larger ones smoothly towards `ceiling`."""
    a = np.abs(x)
    over = a > threshold
    room = ceiling - threshold
    y = np.array(x, copy=True)
    y[over] = np.sign(x[over]) * (threshold + room * np.tanh((a[over] - threshold) / room))
    return y


def db(gain_db):
    return 10.0 ** (gain_db / 20.0)


def rms(x):
    return float(np.sqrt(np.mean(np.asarray(x, dtype=np.float64) ** 2)))


# ---------------------------------------------------------------------------------------------
# Room: reverb and delay as frequency responses for circular convolution over a whole loop

def reverb_ir(seed, seconds=2.4, predelay=0.018, brightness=1.0):
    """Stereo impulse response of a hall: decorrelated noise per channel with a decay that is
    faster in the high bands, plus a few early reflections.  Unit energy per channel."""
    rng = np.random.RandomState(seed)
    n = samples(seconds)
    t = times(n)
    out = np.zeros((n, 2))
    bands = [(None, 400, 1.15), (400, 1800, 1.0), (1800, 5000, 0.7), (5000, None, 0.4)]
    for lo, hi, factor in bands:
        rt60 = seconds * factor * (brightness if lo else 1.0)
        shaped = spectral_filter(rng.standard_normal((n, 2)), band(lo, hi, soft=0.8))
        out += shaped * np.exp(-6.9 * t / rt60)[:, None]
    out *= np.minimum(t / 0.03, 1.0)[:, None]          # soft onset of the diffuse tail
    for _ in range(10):                                  # early reflections
        d = int(rng.uniform(0.004, 0.045) * SR)
        out[d] += rng.uniform(0.3, 1.2, size=2) * rng.choice([-1, 1], size=2) * 4.0
    out = np.concatenate([np.zeros((samples(predelay), 2)), out])
    out /= np.sqrt(np.sum(out ** 2, axis=0, keepdims=True))
    return out.astype(np.float32)


def circular_convolve(x, spectrum):
    """Convolves the loop x (n, 2) with a response given as a spectrum of the same FFT length,
    wrapping around: the reverb and echoes of the loop's end land on its start, as they do
    when it repeats."""
    return np.fft.rfft(x.astype(np.float64), axis=0) * spectrum


def ir_spectrum(ir, n):
    padded = np.zeros((n, ir.shape[1]))
    padded[:len(ir)] = ir
    return np.fft.rfft(padded, axis=0)


def delay_spectrum(n, delay_samples, feedback=0.45, repeats=8, damping_hz=3500.0,
                   ping_pong=True):
    """Frequency response of a feedback echo (ping-pong between the channels), each repeat a
    little darker than the one before, for circular convolution over n samples."""
    f = np.fft.rfftfreq(n, 1.0 / SR)
    # one repeat: the delay, the feedback gain and a gentle one-pole darkening
    step = np.exp(-2j * np.pi * np.fft.rfftfreq(n) * delay_samples)
    step *= 1.0 / np.sqrt(1.0 + (f / damping_hz) ** 2)
    spectrum = np.zeros((len(f), 2), dtype=np.complex128)
    tap = step.copy()
    for r in range(1, repeats + 1):
        if ping_pong:
            spectrum[:, (r - 1) % 2] += tap
        else:
            spectrum[:, 0] += tap
            spectrum[:, 1] += tap
        tap *= step * feedback
    return spectrum
