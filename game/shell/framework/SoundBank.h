// All music and sound effects of the game, loaded once at start-up into numbered slots.
#pragma once

#include <SDL_mixer.h>

#include <cstdint>

namespace irr {
class IrrlichtDevice;
}

struct SoundBank {
    static constexpr int kSlots = 32;

    Mix_Music* music[kSlots] = {};
    Mix_Chunk* effects[kSlots] = {};
    // The file images the music streams from; each lives as long as its music.
    void* musicImages[kSlots] = {};
    // When (SDL ticks) and on which channel each effect last began through sound::playOnce.
    // Mutable: it is bookkeeping of the plays, which leave the sounds themselves as they are.
    mutable uint32_t effectStarted[kSlots] = {};
    mutable int effectChannel[kSlots] = {};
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

// Plays effect `slot` on `channel` with `loops` repeats (-1: for ever), the channel at its full
// volume. The channel it plays on, or 0 when nothing plays (an empty slot, no mixer).
int playOnChannel(const SoundBank* bank, int slot, int channel, int loops);

// Two channels that play the same sound from the same moment sound as that sound at twice its
// amplitude, and at a loud setting the mix clips.
//
// Plays effect `slot` once on `channel` at full channel volume, unless the same effect began on
// another channel less than kStackMs ago and still plays there: then that one is the sound, and
// its channel is returned. Otherwise the channel it plays on, or 0 when nothing plays.
constexpr uint32_t kStackMs = 50;
int playOnce(const SoundBank* bank, int slot, int channel);
// For two channels that play the same loop: while `stacked` (started together, in phase) each
// plays at half volume, so the two are as loud as the loop once; otherwise both at full volume.
void stackChannels(int first, int second, bool stacked);

// The settings' volumes (0 to 128) on every effect and on the music.
void setVolumes(const SoundBank& bank, int effectVolume, int musicVolume);
}  // namespace sound

// Fills every slot from "data/bgm/bgm%d.ogg" and "data/se/se%d.wav" through the engine's
// file system (archive first, then disk). Missing or rejected files leave their slot empty.
bool loadSoundBank(irr::IrrlichtDevice* device, SoundBank& bank);

// Frees every loaded music and effect (after the mixer is closed).
void freeSoundBank(SoundBank& bank);
