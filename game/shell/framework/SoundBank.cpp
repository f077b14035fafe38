// Loading and freeing the sound bank; music is streamed by SDL_mixer from in-memory file images.
#include "shell/framework/SoundBank.h"

#include <SDL.h>
#include <irrlicht.h>

#include <cstdio>
#include <cstdlib>

using namespace irr;

namespace {

// Reads a whole file through the engine's file system into a malloc'ed buffer.
void* readWhole(io::IFileSystem* fs, const char* path, int& size) {
    // The caller owns the returned buffer and must release it with std::free. A missing file, an
    // empty one and a short read all give null, and `size` may have been written even then.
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
    // The slots are overwritten without freeing what they held, so a filled bank must go through
    // freeSoundBank() first. Each slot fails on its own, and the result is true however many stay
    // empty.
    io::IFileSystem* fs = device->getFileSystem();
    char path[64];
    for (int i = 0; i < SoundBank::kSlots; ++i) {
        bank.music[i] = nullptr;
        bank.musicImages[i] = nullptr;
        std::snprintf(path, sizeof path, "data/bgm/bgm%d.ogg", i);
        int size = 0;
        void* image = readWhole(fs, path, size);
        if (!image) continue;
        // The 1 makes the mixer close the memory stream, but not free the buffer behind it. Music
        // is decoded while it plays, so the image is kept in the bank.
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
        // The music goes before the image it reads from. Clearing both pointers lets a second call
        // find nothing to free.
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
    // The slot isn't range checked: it must lie between 0 and kSlots - 1.
    Mix_Chunk* chunk = bank->effects[slot];
    if (chunk) Mix_PlayChannelTimed(channel, chunk, 0, -1);
}

int playOnChannel(const SoundBank* bank, int slot, int channel, int loops) {
    if (!bank || !bank->effects[slot]) return 0;
    const int played = Mix_PlayChannelTimed(channel, bank->effects[slot], loops, -1);
    // Failure becomes 0, the same value as channel 0, so callers that need to tell them apart must
    // use channels from 1 up.
    if (played < 0) return 0;
    // Channel volume outlasts a sound, so a channel halved by stackChannels() has to be raised
    // again.
    Mix_Volume(played, MIX_MAX_VOLUME);
    return played;
}

int playOnce(const SoundBank* bank, int slot, int channel) {
    if (!bank || !bank->effects[slot]) return 0;
    const uint32_t now = SDL_GetTicks();
    const int earlier = bank->effectChannel[slot];
    // An effect begun at 1000 and asked for on another channel at 1030 is reused; at 1050 it plays
    // anew. The unsigned difference stays right when the tick count wraps. The chunk is compared
    // because another effect may have taken the channel since.
    if (earlier > 0 && earlier != channel && now - bank->effectStarted[slot] < kStackMs &&
        Mix_Playing(earlier) != 0 && Mix_GetChunk(earlier) == bank->effects[slot])
        return earlier;
    const int played = playOnChannel(bank, slot, channel, 0);
    // Only a play that began is recorded, so a failed one leaves the earlier entry in place.
    if (played > 0) {
        bank->effectStarted[slot] = now;
        bank->effectChannel[slot] = played;
    }
    return played;
}

void stackChannels(int first, int second, bool stacked) {
    if (Mix_QuerySpec(nullptr, nullptr, nullptr) == 0) return;  // no mixer, no channels
    // Two loops in phase add up, so 64 each gives the level of one at 128.
    const int volume = stacked ? MIX_MAX_VOLUME / 2 : MIX_MAX_VOLUME;
    Mix_Volume(first, volume);
    Mix_Volume(second, volume);
}

void setVolumes(const SoundBank& bank, int effectVolume, int musicVolume) {
    for (Mix_Chunk* effect : bank.effects) {
        // This is the chunk's own volume, which the mixer multiplies with the channel's, so the
        // full channel volume set in playOnChannel() doesn't undo the setting.
        if (effect) Mix_VolumeChunk(effect, effectVolume);
    }
    Mix_VolumeMusic(musicVolume);
}

}  // namespace sound
