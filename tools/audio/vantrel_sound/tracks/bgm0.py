"""Race music 0 (courses Practice, CANCER, SCORPIO; also the start-up jingle slot).

A minor, 138 BPM.  Four-on-the-floor outrun drive: rolling sixteenth bass pumping against
the kick, a square arpeggio and a gliding detuned-saw lead.  The break turns to D minor and
E major before the last chorus."""
from ..patterns import Arp, Bass, Chords, Hits, Melody, Once
from ..song import Section, Song
from ..voices import Clap, Crash, Hat, Kick, Riser, Snare, Subtractive

VERSE = "Am F C G"
CHORUS = "F G Em Am"
BREAK = "Dm Am F E"

VERSE_TUNE = """
    A4:2 C5:2 E5:4 D5:2 C5:2 D5:2 E5:2 | F5:6 E5:2 C5:4 A4:4 | G4:2 C5:2 E5:4 G5:4 E5:2 D5:2 |
    D5:8 B4:4 G4:4 |
    A4:2 C5:2 E5:4 D5:2 C5:2 D5:2 E5:2 | F5:6 G5:2 A5:4 F5:4 | G5:2 E5:2 C5:4 E5:4 G5:2 A5:2 |
    B5:8 A5:4 G5:4 |"""

CHORUS_TUNE = """
    A5:4 G5:2 A5:2 C6:4 A5:4 | B5:4 A5:2 G5:2 D5:8 | E5:2 G5:2 B5:4 A5:2 G5:2 E5:4 |
    A5:10 G5:2 E5:4 |
    A5:4 G5:2 A5:2 C6:4 D6:4 | D6:4 B5:4 G5:8 | B5:2 A5:2 G5:4 E5:2 G5:2 B5:4 | A5:16 |"""

BREAK_TUNE = """
    F5:8 E5:4 D5:4 | E5:8 C5:8 | C5:8 A4:4 C5:4 | B4:8 G#4:8 |
    F5:8 A5:4 F5:4 | E5:12 C5:4 | A5:8 C6:4 A5:4 | G#5:8 B5:4 E5:4 |"""

FOUR_ON_FLOOR = "X...X...X...X..."
BACKBEAT = "....X.......X..."
SNARE_FILL = "....X.....x.XrXr"
SIXTEENTHS = "xoxoxoxoxoxoxoxo"
OFFBEATS = "..x...x...x...x."
ROLLING = ".RRR.RRR.RRR.RoR"
OCTAVES = "RoRoRoRoRoRoRoRo"
ARP = "0123432101234321"
CRASH = "X..............."


def build():
    s = Song("bgm0", "A", "minor", bpm=138, seed=1000, delay_steps=3, delay_feedback=0.38,
             loudness_db=-18.0)
    s.part("kick", Kick(start_hz=170, end_hz=50, decay=0.28), gain_db=-4)
    s.part("snare", Snare(tone_hz=200, decay=0.16), gain_db=1, reverb=0.25)
    s.part("clap", Clap(), gain_db=-3, pan=0.1, reverb=0.3)
    s.part("hat", Hat(decay=0.035), gain_db=-6, pan=0.3)
    s.part("ohat", Hat(decay=0.2, lo=6000), gain_db=-11, pan=-0.25, duck=0.3)
    s.part("crash", Crash(), gain_db=-8, reverb=0.3)
    s.part("bass", Subtractive("saw", cutoff=260, keytrack=0.3, env_oct=3.2,
                               fenv=(0.002, 0.08, 0.15), reso=1.4, poles=4,
                               amp=(0.002, 0.2, 0.8, 0.03), sub=0.6),
           gain_db=-5, duck=0.55, gate=0.8, mono=True)
    s.part("arp", Subtractive("square", cutoff=900, keytrack=0.5, env_oct=2.5,
                              fenv=(0.001, 0.07, 0.1), reso=1.6, amp=(0.001, 0.1, 0.4, 0.04)),
           gain_db=-11, pan=-0.35, delay=0.35, reverb=0.15, duck=0.4, gate=0.7)
    s.part("pad", Subtractive("saw", unison=4, detune=16, spread=0.9, cutoff=1100, keytrack=0.2,
                              amp=(0.35, 1.0, 0.85, 0.5)),
           gain_db=-16, reverb=0.45, duck=0.6)
    s.part("lead", Subtractive("saw", unison=3, detune=10, spread=0.45, cutoff=1900, keytrack=0.6,
                               env_oct=1.4, fenv=(0.004, 0.25, 0.35), reso=1.1,
                               amp=(0.006, 0.3, 0.85, 0.12), glide=0.055,
                               vibrato=(5.6, 16, 0.22)),
           gain_db=-9, delay=0.22, reverb=0.2, mono=True)
    s.part("riser", Riser(), gain_db=-10, reverb=0.3)

    drums = dict(kick=Hits(FOUR_ON_FLOOR), snare=Hits(BACKBEAT, fill=SNARE_FILL),
                 clap=Hits(BACKBEAT), hat=Hits(SIXTEENTHS), ohat=Hits(OFFBEATS))
    s.arrange(
        Section("intro", 4, VERSE, kick=Hits(FOUR_ON_FLOOR), hat=Hits(SIXTEENTHS),
                crash=Hits(CRASH, vel=0.7), bass=Bass(ROLLING, bright=0.6),
                arp=Arp(ARP, low=57, bright=(0.3, 0.7)), riser=Once(at=-16, steps=16, vel=0.6)),
        Section("groove", 4, VERSE, **drums, crash=Hits(CRASH, vel=0.8),
                bass=Bass(ROLLING, bright=0.8),
                arp=Arp(ARP, low=57, bright=(0.7, 1.0)), pad=Chords(centre=60, vel=0.7)),
        Section("verse", 8, VERSE, **drums, crash=Hits(CRASH), bass=Bass(ROLLING),
                arp=Arp(ARP, low=57, vel=0.8), pad=Chords(centre=60, vel=0.8),
                lead=Melody(VERSE_TUNE)),
        Section("chorus", 8, CHORUS, **drums, crash=Hits(CRASH), bass=Bass(OCTAVES, bright=1.2),
                arp=Arp(ARP, low=64, vel=0.8), pad=Chords(centre=64),
                lead=Melody(CHORUS_TUNE)),
        Section("break", 8, BREAK, hat=Hits("x.x.x.x.x.x.x.x.", vel=0.6),
                snare=Hits("." * 16 * 6 + "x...x...x...x..." + "x.x.x.x.xxxxrrrr", vel=0.8),
                bass=Bass("R-------R-------", bright=0.7),
                arp=Arp(ARP, low=57, bright=(0.4, 1.1)), pad=Chords(centre=62),
                lead=Melody(BREAK_TUNE, vel=0.75, bright=0.7),
                riser=Once(at=-32, steps=32)),
        Section("chorus2", 8, CHORUS, **drums, crash=Hits(CRASH), bass=Bass(OCTAVES, bright=1.3),
                arp=Arp(ARP, low=64, vel=0.8), pad=Chords(centre=64),
                lead=Melody(CHORUS_TUNE, bright=1.1, harmony=-2, harmony_vel=0.6)),
        Section("outro", 8, VERSE, **drums, bass=Bass(ROLLING),
                arp=Arp(ARP, low=57, vel=0.8), pad=Chords(centre=60, vel=0.8),
                lead=Melody(VERSE_TUNE, harmony=7, harmony_vel=0.45)),
    )
    return s
