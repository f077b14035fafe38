"""The music: one module per slot, each with a build() that returns its Song."""
from . import bgm0, bgm1, bgm2, bgm3, bgm5, bgm16, bgm17, bgm18

# slot -> module; make_audio writes data/bgm/bgm<slot>.ogg for each
TRACKS = {
    0: bgm0,     # race: courses 0, 4, 8 (and the start-up slot)
    1: bgm1,     # race: courses 1, 5, 9
    2: bgm2,     # race: courses 2, 6, 10
    3: bgm3,     # race: courses 3, 7, 11
    5: bgm5,     # race: course 12
    16: bgm16,   # menus
    17: bgm17,   # title menu
    18: bgm18,   # ending
}
