// A sound bank on a real mixer for tests: SDL's dummy audio driver, and long silent effects in
// chosen slots, so that a test can see which channels a screen starts, pauses and stops.
#pragma once

#include "shell/framework/SoundBank.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <initializer_list>
#include <vector>

class MixerBank {
public:
    MixerBank() {
        open = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 1024) == 0;
    }
    ~MixerBank() {
        if (open) {
            Mix_HaltChannel(-1);
            Mix_CloseAudio();
        }
        for (int slot = 0; slot < SoundBank::kSlots; ++slot) {
            if (bank.effects[slot]) Mix_FreeChunk(bank.effects[slot]);
        }
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    MixerBank(const MixerBank&) = delete;
    MixerBank& operator=(const MixerBank&) = delete;

    // Silent effects of `seconds` in each slot: long enough to still play when the test looks.
    void fill(std::initializer_list<int> slots, int seconds = 30) {
        for (int slot : slots) {
            samples[slot].assign(static_cast<size_t>(44100) * 4 * seconds, 0);
            bank.effects[slot] = Mix_QuickLoad_RAW(samples[slot].data(), static_cast<Uint32>(samples[slot].size()));
        }
    }

    bool open = false;  // false where no audio driver could start (SDL_AUDIODRIVER=dummy is set by the tests)
    SoundBank bank;

private:
    std::vector<Uint8> samples[SoundBank::kSlots];
};
