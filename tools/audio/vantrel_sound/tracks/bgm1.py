"""Race music 1 (courses ARIES, LEO, SAGITTARIUS).

D minor, 123 BPM, swung sixteenths.  Electro-funk: a slap-style FM bass that pops octaves,
ghost-note snares, syncopated brass stabs and a narrow pulse-wave lead with quick slides.
The break drops to an electric piano over Bbmaj7 - C - Am7 - Dm7."""
from ..patterns import Bass, Chords, Hits, Melody, Once
from ..presets import electric_piano
from ..song import Section, Song
from ..voices import FM, Clap, Crash, Hat, Kick, Riser, Shaker, Snare, Subtractive

VERSE = "Dm7 Gm7 Bbmaj7 A7"
CHORUS = "Bb C Dm Dm Bb C A7 A7"
BREAK = "Bbmaj7 C Am7 Dm7"

VERSE_TUNE = """
    D5:2 F5:2 A5:3 G5:1 F5:2 D5:2 C5:2 D5:2 | r:2 Bb4:2 D5:2 F5:4 D5:2 C5:2 Bb4:2 |
    A4:4 D5:4 F5:4 A5:4 | G5:2 E5:2 C#5:4 E5:2 A4:2 C#5:4 |
    D5:2 F5:2 A5:3 G5:1 F5:2 D5:2 C5:2 D5:2 | r:2 Bb4:2 D5:2 F5:4 G5:2 A5:2 Bb5:2 |
    A5:6 F5:2 D5:4 F5:4 | E5:4 G5:4 A5:4 C#6:4 |"""

CHORUS_TUNE = """
    D5:3 D5:3 F5:2 D5:2 C5:2 Bb4:4 | E5:3 E5:3 G5:2 E5:2 D5:2 C5:4 |
    D5:3 F5:3 A5:2 C6:8 | A5:2 G5:2 F5:2 E5:2 D5:8 |
    D5:3 D5:3 F5:2 D5:2 C5:2 Bb4:4 | E5:3 E5:3 G5:2 E5:2 F5:2 G5:4 |
    A5:3 A5:3 G5:2 E5:2 C#5:2 E5:4 | A5:16 |"""

BREAK_TUNE = """
    F5:8 A5:8 | G5:8 E5:8 | C5:8 E5:8 | D5:16 |
    F5:8 A5:4 C6:4 | G5:8 E5:4 C5:4 | E5:8 G5:4 A5:4 | F5:8 E5:4 D5:4 |"""

KICK = "X..x...x..X....."
KICK_BUSY = "X..x...x..X..x.."
SNARE = "....X.o..o..X.oo"
SNARE_FILL = "....X.o.X.oXrrXX"
BACKBEAT = "....X.......X..."
HATS = "xoxoxoxoxoxoxoxo"
OPEN_HAT = "..............x."
SHAKER = "x.x.x.x.x.x.x.x."
SLAP = "R..Ro..R..R.o.5."
SLAP_BUSY = "R..Ro.7R..R.o5o."
HELD = "R-----..R-----.."
STABS = "..X-..X-...X-..."
CRASH = "X..............."


def build():
    s = Song("bgm1", "D", "minor", bpm=123, seed=1100, swing=0.18, delay_steps=3,
             delay_feedback=0.35, reverb_seconds=1.8, loudness_db=-18.0)
    s.part("kick", Kick(start_hz=140, end_hz=52, decay=0.24, click=0.6, drive=1.2), gain_db=-4)
    s.part("snare", Snare(tone_hz=225, decay=0.11, snappy=0.8), gain_db=0, reverb=0.15,
           humanize=3)
    s.part("clap", Clap(decay=0.11), gain_db=-4, pan=-0.1, reverb=0.25)
    s.part("hat", Hat(decay=0.028), gain_db=-7, pan=0.35, humanize=2)
    s.part("ohat", Hat(decay=0.18, lo=6000), gain_db=-8, pan=0.35)
    s.part("shaker", Shaker(), gain_db=-11, pan=-0.4)
    s.part("crash", Crash(decay=1.3), gain_db=-9, reverb=0.2)
    s.part("bass", FM(ratio=1.0, index=3.2, index_decay=0.05, index_sustain=0.12,
                      amp=(0.002, 0.22, 0.45, 0.05), drive=0.6),
           gain_db=-4, gate=0.7, mono=True)
    s.part("stab", Subtractive("saw", unison=2, detune=9, spread=0.7, cutoff=1100, keytrack=0.3,
                               env_oct=1.6, fenv=(0.008, 0.12, 0.3), amp=(0.004, 0.15, 0.55, 0.08)),
           gain_db=-10, pan=-0.2, reverb=0.2, gate=0.8)
    s.part("keys", electric_piano(), gain_db=-9, pan=0.15, reverb=0.3, delay=0.15)
    s.part("lead", Subtractive("pulse", width=0.22, cutoff=3200, keytrack=0.3, env_oct=0.8,
                               fenv=(0.002, 0.12, 0.5), amp=(0.003, 0.1, 0.8, 0.06), glide=0.03,
                               vibrato=(6.0, 14, 0.16)),
           gain_db=-7, pan=0.1, delay=0.25, reverb=0.15, gate=0.9, mono=True)
    s.part("riser", Riser(start_hz=500, end_hz=7000), gain_db=-11)

    groove = dict(kick=Hits(KICK), hat=Hits(HATS), ohat=Hits(OPEN_HAT),
                  snare=Hits(SNARE, fill=SNARE_FILL, fill_every=4), clap=Hits(BACKBEAT))
    s.arrange(
        Section("intro", 4, VERSE, kick=Hits(KICK), hat=Hits(HATS), ohat=Hits(OPEN_HAT),
                clap=Hits(BACKBEAT, vel=0.8), bass=Bass(SLAP, low=38),
                stab=Chords(STABS, centre=62, voices=3, bright=(0.5, 0.9))),
        Section("verse", 8, VERSE, **groove, crash=Hits(CRASH), bass=Bass(SLAP, low=38),
                stab=Chords(STABS, centre=62, voices=3), lead=Melody(VERSE_TUNE)),
        Section("chorus", 8, CHORUS, **dict(groove, kick=Hits(KICK_BUSY)), crash=Hits(CRASH),
                shaker=Hits(SHAKER), bass=Bass(SLAP_BUSY, low=38),
                stab=Chords(STABS, centre=64, voices=4, bright=1.2),
                lead=Melody(CHORUS_TUNE, bright=1.2)),
        Section("break", 8, BREAK, hat=Hits(HATS, vel=0.6), shaker=Hits(SHAKER),
                snare=Hits("." * 16 * 7 + "....X.o.X.XXrrrr", vel=0.8),
                bass=Bass(HELD, low=38), keys=Chords("X-----..X---..X-", centre=64, voices=4),
                lead=Melody(BREAK_TUNE, vel=0.7), riser=Once(at=-32, steps=32, vel=0.8)),
        Section("chorus2", 8, CHORUS, **dict(groove, kick=Hits(KICK_BUSY)), crash=Hits(CRASH),
                shaker=Hits(SHAKER), bass=Bass(SLAP_BUSY, low=38),
                stab=Chords(STABS, centre=64, voices=4, bright=1.2),
                keys=Chords("X-..............", centre=64, voices=4, vel=0.7),
                lead=Melody(CHORUS_TUNE, bright=1.3, harmony=-2, harmony_vel=0.6)),
        Section("outro", 4, VERSE, **groove, bass=Bass(SLAP, low=38),
                stab=Chords(STABS, centre=62, voices=3, bright=(0.9, 0.5))),
    )
    return s

