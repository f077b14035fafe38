#!/usr/bin/env python3
"""Tests of the audio generator: /usr/bin/python3 -m unittest discover -s tools/audio

They render small songs and the effects, never the full tracks, so they take seconds.
"""
import os
import subprocess
import sys
import unittest

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from vantrel_sound import dsp, effects, theory, wavio  # noqa: E402
from vantrel_sound.patterns import Chords, Context, Hits, Melody  # noqa: E402
from vantrel_sound.song import Section, Song  # noqa: E402
from vantrel_sound.theory import STEPS_PER_BAR  # noqa: E402
from vantrel_sound.tracks import TRACKS  # noqa: E402
from vantrel_sound.voices import Kick, Subtractive  # noqa: E402


def small_song(repeats=1):
    """Two bars whose last notes, echoes and reverb ring on past the end of the loop."""
    s = Song("test", "A", "minor", bpm=150, seed=5, reverb_seconds=1.5, delay_steps=3,
             delay_feedback=0.5)
    s.part("kick", Kick(), gain_db=-3)
    s.part("pad", Subtractive("saw", unison=3, detune=12, spread=0.8, cutoff=900,
                              amp=(0.1, 1.0, 0.8, 0.6)), reverb=0.5, duck=0.6)
    s.part("lead", Subtractive("saw", cutoff=1500, env_oct=2, fenv=(0.002, 0.2, 0.3),
                               amp=(0.005, 0.2, 0.8, 0.3), glide=0.05), delay=0.4, reverb=0.3,
           mono=True)
    section = Section("a", 2, "Am F", kick=Hits("X...X...X...X..."), pad=Chords(centre=60),
                      lead=Melody("A4:4 C5:4 E5:8 | F5:4 E5:4 C5:4 A5:4 |"))
    s.arrange(*([section] * repeats))
    return s


class LoopTest(unittest.TestCase):
    def test_loop_played_twice_equals_song_arranged_twice(self):
        # If the tails that ring past the end are folded back correctly (notes, echoes,
        # reverb, ducking), the loop repeated is exactly the music written out twice.
        once = small_song(1).render()
        twice = small_song(2).render()
        self.assertEqual(len(twice), 2 * len(once))
        np.testing.assert_allclose(twice, np.tile(once, (2, 1)), atol=2e-4)
        # and something does ring across the seam: the first samples are not silent
        self.assertGreater(np.abs(once[:2000]).max(), 0.01)

    def test_engine_loop_continues_smoothly_across_its_seam(self):
        x = effects.EFFECTS[5]().astype(np.float64)
        d1 = np.abs(np.diff(x, axis=0))
        d2 = np.abs(np.diff(x, n=2, axis=0))
        wrap = np.abs(x[0] - x[-1])
        slope_change = np.abs((x[0] - x[-1]) - (x[-1] - x[-2]))
        self.assertTrue(np.all(wrap <= np.percentile(d1, 99, axis=0)))
        self.assertTrue(np.all(slope_change <= np.percentile(d2, 99.9, axis=0)))

    def test_tracks_are_whole_bars_of_the_right_length(self):
        for slot, module in TRACKS.items():
            song = module.build()
            seconds = song.length / dsp.SR
            self.assertTrue(60 <= seconds <= 120, "bgm%d lasts %.1f s" % (slot, seconds))
            self.assertEqual(song.length % (STEPS_PER_BAR * song.step), 0)


class EffectTest(unittest.TestCase):
    def test_effects_are_in_range_and_one_shots_start_and_end_silent(self):
        for slot, maker in effects.EFFECTS.items():
            x = maker()
            self.assertTrue(np.all(np.isfinite(x)), "se%d" % slot)
            self.assertLess(np.abs(x).max(), dsp.db(-0.9), "se%d peaks too high" % slot)
            self.assertGreater(np.abs(x).max(), dsp.db(-12), "se%d is too quiet" % slot)
            if slot != 5:
                self.assertLess(np.abs(x[0]).max(), 1e-3, "se%d starts with a click" % slot)
                self.assertLess(np.abs(x[-1]).max(), 1e-3, "se%d ends with a click" % slot)


class DeterminismTest(unittest.TestCase):
    def test_same_input_gives_same_bytes(self):
        self.assertEqual(wavio.to_pcm16(effects.EFFECTS[3]()), wavio.to_pcm16(effects.EFFECTS[3]()))
        self.assertTrue(np.array_equal(small_song().render(), small_song().render()))

    def test_ogg_encoding_is_repeatable(self):
        x = small_song().render()
        out = []
        for i in range(2):
            path = "/tmp/vantrel_audio_test_%d_%d.ogg" % (os.getpid(), i)
            wavio.write_ogg(path, x, serial=1234, title="test")
            with open(path, "rb") as f:
                out.append(f.read())
            os.remove(path)
        self.assertEqual(out[0], out[1])


class NotationTest(unittest.TestCase):
    def test_notes_and_chords(self):
        self.assertEqual(theory.note("A4"), 69)
        self.assertEqual(theory.note("Bb3"), 58)
        self.assertEqual(theory.Chord("F#m7").pitch_classes, [6, 9, 1, 4])
        self.assertEqual(theory.Chord("A/C#").bass, 1)
        self.assertEqual(theory.Scale("C", "major").shift(64, -2), 60)   # E -> C

    def test_mistakes_in_written_music_are_reported(self):
        cases = [
            (lambda: theory.parse_melody("A4:4 C5:4 | E5:8 |"), "bar line"),
            (lambda: theory.parse_melody("A4:4 C5:4"), "whole number of bars"),
            (lambda: theory.parse_melody("H4:4"), "bad melody token"),
            (lambda: theory.Chord("Cmaj13"), "unknown chord quality"),
            (lambda: Hits("X...X..."), "whole number of bars"),
        ]
        for make, message in cases:
            with self.assertRaisesRegex(ValueError, message):
                make()

    def test_harmony_voice_lands_on_chord_tones(self):
        song = Song("t", "A", "minor", bpm=120, seed=1)
        section = Section("a", 1, "F", lead=Melody("E5:4 G5:4 B5:4 D6:4 |", harmony=-2))
        ctx = Context(1, section.chords, song.scale, {})
        events = section.parts["lead"].events(ctx)
        harmony = [e.midi for e in events[1::2]]
        self.assertTrue(all(m % 12 in (5, 9, 0) for m in harmony), harmony)


class EncoderTest(unittest.TestCase):
    def test_decoded_length_matches_the_loop(self):
        x = small_song().render()
        path = "/tmp/vantrel_audio_len_%d.ogg" % os.getpid()
        wavio.write_ogg(path, x, serial=99, title="test")
        try:
            raw = subprocess.run(["oggdec", "--quiet", "--raw", "--output", "-", path],
                                 stdout=subprocess.PIPE, check=True).stdout
        finally:
            os.remove(path)
        self.assertEqual(len(raw) // 4, len(x))


if __name__ == "__main__":
    unittest.main()
