"""Writing the generated audio: 16-bit PCM WAV files and Ogg Vorbis through oggenc."""
import subprocess
import wave

import numpy as np

from .dsp import SR


class EncodeError(Exception):
    pass


def to_pcm16(x):
    """Float samples (-1..1, mono or (n, 2)) to little-endian signed 16-bit bytes."""
    x = np.asarray(x, dtype=np.float64)
    if not np.all(np.isfinite(x)):
        raise ValueError("signal contains NaN or infinity")
    pcm = np.clip(np.round(x * 32767.0), -32767, 32767).astype("<i2")
    return pcm.tobytes()


def write_wav(path, x):
    channels = 1 if x.ndim == 1 else x.shape[1]
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(to_pcm16(x))


def write_ogg(path, x, serial, title, quality=3):
    """Encodes a stereo float signal with Debian's oggenc.  The stream serial number is fixed
    so the same input always gives the same file."""
    cmd = ["oggenc", "--quiet", "--raw", "--raw-bits=16", "--raw-chan=2", "--raw-rate=%d" % SR,
           "--raw-endianness=0", "-q", str(quality), "--serial", str(serial),
           "--title", title, "--artist", "Vantrel", "-o", path, "-"]
    try:
        proc = subprocess.run(cmd, input=to_pcm16(x), stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE)
    except FileNotFoundError:
        raise EncodeError("oggenc not found (Debian package vorbis-tools)")
    if proc.returncode != 0:
        raise EncodeError("oggenc failed for %s: %s" % (path, proc.stderr.decode(errors="replace")))
