// Loading and freeing the sound bank; music is streamed by SDL_mixer from in-memory file images.
#include "shell/framework/SoundBank.h"

#include <irrlicht.h>

#include <cstdio>
#include <cstdlib>

using namespace irr;

namespace {

// Reads a whole file through the engine's file system into a malloc'ed buffer.
void* readWhole(io::IFileSystem* fs, const char* path, int& size) {
    io::IReadFile* file = fs->createAndOpenFile(path);
    if (!file) return nullptr;
    size = static_cast<int>(file->getSize());
    void* buffer = size > 0 ? std::malloc(static_cast<size_t>(size)) : nullptr;
    if (buffer && file->read(buffer, static_cast<u32>(size)) != size) {
        std::free(buffer);
        buffer = nullptr;
    }
    file->drop();
    return buffer;
}

}  // namespace

bool loadSoundBank(IrrlichtDevice* device, SoundBank& bank) {
    io::IFileSystem* fs = device->getFileSystem();
    char path[64];
    for (int i = 0; i < SoundBank::kSlots; ++i) {
        bank.music[i] = nullptr;
        bank.musicImages[i] = nullptr;
        std::snprintf(path, sizeof path, "data/bgm/bgm%d.ogg", i);
        int size = 0;
        void* image = readWhole(fs, path, size);
        if (!image) continue;
        bank.music[i] = Mix_LoadMUS_RW(SDL_RWFromMem(image, size), 1);
        if (bank.music[i]) {
            bank.musicImages[i] = image;
        } else {
            std::free(image);
        }
    }
    for (int i = 0; i < SoundBank::kSlots; ++i) {
        bank.effects[i] = nullptr;
        std::snprintf(path, sizeof path, "data/se/se%d.wav", i);
        int size = 0;
        void* image = readWhole(fs, path, size);
        if (!image) continue;
        bank.effects[i] = Mix_LoadWAV_RW(SDL_RWFromMem(image, size), 1);
        std::free(image);  // the chunk holds its own decoded copy
    }
    return true;
}

void freeSoundBank(SoundBank& bank) {
    for (int i = 0; i < SoundBank::kSlots; ++i) {
        if (bank.music[i]) Mix_FreeMusic(bank.music[i]);
        bank.music[i] = nullptr;
        std::free(bank.musicImages[i]);
        bank.musicImages[i] = nullptr;
    }
    for (int i = 0; i < SoundBank::kSlots; ++i) {
        if (bank.effects[i]) Mix_FreeChunk(bank.effects[i]);
        bank.effects[i] = nullptr;
    }
}

namespace sound {

void playEffect(const SoundBank* bank, int slot, int channel) {
    if (!bank) return;
    Mix_Chunk* chunk = bank->effects[slot];
    if (chunk) Mix_PlayChannelTimed(channel, chunk, 0, -1);
}

void setVolumes(const SoundBank& bank, int effectVolume, int musicVolume) {
    for (Mix_Chunk* effect : bank.effects) {
        if (effect) Mix_VolumeChunk(effect, effectVolume);
    }
    Mix_VolumeMusic(musicVolume);
    if (Mix_QuerySpec(nullptr, nullptr, nullptr) == 0) return;  // no mixer, no channels
    // A steering press in drive mode 1 starts both engines' ignitions and loops and a jet's hiss
    // on one tick: identical sounds in phase on four channels plus one. Those channels play at a
    // share of full volume, so that the whole stack stays below full scale.
    for (int channel = kFirstEngineChannel; channel <= kLastEngineChannel; ++channel)
        Mix_Volume(channel, kEngineChannelVolume);
    Mix_Volume(kJetChannel, kJetChannelVolume);
}

}  // namespace sound
