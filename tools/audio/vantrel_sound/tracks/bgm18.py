"""Ending music (the ending pages after the last race).

D major, about 72 BPM.  Warm and reflective: an electric piano and a soft pad, a breathy flute-like
lead, a round bass and brushed percussion, with strings rising in the second half.  The
closing phrase settles on D, where the loop begins again."""
from ..patterns import Arp, Bass, Chords, Hits, Melody
from ..presets import electric_piano, flute, glockenspiel, strings, warm_pad
from ..song import Section, Song
from ..voices import Kick, Rim, Shaker, Subtractive

INTRO = "D A/C# Bm G"
VERSE = "D A/C# Bm G Em7 A D D"
RISE = "G A F#m Bm Em7 A Dsus4 D"
CLOSE = "Em7 A D D"

VERSE_TUNE = """
    F#5:4 E5:2 D5:2 A5:8 | E5:8 C#5:4 A4:4 | D5:4 C#5:2 B4:2 F#5:8 | B4:4 D5:4 G5:8 |"""
CLOSE_TUNE = """
    G5:4 F#5:2 E5:2 D5:4 B4:4 | C#5:4 E5:4 A5:8 | F#5:12 E5:4 | D5:16 |"""

RISE_TUNE = """
    B5:8 A5:4 G5:4 | A5:8 E5:4 C#5:4 | C#6:8 A5:4 F#5:4 | D6:8 B5:8 |
    G5:4 A5:4 B5:4 D6:4 | C#6:8 A5:4 E5:4 | G5:8 A5:8 | F#5:16 |"""

KICK = "X.......X..x...."
RIM = "....x.......x..."
BRUSH = "x.xox.xox.xox.xo"
KEYS = "X-----X-----X---"
BASS = "R-------5---R---"
SPARKLE = "2...1...0...1..." + "3...2...4...2..."


def build():
    s = Song("bgm18", "D", "major", bpm=72, seed=1800, delay_steps=6, delay_feedback=0.35,
             reverb_seconds=3.0, reverb_brightness=0.8, loudness_db=-21.0, duck_key=None)
    s.part("kick", Kick(start_hz=100, end_hz=46, decay=0.3, click=0.05, drive=0.3), gain_db=-9)
    s.part("rim", Rim(), gain_db=-2, pan=0.2, reverb=0.4)
    s.part("brush", Shaker(decay=0.07), gain_db=-6, pan=-0.3, reverb=0.25, humanize=5)
    s.part("bass", Subtractive("triangle", cutoff=500, keytrack=0.0, amp=(0.02, 1.0, 0.7, 0.3),
                               sub=0.3),
           gain_db=-6, mono=True)
    s.part("keys", electric_piano(decay=2.4, brightness=1.2), gain_db=-9, reverb=0.4,
           delay=0.1)
    s.part("pad", warm_pad(cutoff=700), gain_db=-12, reverb=0.5)
    s.part("strings", strings(attack=0.6, cutoff=2000), gain_db=-13, reverb=0.5)
    s.part("lead", flute(), gain_db=-4, reverb=0.35, delay=0.2, gate=0.97, mono=True)
    s.part("bells", glockenspiel(length=2.0), gain_db=-11, pan=0.35, reverb=0.5, delay=0.25)

    beat = dict(kick=Hits(KICK), rim=Hits(RIM), brush=Hits(BRUSH))
    s.arrange(
        Section("intro", 4, INTRO, keys=Chords(KEYS, centre=62, vel=0.8), pad=Chords(centre=57),
                bells=Arp(SPARKLE, low=74, vel=0.6)),
        Section("verse", 8, VERSE, **beat, bass=Bass(BASS, low=37),
                keys=Chords(KEYS, centre=62), pad=Chords(centre=57, vel=0.8),
                lead=Melody(VERSE_TUNE + CLOSE_TUNE)),
        Section("rise", 8, RISE, **beat, bass=Bass(BASS, low=37), keys=Chords(KEYS, centre=64),
                strings=Chords(centre=62, voices=4), lead=Melody(RISE_TUNE),
                bells=Arp(SPARKLE, low=74, vel=0.5)),
        Section("close", 4, CLOSE, brush=Hits(BRUSH, vel=0.7), rim=Hits(RIM, vel=0.7),
                bass=Bass(BASS, low=37), keys=Chords(KEYS, centre=62),
                pad=Chords(centre=57), lead=Melody(CLOSE_TUNE, vel=0.8)),
    )
    return s
