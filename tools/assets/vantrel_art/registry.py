"""The list of generators and the output folder they write into.

A generator is a function that takes an Output and writes a fixed, declared list of game files.
Declaring the files up front lets --list print them, and lets the run fail loudly when a
generator writes a file it did not declare or forgets one it did.
"""
import os
import tempfile
import zlib

import numpy as np


_UMASK = os.umask(0)
os.umask(_UMASK)


class AssetError(Exception):
    """A generator cannot produce its files (missing font, broken size constraint, ...)."""


class Generator:
    def __init__(self, name, outputs, func):
        self.name = name
        self.outputs = list(outputs)
        self.func = func


_GENERATORS = []


def generator(name, outputs):
    """Decorator: registers func(out) as generator `name` writing the game paths `outputs`."""
    def register(func):
        if any(g.name == name for g in _GENERATORS):
            raise AssetError("generator %s registered twice" % name)
        _GENERATORS.append(Generator(name, outputs, func))
        return func
    return register


def generators():
    return list(_GENERATORS)


def select(names):
    if not names:
        return generators()
    known = {g.name: g for g in _GENERATORS}
    unknown = [n for n in names if n not in known]
    if unknown:
        raise AssetError("unknown generator(s): %s (see --list)" % ", ".join(unknown))
    return [g for g in _GENERATORS if g.name in names]


def rng(name):
    """A random generator seeded from a stable name, so every picture has its own fixed stream."""
    return np.random.default_rng(zlib.crc32(name.encode("utf-8")))


class Output:
    """Writes the files of one generator under the output root, by game path."""

    def __init__(self, root, declared):
        self.root = root
        self.declared = set(declared)
        self.written = set()

    def _write(self, rel, writer):
        if rel not in self.declared:
            raise AssetError("%s is not among the declared outputs" % rel)
        final = os.path.join(self.root, rel)
        folder = os.path.dirname(final)
        os.makedirs(folder, exist_ok=True)
        # Write beside the target and rename, so an interrupted run never leaves half a file.
        fd, tmp = tempfile.mkstemp(prefix=".tmp-", dir=folder)
        try:
            with os.fdopen(fd, "wb") as f:
                writer(f)
            os.chmod(tmp, 0o666 & ~_UMASK)  # mkstemp makes the file private
            os.replace(tmp, final)
        except BaseException:
            if os.path.exists(tmp):
                os.unlink(tmp)
            raise
        self.written.add(rel)

    def save_png(self, rel, image):
        """Saves a PIL image as PNG (fixed settings, no time stamp: byte-identical every run)."""
        self._write(rel, lambda f: image.save(f, format="PNG", compress_level=6))

    def save_bmp(self, rel, image):
        if image.mode != "RGB":
            raise AssetError("%s: a BMP must be RGB, not %s" % (rel, image.mode))
        self._write(rel, lambda f: image.save(f, format="BMP"))

    def save_text(self, rel, text):
        self._write(rel, lambda f: f.write(text.encode("utf-8")))


def run(gen, root):
    out = Output(root, gen.outputs)
    gen.func(out)
    missing = sorted(set(gen.outputs) - out.written)
    if missing:
        raise AssetError("generator %s did not write: %s" % (gen.name, ", ".join(missing)))
