"""Vantrel's audio generator: a small synthesiser, sequencer and mixer (dsp, voices,
patterns, song), the music (tracks/) and the sound effects (effects)."""
