"""The game's shader programs: GLSL sources kept as text in tools/assets/shaders, copied to
data/shader so that they go into the archive. How the game loads them: shaders/README.md."""
import os
import re

from .registry import AssetError, generator

SOURCE_DIR = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "shaders"))

# Base names as the game asks for them; each is a vertex and a fragment program.
PROGRAMS = ["sd_simpleBlur", "sd_motionBlur", "sd_pixCopy"]
STAGES = ["vert", "frag"]

OUTPUTS = ["data/shader/%s.%s" % (name, stage) for name in PROGRAMS for stage in STAGES]


def read_source(name, stage):
    path = os.path.join(SOURCE_DIR, "%s.%s" % (name, stage))
    try:
        with open(path, encoding="utf-8") as f:
            text = f.read()
    except OSError as err:
        raise AssetError("cannot read shader source %s: %s" % (path, err))
    # A program without main() compiles to nothing; catch it here rather than as a black gauge.
    if not re.search(r"\bvoid\s+main\s*\(\s*\)", text):
        raise AssetError("%s has no main()" % path)
    writes = "gl_Position" if stage == "vert" else "gl_FragColor"
    if writes not in text:
        raise AssetError("%s never writes %s" % (path, writes))
    return text


@generator("shaders", OUTPUTS)
def make_shaders(out):
    for name in PROGRAMS:
        for stage in STAGES:
            out.save_text("data/shader/%s.%s" % (name, stage), read_source(name, stage))
