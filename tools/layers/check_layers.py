#!/usr/bin/env python3
"""Refuses an include that crosses the game's layers the wrong way.

The game's folders are layers: each may include its own headers and those of the layers listed
for it below, nothing else, so that the arrows between them run one way (the scene framework
knows no screen, the career data knows no engine, the course knows no craft). The build runs this
over game/ before it compiles the game, so a wrong include fails the build with the file, the line
and the rule it breaks.

    check_layers.py ROOT [STAMP]

ROOT is the source tree (game/ and common/ under it); STAMP is touched when every include is
allowed.
"""
import os
import re
import sys

# Layer folders under game/ (the deepest that holds a file is its layer), and what each may
# include besides itself: other layers, "common" (the settings code), or single headers.
LAYERS = {
    "platform": [],
    "race/layouts": [],
    "effects": [],
    "career/data": ["race/layouts", "shell/framework/SceneIds.h"],
    "shell/framework": ["platform", "common"],
    "shell/archive": ["platform"],
    "race/course": ["career/data", "race/layouts"],
    "craft": ["race/course", "race/layouts", "career/data", "shell/framework"],
    "frontend": ["shell/framework", "career/data"],
    "career": ["shell/framework", "frontend", "career/data", "race/layouts"],
    "race": ["shell/framework", "race/course", "race/layouts", "craft", "effects", "career/data", "platform",
             "common"],
    "tutorial": ["race", "shell/framework", "race/course", "race/layouts", "craft", "effects", "career/data",
                 "platform", "common"],
    "shell": ["shell/framework", "shell/archive", "frontend", "career", "career/data", "race", "race/course",
              "race/layouts", "craft", "effects", "tutorial", "platform", "common"],
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def layer_of(relative):
    """The layer of a path relative to game/ (the deepest layer folder holding it), or None."""
    folder = os.path.dirname(relative)
    best = None
    for layer in LAYERS:
        if folder == layer or folder.startswith(layer + "/"):
            if best is None or len(layer) > len(best):
                best = layer
    return best


def resolve(root, including, name):
    """Where an include is found, as the compiler looks: beside the file, then game/, common/
    and game/platform/. Returns (kind, path relative to game/ or common/), or None."""
    candidates = [
        ("game", os.path.relpath(os.path.join(os.path.dirname(including), name), os.path.join(root, "game"))),
        ("game", name),
        ("common", name),
        ("game", os.path.join("platform", name)),
    ]
    for kind, relative in candidates:
        if relative.startswith(".."):
            continue
        if os.path.isfile(os.path.join(root, kind, relative)):
            return kind, os.path.normpath(relative)
    return None


def allowed(source_layer, kind, target):
    if kind == "common":
        return "common" in LAYERS[source_layer]
    target_layer = layer_of(target)
    if target_layer == source_layer:
        return True
    rules = LAYERS[source_layer]
    return target_layer in rules or target in rules


def check(root):
    faults = []
    game = os.path.join(root, "game")
    for folder, _, files in os.walk(game):
        for file in sorted(files):
            if not file.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, file)
            relative = os.path.relpath(path, game)
            source_layer = layer_of(relative)
            if source_layer is None:
                faults.append(f"game/{relative}: in no layer folder")
                continue
            with open(path, encoding="utf-8") as text:
                for number, line in enumerate(text, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    found = resolve(root, path, match.group(1))
                    if found is None:
                        continue  # a system or missing header: the compiler says so
                    kind, target = found
                    if not allowed(source_layer, kind, target):
                        where = target if kind == "game" else f"common/{target}"
                        faults.append(f"game/{relative}:{number}: the {source_layer} layer may not include "
                                      f"{where} (it may use: {', '.join(LAYERS[source_layer]) or 'nothing else'})")
    return faults


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    faults = check(sys.argv[1])
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        return 1
    if len(sys.argv) > 2:
        with open(sys.argv[2], "w", encoding="utf-8"):
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
