"""Race music 3 (courses GEMINI, LIBRA, AQUARIUS).

C minor, 108 BPM, half-time.  Heavy and industrial: a distorted two-saw bass, a driving
resonant sequencer, metal clanks on the off-beats, tom rolls and a brassy lead doubled an
octave below.  The last chorus ends on G so the loop falls back into C minor as a cadence."""
from ..patterns import Arp, Bass, Chords, Hits, Layer, Melody, Once
from ..presets import strings, synth_brass
from ..song import Section, Song
from ..voices import Clap, Crash, Hat, Impact, Kick, Metal, Riser, Snare, Subtractive, Tom

VERSE = "Cm Cm Fm G"
CHORUS = "Ab Bb Cm Cm Ab Bb G G"
BREAK = "Fm Ab Eb G"

VERSE_TUNE = """
    C5:6 D5:2 Eb5:4 G5:4 | G5:6 F5:2 Eb5:4 D5:4 | C5:6 Eb5:2 F5:4 Ab5:4 | G5:8 B4:4 D5:4 |
    C5:6 D5:2 Eb5:4 G5:4 | Bb5:6 Ab5:2 G5:4 Eb5:4 | F5:6 G5:2 Ab5:4 C6:4 | B5:8 G5:4 D5:4 |"""

CHORUS_TUNE = """
    Eb5:4 Ab5:4 C6:8 | D6:4 C6:2 Bb5:2 F5:8 | G5:4 C6:4 Eb6:4 D6:4 | C6:16 |
    Eb5:4 Ab5:4 C6:8 | D6:4 C6:2 Bb5:2 F6:8 | D6:4 B5:4 G5:8 | G5:16 |"""

BREAK_TUNE = """
    C5:8 Ab4:8 | Eb5:8 C5:8 | G5:8 Eb5:8 | D5:8 B4:8 |
    F5:8 C5:8 | Ab5:8 Eb5:8 | Bb5:8 G5:8 | B5:8 D6:8 |"""

KICK = "X......x..X....."
KICK_DRIVE = "X......x..X..x.."
SNARE = "........X......."
SNARE_FILL = "........X.....xx"
HATS = "x.x.x.x.x.x.x.x."
CLANK = "......x.......x."
BASS = "R.R.R..RR.R.o.R."
BASS_HELD = "R-------R-----o-"
SEQUENCE = "0.0102010.010201"
CRASH = "X..............."
TOM_FILL_HIGH = "." * 48 + "........X.x.X..."
TOM_FILL_LOW = "." * 48 + "..............XX"
TRIBAL_HIGH = "..x...x...x.x..x"
TRIBAL_LOW = "X.......X..X...."


def build():
    s = Song("bgm3", "C", "minor", bpm=108, seed=1300, delay_steps=4, delay_feedback=0.3,
             reverb_seconds=2.4, loudness_db=-18.0)
    s.part("kick", Kick(start_hz=120, end_hz=45, decay=0.38, click=0.3, drive=3.0), gain_db=-3)
    s.part("snare", Snare(tone_hz=165, decay=0.26, snappy=1.0), gain_db=4, reverb=0.35)
    s.part("clap", Clap(decay=0.16), gain_db=-1, reverb=0.35)
    s.part("hat", Hat(decay=0.04), gain_db=-4, pan=0.3)
    s.part("metal", Metal(), gain_db=-8, pan=-0.45, reverb=0.3)
    s.part("toms", Tom(decay=0.32), gain_db=-3, reverb=0.25)
    s.part("crash", Crash(decay=1.8), gain_db=-8, reverb=0.3)
    s.part("impact", Impact(decay=1.4), gain_db=-6, reverb=0.4)
    s.part("bass", Subtractive("saw", unison=2, detune=12, spread=0.2, cutoff=380, keytrack=0.2,
                               env_oct=2.2, fenv=(0.003, 0.16, 0.3), reso=1.5, poles=4,
                               amp=(0.003, 0.3, 0.85, 0.06), sub=0.5, drive=2.2),
           gain_db=-7, gate=0.85, mono=True)
    s.part("seq", Subtractive("square", cutoff=600, keytrack=0.4, env_oct=2.8,
                              fenv=(0.001, 0.09, 0.05), reso=2.2, poles=4,
                              amp=(0.001, 0.12, 0.5, 0.04)),
           gain_db=-13, pan=0.35, delay=0.3, gate=0.6)
    s.part("pad", strings(attack=0.5, cutoff=1600), gain_db=-17, reverb=0.45)
    s.part("lead", synth_brass(), gain_db=-7, reverb=0.25, delay=0.12, mono=True)
    s.part("riser", Riser(start_hz=200, end_hz=5000), gain_db=-11)

    drums = dict(kick=Hits(KICK), snare=Hits(SNARE, fill=SNARE_FILL, fill_every=4),
                 clap=Hits(SNARE), hat=Hits(HATS), metal=Hits(CLANK))
    tom_fill = Layer(Hits(TOM_FILL_HIGH, note="A2"), Hits(TOM_FILL_LOW, note="D2"))
    s.arrange(
        Section("intro", 4, VERSE, kick=Hits(KICK), hat=Hits(HATS, vel=0.8), impact=Hits(CRASH),
                bass=Bass(BASS, low=36, bright=0.7), seq=Arp(SEQUENCE, low=48, bright=(0.4, 1.0)),
                toms=tom_fill),
        Section("verse", 8, VERSE, **drums, crash=Hits(CRASH), bass=Bass(BASS, low=36),
                seq=Arp(SEQUENCE, low=48), pad=Chords(centre=60, voices=3, vel=0.8),
                lead=Melody(VERSE_TUNE, transpose=-12)),
        Section("chorus", 8, CHORUS, **dict(drums, kick=Hits(KICK_DRIVE)), crash=Hits(CRASH),
                bass=Bass(BASS, low=36, bright=1.2), seq=Arp(SEQUENCE, low=55, bright=1.2),
                pad=Chords(centre=63, voices=4), toms=tom_fill,
                lead=Melody(CHORUS_TUNE, transpose=-12, harmony=-7, harmony_vel=0.55)),
        Section("break", 8, BREAK, hat=Hits(HATS, vel=0.6), metal=Hits(CLANK, vel=0.7),
                toms=Layer(Hits(TRIBAL_HIGH, note="A2", vel=0.8),
                           Hits(TRIBAL_LOW, note="D2", vel=0.9)),
                snare=Hits("." * 16 * 7 + "x.x.x.x.xxxxrrrr", vel=0.8),
                bass=Bass(BASS_HELD, low=36, bright=0.8),
                seq=Arp(SEQUENCE, low=48, bright=(0.5, 1.4)), pad=Chords(centre=62, voices=4),
                lead=Melody(BREAK_TUNE, transpose=-12, vel=0.7), riser=Once(at=-32, steps=32)),
        Section("chorus2", 8, CHORUS, **dict(drums, kick=Hits(KICK_DRIVE)), crash=Hits(CRASH),
                impact=Hits(CRASH), bass=Bass(BASS, low=36, bright=1.3),
                seq=Arp(SEQUENCE, low=55, bright=1.3), pad=Chords(centre=63, voices=4),
                toms=tom_fill,
                lead=Melody(CHORUS_TUNE, transpose=-12, harmony=-7, harmony_vel=0.55)),
    )
    return s
