"""Race music 5 (course PISCES, the last and hardest).

B minor (harmonic: F# major as the dominant), 150 BPM.  Epic trance for the finale: a
galloping bass, plucked sixteenth arpeggios, a string section and a wide seven-saw lead.
A long break with a snare-roll build leads into a double chorus."""
from ..patterns import Arp, Bass, Chords, Hits, Melody, Once
from ..presets import pluck, strings, supersaw
from ..song import Section, Song
from ..voices import (Clap, Crash, Hat, Impact, Kick, ReverseCymbal, Riser, Snare,
                      Subtractive)

VERSE = "Bm G Em F#"
CHORUS = "G A Bm Bm G A F# F#"
BREAK = "Em G A F#"

VERSE_TUNE = """
    B4:4 D5:4 F#5:6 E5:2 | D5:2 E5:2 D5:2 B4:2 G4:4 B4:4 | E5:4 G5:4 B5:6 A5:2 |
    A#5:8 C#6:4 F#5:4 |
    B4:4 D5:4 F#5:6 E5:2 | D5:2 E5:2 F#5:2 G5:2 B5:8 | G5:4 E5:4 B4:6 C#5:2 |
    C#5:8 A#4:4 F#4:4 |"""

CHORUS_TUNE = """
    B5:4 A5:2 G5:2 D6:8 | C#6:4 B5:2 A5:2 E5:8 | F#5:4 B5:4 D6:4 C#6:4 | B5:16 |
    B5:4 A5:2 G5:2 D6:8 | C#6:4 B5:2 A5:2 E6:8 | F#6:6 E6:2 C#6:4 A#5:4 | F#5:16 |"""

BREAK_TUNE = """
    G5:8 F#5:4 E5:4 | D5:8 B4:8 | C#5:8 E5:4 A5:4 | A#5:16 |
    B5:8 A5:4 G5:4 | D6:8 B5:8 | C#6:8 E6:4 C#6:4 | A#5:8 C#6:4 F#6:4 |"""

FOUR = "X...X...X...X..."
CLAP = "....X.......X..."
SIXTEENTHS = "xoxoxoxoxoxoxoxo"
OFFBEATS = "..x...x...x...x."
GALLOP = "R.RRR.RRR.RRR.RR"
GALLOP_LIFT = "R.RRR.RRo.ooR.RR"
ARP = "0214021402140214"
ARP_CHORUS = "0214521402145214"
CRASH = "X..............."
ROLL = "." * 16 * 6 + "x...x...x...x..." + "x.x.x.x.xxxxrrrr"


def build():
    s = Song("bgm5", "B", "harmonic minor", bpm=150, seed=1500, delay_steps=3,
             delay_feedback=0.4, reverb_seconds=2.8, loudness_db=-18.0)
    s.part("kick", Kick(start_hz=165, end_hz=48, decay=0.3, click=0.5), gain_db=-4)
    s.part("clap", Clap(decay=0.15), gain_db=0, reverb=0.35)
    s.part("snare", Snare(tone_hz=200, decay=0.14), gain_db=-1, reverb=0.3)
    s.part("hat", Hat(decay=0.03), gain_db=-5, pan=0.3)
    s.part("ohat", Hat(decay=0.2, lo=6000), gain_db=-8, pan=-0.25, duck=0.3)
    s.part("crash", Crash(decay=1.8), gain_db=-8, reverb=0.35)
    s.part("impact", Impact(decay=1.5), gain_db=-7, reverb=0.4)
    s.part("swell", ReverseCymbal(), gain_db=-9)
    s.part("riser", Riser(start_hz=250, end_hz=9000), gain_db=-10)
    s.part("bass", Subtractive("saw", cutoff=330, keytrack=0.3, env_oct=2.6,
                               fenv=(0.002, 0.09, 0.15), reso=1.3, poles=4,
                               amp=(0.002, 0.2, 0.8, 0.03), sub=0.6),
           gain_db=-5, duck=0.55, gate=0.75, mono=True)
    s.part("arp", pluck(decay=0.4), gain_db=-10, pan=0.3, delay=0.35, reverb=0.2, duck=0.4)
    s.part("strings", strings(attack=0.3, cutoff=2400), gain_db=-16, reverb=0.5, duck=0.5)
    s.part("lead", supersaw(), gain_db=-8, delay=0.2, reverb=0.3, duck=0.2, mono=True)

    drums = dict(kick=Hits(FOUR), clap=Hits(CLAP), hat=Hits(SIXTEENTHS), ohat=Hits(OFFBEATS),
                 snare=Hits(CLAP, fill="....X.......XrXr", fill_every=8, vel=0.6))
    s.arrange(
        Section("intro", 8, VERSE, kick=Hits(FOUR), hat=Hits(SIXTEENTHS), ohat=Hits(OFFBEATS),
                crash=Hits(CRASH, vel=0.8), bass=Bass(GALLOP, low=35, bright=0.7),
                arp=Arp(ARP, low=59, bright=(0.4, 1.0)),
                swell=Once(at=-16, steps=16)),
        Section("verse", 8, VERSE, **drums, crash=Hits(CRASH), bass=Bass(GALLOP, low=35),
                arp=Arp(ARP, low=59), strings=Chords(centre=62, voices=4, vel=0.8),
                lead=Melody(VERSE_TUNE, vel=0.85)),
        Section("chorus", 8, CHORUS, **drums, crash=Hits(CRASH), bass=Bass(GALLOP_LIFT, low=35),
                arp=Arp(ARP_CHORUS, low=59, bright=1.2), strings=Chords(centre=66, voices=4),
                lead=Melody(CHORUS_TUNE, transpose=-12, harmony=7, harmony_vel=0.4)),
        Section("break", 8, BREAK, snare=Hits(ROLL, vel=0.9), bass=Bass("R-------R-------", low=35,
                                                                        bright=0.6),
                arp=Arp(ARP, low=59, bright=(0.5, 1.3)), strings=Chords(centre=64, voices=5),
                lead=Melody(BREAK_TUNE, transpose=-12, vel=0.7), riser=Once(at=-32, steps=32),
                swell=Once(at=-16, steps=16)),
        Section("chorus2", 16, CHORUS, **drums, crash=Hits(CRASH), impact=Hits(CRASH),
                bass=Bass(GALLOP_LIFT, low=35, bright=1.2), arp=Arp(ARP_CHORUS, low=59, bright=1.3),
                strings=Chords(centre=66, voices=5),
                lead=Melody(CHORUS_TUNE, transpose=-12, harmony=7, harmony_vel=0.45)),
        Section("outro", 8, VERSE, **drums, bass=Bass(GALLOP, low=35), arp=Arp(ARP, low=59),
                strings=Chords(centre=62, voices=4, vel=0.8),
                swell=Once(at=-16, steps=16, vel=0.8)),
    )
    return s
