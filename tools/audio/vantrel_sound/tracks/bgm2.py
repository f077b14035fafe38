"""Race music 2 (courses TAURUS, VIRGO, CAPRICORN).

E minor, about 172 BPM.  Drum-and-bass: a two-step breakbeat with ghost notes, a growling detuned
"reese" bass under an airy choir, and a bright FM mallet lead echoing in dotted eighths."""
from ..patterns import Arp, Bass, Chords, Hits, Melody, Once
from ..presets import choir, glockenspiel
from ..song import Section, Song
from ..voices import FM, Crash, Hat, Impact, Kick, Riser, Shaker, Snare, Subtractive

VERSE = "Em Em Cmaj7 Cmaj7 Am7 Am7 B7 B7"
CHORUS = "Em Em Cmaj7 Cmaj7 G G D D"
BREAK = "Am7 Am7 Em Em C C B7 B7"

VERSE_TUNE = """
    B5:2 G5:2 E5:2 B5:2 G5:2 E5:2 F#5:4 | G5:6 F#5:2 E5:4 D5:4 |
    E5:2 G5:2 C6:2 B5:2 G5:2 E5:2 G5:4 | B5:6 A5:2 G5:4 E5:4 |
    A5:2 C6:2 E6:2 D6:2 C6:2 A5:2 B5:4 | C6:6 B5:2 A5:4 G5:4 |
    F#5:2 A5:2 B5:2 D#6:2 B5:2 A5:2 F#5:4 | D#5:8 F#5:4 B5:4 |"""

CHORUS_TUNE = """
    E6:8 D6:4 B5:4 | G5:8 B5:4 E6:4 | G6:8 E6:4 C6:4 | B5:12 G5:4 |
    D6:8 B5:4 G5:4 | D6:4 E6:4 D6:4 B5:4 | A5:8 F#5:4 D5:4 | F#5:4 A5:4 D6:4 F#6:4 |"""

TWO_STEP = "X.........X.......X.......X....."
TWO_STEP_BUSY = "X.........X..x....X.......X...x."
SNARE = "....X..o.o..X.o."
SNARE_FILL = "....X..o.oX.XrXr"
RIDE = "x.x.x.x.x.x.x.x."
SHAKE = "xoxoxoxoxoxoxoxo"
REESE = "R---------------"
REESE_MOVING = "R-----------o-5-"
ARP = "0.2.1.3.2.4.3.1."
CRASH = "X..............."


def build():
    s = Song("bgm2", "E", "minor", bpm=172, seed=1200, delay_steps=3, delay_feedback=0.42,
             reverb_seconds=2.6, loudness_db=-18.0, duck_key="kick", duck_release=0.07)
    s.part("kick", Kick(start_hz=180, end_hz=55, decay=0.2, click=0.7), gain_db=-4)
    s.part("snare", Snare(tone_hz=210, decay=0.17, snappy=1.0), gain_db=0, reverb=0.3,
           humanize=2)
    s.part("ride", Hat(decay=0.09, lo=5000, base_hz=410), gain_db=-6, pan=0.3)
    s.part("shaker", Shaker(decay=0.035), gain_db=-10, pan=-0.35)
    s.part("crash", Crash(decay=1.4), gain_db=-8, reverb=0.3)
    s.part("impact", Impact(decay=1.2), gain_db=-8, reverb=0.4)
    s.part("reese", Subtractive("saw", unison=3, detune=28, spread=0.35, cutoff=420, keytrack=0.2,
                                reso=1.1, poles=4, amp=(0.01, 0.3, 0.9, 0.08), sub=0.8,
                                drive=0.8, glide=0.08),
           gain_db=-8, duck=0.35, mono=True)
    s.part("choir", choir(), gain_db=-13, reverb=0.5, duck=0.3)
    s.part("lead", FM(ratio=2.0, index=3.0, index_decay=0.09, index_sustain=0.15,
                      amp=(0.001, 0.35, 0.25, 0.15), tine=(7.0, 1.5, 0.02, 0.3), chorus=6.0),
           gain_db=-7, delay=0.3, reverb=0.2, gate=0.9)
    s.part("bells", glockenspiel(), gain_db=-17, pan=0.25, reverb=0.3, delay=0.2)
    s.part("arp", FM(ratio=3.0, index=1.6, index_decay=0.06, index_sustain=0.0,
                     amp=(0.001, 0.25, 0.0, 0.1), chorus=4.0),
           gain_db=-13, pan=-0.3, delay=0.4, reverb=0.3)
    s.part("riser", Riser(start_hz=300, end_hz=8000), gain_db=-10)

    drums = dict(kick=Hits(TWO_STEP), snare=Hits(SNARE, fill=SNARE_FILL, fill_every=8),
                 ride=Hits(RIDE), shaker=Hits(SHAKE))
    s.arrange(
        Section("intro", 8, VERSE, ride=Hits(RIDE, vel=0.8), shaker=Hits(SHAKE),
                reese=Bass(REESE, low=28, bright=0.7), choir=Chords(centre=64, voices=3),
                arp=Arp(ARP, low=64, bright=(0.5, 1.0)), riser=Once(at=-32, steps=32)),
        Section("verse", 16, VERSE, **drums, crash=Hits(CRASH), impact=Hits(CRASH),
                reese=Bass(REESE_MOVING, low=28), choir=Chords(centre=64, voices=3, vel=0.8),
                lead=Melody(VERSE_TUNE)),
        Section("chorus", 16, CHORUS, **dict(drums, kick=Hits(TWO_STEP_BUSY)), crash=Hits(CRASH),
                reese=Bass(REESE_MOVING, low=28, bright=1.2), choir=Chords(centre=67, voices=4),
                lead=Melody(CHORUS_TUNE, transpose=-12), bells=Melody(CHORUS_TUNE, vel=0.7)),
        Section("break", 8, BREAK, shaker=Hits(SHAKE, vel=0.7),
                snare=Hits("." * 16 * 6 + "x...x...x...x..." + "x.x.x.x.xxxxrrrr", vel=0.8),
                reese=Bass(REESE, low=28, bright=0.6), choir=Chords(centre=64, voices=4),
                arp=Arp(ARP, low=64, bright=(0.6, 1.3)), riser=Once(at=-32, steps=32)),
        Section("chorus2", 8, CHORUS, **dict(drums, kick=Hits(TWO_STEP_BUSY)), crash=Hits(CRASH),
                impact=Hits(CRASH), reese=Bass(REESE_MOVING, low=28, bright=1.3),
                choir=Chords(centre=67, voices=4),
                lead=Melody(CHORUS_TUNE, transpose=-12, harmony=-2, harmony_vel=0.6),
                bells=Melody(CHORUS_TUNE, vel=0.8)),
        Section("outro", 8, VERSE, **drums, reese=Bass(REESE_MOVING, low=28),
                choir=Chords(centre=64, voices=3, vel=0.8), lead=Melody(VERSE_TUNE, vel=0.8),
                arp=Arp(ARP, low=64, vel=0.7)),
    )
    return s
