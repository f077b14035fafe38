// The choice of the local folder: the game folder's local/ when it can be written, else the
// user's data folder, made and seeded with the shipped settings on first use.
#include "LocalFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const char kShipped[] = "[game info]\r\nrlvNum=32\r\n[game info end]";

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A game folder with its shipped settings, and a home and a data home beside it.
class LocalFolder : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(root);
        fs::create_directories(game / "local");
        fs::create_directories(home);
        writeText(game / "local" / "kvx.conf", kShipped);
    }
    void TearDown() override {
        chmod((game / "local").c_str(), 0755);  // so that a user other than root can remove it
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    // The install: local/ keeps its settings but may not be written, not even by root.
    void makeReadOnly() { ASSERT_EQ(chmod((game / "local").c_str(), 0555), 0); }

    fs::path root = fs::temp_directory_path() / ("vantrel_local_folder_" + std::to_string(getpid()));
    fs::path game = root / "game";
    fs::path home = root / "home";
    fs::path dataHome = root / "data";
};

TEST_F(LocalFolder, WritableGameFolderKeepsItsOwnLocalFolderAndTouchesNothingElse) {
    EXPECT_EQ(chooseLocalFolder(game.string(), dataHome.c_str(), home.c_str()), (game / "local/").string());
    EXPECT_FALSE(fs::exists(dataHome));
    EXPECT_TRUE(fs::is_empty(home));
    // The programs ask for the working directory's, and get the relative "local/" they always used.
    const fs::path startFolder = fs::current_path();
    fs::current_path(game);
    EXPECT_EQ(chooseLocalFolder("", dataHome.c_str(), home.c_str()), "local/");
    fs::current_path(startFolder);
}

TEST_F(LocalFolder, ReadOnlyGameFolderGetsAPrivateDataFolderSeededWithTheShippedSettings) {
    makeReadOnly();
    const fs::path expected = dataHome / "vantrel" / "local/";
    ASSERT_EQ(chooseLocalFolder(game.string(), dataHome.c_str(), home.c_str()), expected.string());
    EXPECT_EQ(readText(expected / "kvx.conf"), kShipped);
    EXPECT_EQ(fs::status(expected).permissions() & fs::perms::all, fs::perms::owner_all);
    // Only the settings: no copy left half-way, and the game folder as it was.
    EXPECT_EQ(std::distance(fs::directory_iterator(expected), fs::directory_iterator()), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(game / "local"), fs::directory_iterator()), 1);
}

TEST_F(LocalFolder, SettingsTheUserChangedSurviveTheNextStart) {
    makeReadOnly();
    const fs::path folder = chooseLocalFolder(game.string(), dataHome.c_str(), home.c_str());
    writeText(folder / "kvx.conf", "changed by the user");
    EXPECT_EQ(chooseLocalFolder(game.string(), dataHome.c_str(), home.c_str()), folder.string());
    EXPECT_EQ(readText(folder / "kvx.conf"), "changed by the user");
}

TEST_F(LocalFolder, WithoutAnAbsoluteDataHomeTheFolderIsUnderHome) {
    makeReadOnly();
    const fs::path expected = home / ".local" / "share" / "vantrel" / "local/";
    for (const char* unusable : {static_cast<const char*>(nullptr), "", "relative/data"}) {
        SCOPED_TRACE(unusable ? unusable : "(unset)");
        fs::remove_all(home / ".local");
        EXPECT_EQ(chooseLocalFolder(game.string(), unusable, home.c_str()), expected.string());
        EXPECT_EQ(readText(expected / "kvx.conf"), kShipped);
    }
    EXPECT_FALSE(fs::exists(game / "relative"));
}

TEST_F(LocalFolder, MissingShippedSettingsLeaveTheDataFolderWithoutSettings) {
    // Then reading the settings fails with the usual message, as in a game folder without them.
    ASSERT_EQ(unlink((game / "local" / "kvx.conf").c_str()), 0);
    makeReadOnly();
    const fs::path folder = chooseLocalFolder(game.string(), dataHome.c_str(), home.c_str());
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(LocalFolder, DataFolderThatCannotBeMadeIsStillTheChoice) {
    // A file where the data home should be: the path is returned, and opening files there fails.
    makeReadOnly();
    writeText(dataHome, "not a folder");
    EXPECT_EQ(chooseLocalFolder(game.string(), dataHome.c_str(), home.c_str()),
              (dataHome / "vantrel" / "local/").string());
    EXPECT_EQ(readText(dataHome), "not a folder");
}

}  // namespace
