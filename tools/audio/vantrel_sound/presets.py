"""Named instrument settings shared by several tracks."""
from .voices import FM, Partials, Pluck, Subtractive

# Vowel formants (Hz, gain, width in octaves) for the choir pads.
VOWEL_AH = [(730, 1.0, 0.35), (1090, 0.55, 0.35), (2440, 0.3, 0.3), (3400, 0.12, 0.3)]
VOWEL_OO = [(300, 1.0, 0.35), (870, 0.45, 0.35), (2240, 0.15, 0.3)]


def electric_piano(decay=1.6, brightness=1.8, seed=31):
    """Tine electric piano: a 1:1 FM pair for the body, a 14:1 pair for the bell-like attack."""
    return FM(ratio=1.0, index=brightness, index_decay=0.5, index_sustain=0.12,
              amp=(0.002, decay, 0.15, 0.35), tine=(14.0, 1.2, 0.06, 0.25), chorus=6.0,
              width=0.6, seed=seed)


def strings(attack=0.25, cutoff=2600.0, voices=5, seed=32):
    """A bowed ensemble: detuned saws, gentle vibrato, slow attack."""
    return Subtractive("saw", unison=voices, detune=14, spread=1.0, cutoff=cutoff, keytrack=0.3,
                       reso=0.8, amp=(attack, 1.0, 0.9, 0.45), vibrato=(5.2, 9, 0.25),
                       max_harmonics=60, seed=seed)


def choir(vowel=VOWEL_AH, seed=33):
    """A soft 'aah' pad: saw harmonics shaped by vowel formants."""
    return Subtractive("saw", unison=3, detune=10, spread=0.9, formants=vowel,
                       amp=(0.5, 1.0, 0.9, 0.7), vibrato=(4.6, 12, 0.4), max_harmonics=50,
                       level=0.9, seed=seed)


def warm_pad(cutoff=900.0, seed=34):
    return Subtractive("saw", unison=4, detune=12, spread=0.9, cutoff=cutoff, keytrack=0.2,
                       amp=(0.6, 1.0, 0.9, 0.9), max_harmonics=50, seed=seed)


def synth_brass(cutoff=700.0, unison=3, seed=35):
    """Brass-like lead: the filter opens a little after the note starts, as a horn's tone does."""
    return Subtractive("saw", unison=unison, detune=8, spread=0.5, cutoff=cutoff, keytrack=0.5,
                       env_oct=2.0, fenv=(0.07, 0.45, 0.5), reso=0.9,
                       amp=(0.03, 0.5, 0.85, 0.15), glide=0.04, vibrato=(5.0, 14, 0.3),
                       seed=seed)


def supersaw(cutoff=3200.0, seed=36):
    """The big trance lead: seven saws spread wide."""
    return Subtractive("saw", unison=7, detune=24, spread=0.85, cutoff=cutoff, keytrack=0.4,
                       amp=(0.004, 0.3, 0.85, 0.18), glide=0.05, vibrato=(5.5, 10, 0.3),
                       seed=seed)


def flute(seed=37):
    """Soft breathy lead: a triangle with a little breath noise and a late vibrato."""
    return Subtractive("triangle", cutoff=3000.0, keytrack=0.0, amp=(0.06, 0.4, 0.85, 0.2),
                       glide=0.05, vibrato=(5.0, 18, 0.35), noise=0.08, seed=seed)


def glockenspiel(length=1.6, seed=38):
    return Partials([(1.0, 1.0, 0.9), (2.76, 0.35, 0.35), (5.40, 0.15, 0.15), (8.93, 0.06, 0.08)],
                    strike=0.05, length=length, spread=0.3, seed=seed)


def pluck(decay=0.5, seed=39):
    return Pluck(decay=decay, damping=0.1, brightness=1.0, pick=0.13, seed=seed)
