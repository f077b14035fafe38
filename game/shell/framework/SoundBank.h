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

// Mixer channels of the race's engine sounds (main engine ignition and loop, brake ignition and
// loop) and of the attitude jets' hiss, and their share of full volume (0 to 128).
constexpr int kFirstEngineChannel = 3, kLastEngineChannel = 6, kJetChannel = 7;
constexpr int kEngineChannelVolume = 48, kJetChannelVolume = 64;

// The settings' volumes (0 to 128) on every effect and on the music, and the engine and jet
// channels' shares.
void setVolumes(const SoundBank& bank, int effectVolume, int musicVolume);
}  // namespace sound

// Fills every slot from "data/bgm/bgm%d.ogg" and "data/se/se%d.wav" through the engine's
// file system (archive first, then disk). Missing or rejected files leave their slot empty.
bool loadSoundBank(irr::IrrlichtDevice* device, SoundBank& bank);

// Frees every loaded music and effect (after the mixer is closed).
void freeSoundBank(SoundBank& bank);
