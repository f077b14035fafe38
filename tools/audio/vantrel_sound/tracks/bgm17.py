"""Title theme (title menu).

E-flat major, about 96 BPM.  Grand and heroic: a horn theme that leaps a fifth and climbs, strings
with a staccato ostinato, timpani, brass chords and a choir.  It is stated quietly, opens
into a bridge over C minor, and returns in full with glockenspiel doubling before a short
coda on the dominant leads back to the start."""
from ..patterns import Arp, Bass, Chords, Hits, Layer, Melody, Once
from ..presets import choir, glockenspiel, strings, synth_brass
from ..song import Section, Song
from ..voices import Crash, Impact, ReverseCymbal, Subtractive, Timpani, Tom

THEME = "Eb Bb Cm Ab Eb Bb Ab Bb"
BRIDGE = "Cm Ab Eb Bb Ab Bb Cm Bb"
INTRO = "Eb Bb Cm Ab"
CODA = "Ab Bb Cm Bb"

THEME_TUNE = """
    Eb5:6 Bb4:2 Eb5:4 F5:4 | D5:6 Eb5:2 F5:8 | Eb5:6 D5:2 C5:4 G5:4 | Ab5:6 G5:2 Eb5:8 |
    Eb5:6 Bb4:2 Eb5:4 F5:4 | F5:6 G5:2 Bb5:8 | C6:6 Bb5:2 Ab5:4 Eb5:4 | F5:8 D5:4 F5:4 |"""

BRIDGE_TUNE = """
    G5:8 Eb5:8 | C6:8 Ab5:8 | Bb5:8 G5:8 | F5:8 D5:8 |
    C6:8 Eb6:8 | D6:8 Bb5:8 | Eb6:8 C6:8 | D6:16 |"""

CODA_TUNE = "C6:12 Bb5:4 | D6:12 C6:4 | Eb6:8 D6:4 C6:4 | Bb5:16 |"

OSTINATO = "0.0.0.0.0.0.0.0."
BRASS_RHYTHM = "X--.X-.XX--.X-.."
TIMPANI_DOWNBEATS = "X..............."
TIMPANI_ROLL = "................" * 3 + "x.x.x.x.xxxxrrrr"
TIMPANI_BUILD = "X.......X......." + "X.......X...X.X." + "X...X...X...X..." + "xxxxxxxxrrrrrrrr"
TOMS = "X.....x.X.....x."
CRASH = "X..............."


def build():
    s = Song("bgm17", "Eb", "major", bpm=96, seed=1700, delay_steps=4, delay_feedback=0.3,
             reverb_seconds=3.2, loudness_db=-19.0, duck_key=None)
    s.part("timpani", Timpani(decay=1.0), gain_db=-4, reverb=0.4)
    s.part("toms", Tom(decay=0.45, bend=0.3), gain_db=-6, reverb=0.4)
    s.part("crash", Crash(decay=2.2), gain_db=-4, reverb=0.4)
    s.part("impact", Impact(decay=1.6), gain_db=-7, reverb=0.5)
    s.part("swell", ReverseCymbal(), gain_db=-10)
    s.part("bass", Subtractive("saw", cutoff=300, keytrack=0.2, poles=4,
                               amp=(0.02, 0.5, 0.9, 0.3), sub=0.7),
           gain_db=-7, mono=True)
    s.part("strings", strings(attack=0.35), gain_db=-13, reverb=0.5)
    s.part("ostinato", Subtractive("saw", unison=3, detune=10, spread=0.8, cutoff=1400,
                                   keytrack=0.4, env_oct=1.0, fenv=(0.002, 0.08, 0.2),
                                   amp=(0.003, 0.1, 0.4, 0.06)),
           gain_db=-8, pan=-0.2, reverb=0.35, gate=0.5)
    s.part("brass", synth_brass(cutoff=900, unison=2), gain_db=-12, pan=0.2, reverb=0.4,
           gate=0.85)
    s.part("choir", choir(), gain_db=-8, reverb=0.6)
    s.part("horn", synth_brass(cutoff=800), gain_db=-3, reverb=0.35, delay=0.1, mono=True)
    s.part("bells", glockenspiel(length=2.2), gain_db=-10, pan=0.3, reverb=0.45)

    s.arrange(
        Section("intro", 4, INTRO, crash=Hits(CRASH, vel=0.6),
                strings=Chords(centre=60, voices=4, vel=0.7),
                choir=Chords(centre=63, voices=3, vel=0.7),
                bells=Arp("0...1...2...4..." * 4, low=75, vel=0.6),
                timpani=Hits(TIMPANI_ROLL, note="Bb1"), swell=Once(at=-16, steps=16)),
        Section("theme", 8, THEME, impact=Hits(CRASH, vel=0.8),
                timpani=Hits(TIMPANI_DOWNBEATS, note="Eb2", vel=0.8),
                bass=Bass("R-------R---5---", low=39), strings=Chords(centre=60, voices=4),
                ostinato=Arp(OSTINATO, low=51, vel=0.8), horn=Melody(THEME_TUNE, transpose=-12)),
        Section("bridge", 8, BRIDGE, timpani=Hits(TIMPANI_BUILD * 2, note="C2"),
                toms=Layer(Hits(TOMS, note="G2"), Hits("..........x.x.x.", note="C3", vel=0.7)),
                bass=Bass("R-----R-R-------", low=36), strings=Chords(centre=63, voices=5),
                ostinato=Arp("0.0.1.0.0.0.2.0.", low=51), brass=Chords(BRASS_RHYTHM, centre=62),
                horn=Melody(BRIDGE_TUNE, transpose=-12), swell=Once(at=-16, steps=16)),
        Section("grand", 8, THEME, crash=Hits(CRASH), impact=Hits(CRASH),
                timpani=Hits("X.......X.......", note="Eb2"),
                toms=Hits("." * 16 * 7 + "X.x.X.x.XxXxXXXX", note="G2"),
                bass=Bass("R-------R---5---", low=39), strings=Chords(centre=63, voices=5),
                ostinato=Arp(OSTINATO, low=51), brass=Chords(BRASS_RHYTHM, centre=62),
                choir=Chords(centre=67, voices=3),
                horn=Melody(THEME_TUNE, transpose=-12, harmony=-7, harmony_vel=0.5),
                bells=Melody(THEME_TUNE, vel=0.7)),
        Section("coda", 4, CODA, timpani=Hits(TIMPANI_ROLL, note="Bb1"),
                bass=Bass("R---------------", low=39), strings=Chords(centre=63, voices=4),
                choir=Chords(centre=65, voices=3), horn=Melody(CODA_TUNE, transpose=-12, vel=0.8),
                swell=Once(at=-16, steps=16, vel=0.8)),
    )
    return s
