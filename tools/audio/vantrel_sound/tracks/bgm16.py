"""Menu music (mode select, career hub, load and save, carried through course select).

F lydian colours over C major, 84 BPM.  Calm and spacious: an electric piano and a slow
pad in a large room, a soft glassy lead that echoes, glockenspiel sparkles, a round sub
bass and a light brushed beat that comes and goes."""
from ..patterns import Arp, Bass, Chords, Hits, Melody
from ..presets import electric_piano, glockenspiel, warm_pad
from ..song import Section, Song
from ..voices import FM, Kick, Rim, Shaker, Subtractive

DRIFT = "Fmaj7 G/F Em7 Am7"
HOME = "Dm7 G6 Cmaj7 Am7"

THEME_DRIFT = "A5:4 G5:4 E5:8 | D5:4 E5:4 B4:8 | G5:4 D5:4 E5:8 | C5:16 |"
THEME_HOME = "F5:4 E5:4 D5:4 A5:4 | G5:8 E5:4 D5:4 | E5:4 G5:4 B5:8 | A5:16 |"

ANSWER = """
    C6:8 B5:4 G5:4 | A5:8 G5:4 D5:4 | B5:8 A5:4 G5:4 | E5:16 |
    A5:8 G5:4 F5:4 | E5:8 D5:4 B4:4 | C5:4 E5:4 G5:4 B5:4 | A5:16 |"""

KICK = "X.........X....."
RIM = "....x.......x..."
SHAKE = "x.x.x.x.x.x.x.x."
KEYS = "X-----..X---..X-"
BASS = "R-------R---5---"
SPARKLE = "0...2...4...3..." + "1...3...5...4..."


def build():
    s = Song("bgm16", "C", "major", bpm=84, seed=1600, delay_steps=6, delay_feedback=0.45,
             reverb_seconds=3.4, reverb_brightness=0.8, loudness_db=-20.5)
    s.part("kick", Kick(start_hz=110, end_hz=48, decay=0.3, click=0.1, drive=0.5), gain_db=-6)
    s.part("rim", Rim(), gain_db=-2, pan=-0.2, reverb=0.35)
    s.part("shaker", Shaker(decay=0.06), gain_db=-9, pan=0.35, reverb=0.2, humanize=4)
    s.part("bass", Subtractive("triangle", cutoff=600, keytrack=0.0, amp=(0.02, 0.8, 0.7, 0.3)),
           gain_db=-6, mono=True)
    s.part("keys", electric_piano(decay=2.2, brightness=1.3), gain_db=-8, reverb=0.45,
           delay=0.12)
    s.part("pad", warm_pad(cutoff=800), gain_db=-12, reverb=0.6)
    s.part("lead", FM(ratio=1.0, index=0.7, index_decay=1.0, index_sustain=0.35,
                      amp=(0.04, 0.8, 0.7, 0.4), chorus=4.0, vibrato=(4.6, 10, 0.4)),
           gain_db=-7, reverb=0.4, delay=0.35, mono=True)
    s.part("bells", glockenspiel(length=2.0), gain_db=-12, pan=0.3, reverb=0.5, delay=0.3)

    beat = dict(kick=Hits(KICK), rim=Hits(RIM), shaker=Hits(SHAKE))
    both = DRIFT + " " + HOME
    s.arrange(
        Section("intro", 4, DRIFT, keys=Chords(centre=64, voices=4), pad=Chords(centre=60),
                bells=Arp(SPARKLE, low=72, vel=0.6)),
        Section("theme", 8, both, **beat, bass=Bass(BASS, low=36), keys=Chords(KEYS, centre=64),
                pad=Chords(centre=60, vel=0.8), lead=Melody(THEME_DRIFT + THEME_HOME)),
        Section("answer", 8, both, **beat, bass=Bass(BASS, low=36),
                keys=Chords(KEYS, centre=64, vel=0.8), pad=Chords(centre=62),
                lead=Melody(ANSWER, harmony=-2, harmony_vel=0.5),
                bells=Arp(SPARKLE, low=72, vel=0.7)),
        Section("drift", 4, DRIFT, bass=Bass("R---------------", low=36),
                keys=Chords(centre=64, voices=4, vel=0.8), pad=Chords(centre=62),
                bells=Arp(SPARKLE, low=76, vel=0.8)),
        Section("home", 4, HOME, rim=Hits(RIM, vel=0.8), shaker=Hits(SHAKE),
                bass=Bass(BASS, low=36), keys=Chords(KEYS, centre=64, vel=0.8),
                pad=Chords(centre=60), lead=Melody(THEME_HOME, vel=0.8)),
    )
    return s
