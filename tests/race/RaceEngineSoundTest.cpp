// The race's engine sounds on a real mixer: which channels a change of the engines starts, pauses
// and resumes, and at what volume, so that identical sounds started together never stack into
// clipping while every sound plays at the settings' volume.
#include "craft/CraftFlames.h"
#include "craft/ShuttleShipMine.h"
#include "race/RaceControls.h"
#include "shell/archive/KvxArchiveLoader.h"
#include "shell/framework/SoundBank.h"
#include "support/MixerBank.h"
#include "support/NullDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

using namespace irr;

namespace {

constexpr int kMainStart = 3, kMainLoop = 4, kBrakeStart = 5, kBrakeLoop = 6;
constexpr int kHalf = MIX_MAX_VOLUME / 2;

void engines(ShuttleShip& craft, const SoundBank& bank, int thrust, int brake, int steer) {
    craft.thrustKey = thrust;
    craft.brakeKey = brake;
    craft.steerThrust = craft.steerBrake = steer;
    controls::updateEngineSounds(craft, &bank);
}

bool heard(int channel) { return Mix_Playing(channel) == 1 && Mix_Paused(channel) == 0; }

// A drive mode 1 steering press fires both engines at once: their identical start sounds play
// once, their loops started together play at half volume each, and as soon as the loops run
// apart (one paused or resumed alone) both are back at full volume.
TEST(RaceEngineSounds, IdenticalSoundsStartedTogetherPlayOnceOrAtHalfVolumeEach) {
    MixerBank mixer;
    if (!mixer.open) GTEST_SKIP() << "no audio driver";
    mixer.fill({sound::kIgnition, sound::kEngineLoop, sound::kCutOff});
    const SoundBank& bank = mixer.bank;
    ShuttleShipMine craft;

    engines(craft, bank, 0, 0, 1);  // steering press, drive mode 1
    EXPECT_EQ(Mix_GetChunk(kMainStart), bank.effects[sound::kIgnition]);
    EXPECT_TRUE(heard(kMainStart));
    EXPECT_FALSE(heard(kBrakeStart)) << "the second ignition is not started";
    EXPECT_TRUE(heard(kMainLoop) && heard(kBrakeLoop));
    EXPECT_EQ(Mix_Volume(kMainLoop, -1), kHalf);
    EXPECT_EQ(Mix_Volume(kBrakeLoop, -1), kHalf);
    EXPECT_EQ(Mix_Volume(kMainStart, -1), MIX_MAX_VOLUME);

    engines(craft, bank, 0, 0, 0);  // released: both cut off together
    EXPECT_EQ(Mix_GetChunk(kMainStart), bank.effects[sound::kCutOff]);
    EXPECT_FALSE(heard(kBrakeStart)) << "the second cut-off is not started";
    EXPECT_EQ(Mix_Paused(kMainLoop), 1);
    EXPECT_EQ(Mix_Paused(kBrakeLoop), 1);

    engines(craft, bank, 0, 0, 1);  // pressed again: resumed together, still in phase
    EXPECT_TRUE(heard(kMainLoop) && heard(kBrakeLoop));
    EXPECT_EQ(Mix_Volume(kMainLoop, -1), kHalf);

    engines(craft, bank, 1, 0, 1);  // the main engine key held as well: nothing changes
    EXPECT_EQ(Mix_Volume(kMainLoop, -1), kHalf);
    engines(craft, bank, 1, 0, 0);  // steering released: only the brake stops
    EXPECT_EQ(Mix_Paused(kBrakeLoop), 1);
    EXPECT_TRUE(heard(kMainLoop));
    EXPECT_EQ(Mix_Volume(kMainLoop, -1), MIX_MAX_VOLUME) << "one loop alone plays at full volume";
    EXPECT_EQ(Mix_GetChunk(kBrakeStart), bank.effects[sound::kCutOff]) << "different sounds both play";

    engines(craft, bank, 1, 0, 1);  // the brake resumes alone: out of phase with the main loop
    EXPECT_TRUE(heard(kMainLoop) && heard(kBrakeLoop));
    EXPECT_EQ(Mix_Volume(kMainLoop, -1), MIX_MAX_VOLUME);
    EXPECT_EQ(Mix_Volume(kBrakeLoop, -1), MIX_MAX_VOLUME);
    engines(craft, bank, 0, 0, 0);  // both paused together, but they were apart
    engines(craft, bank, 0, 0, 1);
    EXPECT_EQ(Mix_Volume(kMainLoop, -1), MIX_MAX_VOLUME) << "resumed together, yet not in phase";

    // The main engine's own key: its sounds alone, at full volume.
    ShuttleShipMine single;
    Mix_HaltChannel(-1);
    engines(single, bank, 1, 0, 0);
    EXPECT_TRUE(heard(kMainStart) && heard(kMainLoop));
    EXPECT_FALSE(heard(kBrakeLoop));
    EXPECT_EQ(Mix_Volume(kMainLoop, -1), MIX_MAX_VOLUME);
}

// The shipped sounds at the loudest settings, measured in the mix the mixer hands to the device.
class ShippedEngineSounds : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(VANTREL_GAME_DIR "/data2/resource.kvx")) GTEST_SKIP() << "built without game data";
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();  // the tests run with the dummy driver
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 4096), 0) << Mix_GetError();
        device = createNullDevice(&log);
        saved = device->getFileSystem()->getWorkingDirectory();
        ASSERT_TRUE(device->getFileSystem()->changeWorkingDirectoryTo(VANTREL_GAME_DIR));
        ASSERT_TRUE(KvxArchiveLoader::mount(device, "data2/resource.kvx"));
        ASSERT_TRUE(loadSoundBank(device, bank));
        sound::setVolumes(bank, MIX_MAX_VOLUME, MIX_MAX_VOLUME);
    }
    void TearDown() override {
        if (!device) return;
        Mix_SetPostMix(nullptr, nullptr);
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        freeSoundBank(bank);
        device->getFileSystem()->changeWorkingDirectoryTo(saved);
        device->drop();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // The largest sample of an effect as loaded (already in the mixer's format).
    int peakOf(int slot) const {
        const Mix_Chunk* chunk = bank.effects[slot];
        const Sint16* samples = reinterpret_cast<const Sint16*>(chunk->abuf);
        int peak = 0;
        for (Uint32 i = 0; i < chunk->alen / 2; ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
        return peak;
    }
    // Runs `start` under the mixer's lock, so that everything it starts begins on the same sample
    // (as the sounds of one tick do), and listens for `ms`.
    template <class Start>
    void listen(Start start, Uint32 ms) {
        mixPeak = clipped = 0;
        Mix_SetPostMix(measure, nullptr);
        SDL_LockAudio();
        start();
        SDL_UnlockAudio();
        SDL_Delay(ms);
        Mix_SetPostMix(nullptr, nullptr);
        Mix_HaltChannel(-1);
    }
    static void measure(void*, Uint8* stream, int length) {
        const Sint16* samples = reinterpret_cast<const Sint16*>(stream);
        for (int i = 0; i < length / 2; ++i) {
            const int v = std::abs(static_cast<int>(samples[i]));
            mixPeak = std::max(mixPeak, v);
            if (v >= 32767) ++clipped;
        }
    }

    CapturedLog log;
    IrrlichtDevice* device = nullptr;
    io::path saved;
    SoundBank bank;
    static int mixPeak, clipped;
};
int ShippedEngineSounds::mixPeak = 0;
int ShippedEngineSounds::clipped = 0;

TEST_F(ShippedEngineSounds, OneEngineAndTheJetsPlayAtTheSettingsVolume) {
    ShuttleShipMine craft;
    // The main engine on its key: its ignition is the loudest of its sounds.
    listen([&] { engines(craft, bank, 1, 0, 0); }, 1200);
    EXPECT_GE(mixPeak, peakOf(sound::kIgnition) * 95 / 100) << "the ignition at the full setting";
    // The attitude jets' hiss alone, on its own channel.
    listen([&] { sound::playOnce(&bank, sound::kCutOff, CraftFlames::kJetChannel); }, 800);
    EXPECT_GE(mixPeak, peakOf(sound::kCutOff) * 95 / 100) << "the jet hiss at the full setting";
}

// A steering press in drive mode 1 starts both engines and the jets' hiss on one tick, and its
// release cuts both engines off on the tick the jets hiss again.
TEST_F(ShippedEngineSounds, ASteeringPressInDriveModeOneIsNoLouderThanOneEngine) {
    const auto hiss = [&] { sound::playOnce(&bank, sound::kCutOff, CraftFlames::kJetChannel); };
    ShuttleShipMine single, steered;
    listen([&] { engines(single, bank, 1, 0, 0); }, 1400);
    const int onePeak = mixPeak, oneClipped = clipped;
    listen(
        [&] {
            engines(steered, bank, 0, 0, 1);
            hiss();
        },
        1400);
    EXPECT_LE(mixPeak, onePeak) << "the press";
    EXPECT_LE(clipped, oneClipped) << "the press";
    listen(
        [&] {
            engines(steered, bank, 0, 0, 0);
            hiss();
        },
        800);
    EXPECT_EQ(clipped, 0) << "the release";
}

}  // namespace
