// The sound bank: every slot is tried, the shipped files fill exactly the slots the game plays,
// missing or rejected files leave their slots empty, and the settings' volumes are the ones heard.
#include "kvxpack/KvxWriter.h"
#include "shell/archive/KvxArchiveLoader.h"
#include "shell/framework/SoundBank.h"
#include "support/NullDevice.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>

using namespace irr;

namespace {

class SoundBankTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();  // the tests run with the dummy driver
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 4096), 0) << Mix_GetError();
        device = createNullDevice(&log);
    }
    void TearDown() override {
        device->drop();
        Mix_CloseAudio();
        SDL_Quit();
    }
    // The shipped sound bank, loaded from the game folder's archive as the game loads it; false
    // when it cannot be. restoreWorkingDirectory() goes back to where the test started.
    bool loadShippedBank(SoundBank& bank) {
        savedDirectory = device->getFileSystem()->getWorkingDirectory();
        return device->getFileSystem()->changeWorkingDirectoryTo(VANTREL_GAME_DIR) &&
               KvxArchiveLoader::mount(device, "data2/resource.kvx") && loadSoundBank(device, bank);
    }
    void restoreWorkingDirectory() { device->getFileSystem()->changeWorkingDirectoryTo(savedDirectory); }

    CapturedLog log;
    IrrlichtDevice* device = nullptr;
    io::path savedDirectory;
};

TEST_F(SoundBankTest, ShippedFilesFillThePlayedSlots) {
    if (!std::filesystem::exists(VANTREL_GAME_DIR "/data2/resource.kvx")) GTEST_SKIP() << "built without game data";
    SoundBank bank;
    ASSERT_TRUE(loadShippedBank(bank));
    const std::set<int> music = {0, 1, 2, 3, 5, 16, 17, 18};
    for (int i = 0; i < SoundBank::kSlots; ++i) {
        EXPECT_EQ(bank.music[i] != nullptr, music.count(i) == 1) << "music " << i;
        EXPECT_EQ(bank.effects[i] != nullptr, i <= 8) << "effect " << i;
    }
    freeSoundBank(bank);
    for (int i = 0; i < SoundBank::kSlots; ++i) EXPECT_EQ(bank.music[i], nullptr);
    restoreWorkingDirectory();
}

TEST_F(SoundBankTest, MissingAndDamagedFilesLeaveEmptySlots) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(::testing::TempDir()) / "soundbank_test";
    fs::remove_all(dir);
    fs::create_directories(dir / "data2");
    // A damaged music file and a damaged effect in the archive; nothing else anywhere.
    kvx::RecordSpec music;
    music.name = "data/bgm/bgm3.ogg";
    music.data = {'O', 'g', 'g', 'S', 0, 1, 2};
    kvx::RecordSpec effect;
    effect.name = "data/se/se2.wav";
    effect.data = {'R', 'I', 'F', 'F', 9, 9};
    ASSERT_TRUE(kvx::writeFile((dir / "data2" / "resource.kvx").string(), kvx::encodeArchive({music, effect})));
    const io::path previous = device->getFileSystem()->getWorkingDirectory();
    ASSERT_TRUE(device->getFileSystem()->changeWorkingDirectoryTo(dir.string().c_str()));
    ASSERT_TRUE(KvxArchiveLoader::mount(device, "data2/resource.kvx"));

    SoundBank bank;
    EXPECT_TRUE(loadSoundBank(device, bank));
    for (int i = 0; i < SoundBank::kSlots; ++i) {
        EXPECT_EQ(bank.music[i], nullptr);
        EXPECT_EQ(bank.effects[i], nullptr);
    }
    sound::playEffect(&bank, sound::kRefuse, -1);  // an empty slot plays nothing
    freeSoundBank(bank);
    device->getFileSystem()->changeWorkingDirectoryTo(previous);
    fs::remove_all(dir);
}

TEST_F(SoundBankTest, EveryEffectPlaysAtTheSettingsVolumeOnEveryChannel) {
    if (!std::filesystem::exists(VANTREL_GAME_DIR "/data2/resource.kvx")) GTEST_SKIP() << "built without game data";
    SoundBank bank;
    ASSERT_TRUE(loadShippedBank(bank));
    sound::setVolumes(bank, 77, 50);
    for (int i = 0; i <= 8; ++i) EXPECT_EQ(Mix_VolumeChunk(bank.effects[i], -1), 77) << "effect " << i;
    EXPECT_EQ(Mix_VolumeMusic(-1), 50);
    // No channel takes a share of it: the engines' and the jets' included.
    for (int channel = 0; channel < 8; ++channel) EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME) << channel;
    freeSoundBank(bank);
    restoreWorkingDirectory();
}

}  // namespace
