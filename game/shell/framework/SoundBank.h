// All music and sound effects of the game, loaded once at start-up into numbered slots.
#pragma once

#include <SDL_mixer.h>

namespace irr {
class IrrlichtDevice;
}

struct SoundBank {
    static constexpr int kSlots = 32;

    Mix_Music* music[kSlots] = {};
    Mix_Chunk* effects[kSlots] = {};
    // The file images the music streams from; each lives as long as its music.
    void* musicImages[kSlots] = {};
};

// Slot numbers of the sounds the screens play.
namespace sound {
constexpr int kRaceMusic0 = 0;
constexpr int kMenuMusic = 16;
constexpr int kTitleMusic = 17;
constexpr int kEndingMusic = 18;

constexpr int kHighlight = 0;
constexpr int kConfirm = 1;
constexpr int kRefuse = 2;
constexpr int kSpark = 3;
constexpr int kIgnition = 4;
constexpr int kEngineLoop = 5;
constexpr int kCutOff = 6;
constexpr int kLapBell = 7;
constexpr int kModeSwitch = 8;

// Plays effect `slot` once on `channel` (-1: the first free channel). An empty slot plays nothing.
void playEffect(const SoundBank* bank, int slot, int channel);
}  // namespace sound

// Fills every slot from "data/bgm/bgm%d.ogg" and "data/se/se%d.wav" through the engine's
// file system (archive first, then disk). Missing or rejected files leave their slot empty.
bool loadSoundBank(irr::IrrlichtDevice* device, SoundBank& bank);

// Frees every loaded music and effect (after the mixer is closed).
void freeSoundBank(SoundBank& bank);
