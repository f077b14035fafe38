// Saving the settings file: replaced whole or not at all, through a link to its target, never
// over something that is not a file, and with the player's own lines kept.
#include "KVXConf.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Saves settings over various old files and checks what is then on disk: the text, the names in
// the folder, the permissions and the kind of file. Each test gets a new folder, puts something at
// the settings path, calls write_config_file and compares, often by reading the file back into a
// fresh KVXConf. Disk-full cases run in a forked child, because the file size limit that imitates
// them holds for a whole process. The remaining tests save in the test process itself.
const char kOldText[] =
    "# my settings\r\n[game info]\r\nfullScreen=false\r\nrlvNum=32\r\ncameraFar=150000\r\nseVol=96\r\n"
    "[game info end]\r\n";

// Returns the bytes unchanged, line ends included. A file that cannot be opened gives an empty
// string.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces whatever the file held. The stream is closed on return, so the text is on disk before
// the save under test looks at it.
void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// The three values differ from those in kOldText, so reading any of them back tells the new file
// from the old one.
KVXConf changedSettings() {
    KVXConf conf;
    conf.fullScreen = true;
    conf.cameraFar = 100000.0f;
    conf.seVol = 12;
    return conf;
}

// A folder of its own for each test, so that a temporary file left behind is seen.
class KVXConfWrite : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "kvx_write_XXXXXX";
        // mkdtemp writes the unique name over the six X characters, which is why it gets the
        // string's own buffer.
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        folder = pattern + "/";
        path = folder + "kvx.conf";
    }
    // Removes a link itself and not what it points to, and takes pipes and subfolders along, so
    // tests need not tidy up.
    void TearDown() override { fs::remove_all(folder); }

    // Lists one folder without going into subfolders. Directory order is not defined, so the names
    // are sorted to be comparable with a fixed list.
    std::vector<std::string> names(const std::string& where) const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(where)) found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }

    // Saves in a child process whose files may not grow past `limit` bytes, as on a full disk.
    // The child's result: 0 success, -1 failure, anything else a crash.
    int writeWithFileSizeLimit(const KVXConf& conf, rlim_t limit) const {
        // The limit is set in a child because an ordinary process cannot raise its hard limit
        // again, and the later tests still have to write files.
        const pid_t child = fork();
        if (child == 0) {
            // By default this signal ends the process at the first write past the limit. Ignored,
            // it lets the write fail with an error, as the save would see on a full disk.
            signal(SIGXFSZ, SIG_IGN);
            const rlimit small{limit, limit};
            setrlimit(RLIMIT_FSIZE, &small);
            // _exit ends the child at once, without running the exit handlers or flushing the
            // buffers it copied from the test process.
            _exit(write_config_file(conf, path.c_str()) == 0 ? 0 : 1);
        }
        int status = 0;
        // A failed fork, a failed wait or a child ended by a signal gives 99, which matches
        // neither result a test expects, so a crash is not mistaken for a refused save.
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return 99;
        // An exit status holds only 0 to 255, so the child reports failure as 1 and it becomes -1
        // again here.
        return WEXITSTATUS(status) == 0 ? 0 : -1;
    }

    std::string folder;
    std::string path;
};

TEST_F(KVXConfWrite, AFullDiskLeavesTheOldFileAsItWasAndNoTemporary) {
    // 0: not one byte fits; 100: the new text is cut off part-way.
    for (const rlim_t limit : {rlim_t(0), rlim_t(100)}) {
        // Written afresh for each limit, so the second round does not depend on how the first one
        // ended.
        writeText(path, kOldText);
        EXPECT_EQ(writeWithFileSizeLimit(changedSettings(), limit), -1) << "limit " << limit;
        EXPECT_EQ(readText(path), kOldText) << "limit " << limit;
        // The full list of names shows a leftover temporary file, whatever it is called.
        EXPECT_EQ(names(folder), std::vector<std::string>{"kvx.conf"}) << "limit " << limit;
    }
}

TEST_F(KVXConfWrite, AFullDiskWithoutASettingsFileLeavesNoFile) {
    // With no old file to keep, a failed save must not leave an empty or partial one that a later
    // start would try to read.
    EXPECT_EQ(writeWithFileSizeLimit(changedSettings(), 0), -1);
    EXPECT_TRUE(names(folder).empty());
}

TEST_F(KVXConfWrite, TheFailureSaysWhy) {
    writeText(path, kOldText);
    // The error value has to be examined inside the child: its memory is a copy, so a variable set
    // there never reaches the parent. Only the exit status carries the verdict back.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        // 16 bytes are less than any settings block needs, so the save runs out of room early.
        const rlimit small{16, 16};
        setrlimit(RLIMIT_FSIZE, &small);
        ConfigWriteError why = ConfigWriteError::None;
        const int result = write_config_file(changedSettings(), path.c_str(), &why);
        _exit(result == -1 && why == ConfigWriteError::NoRoom ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a full disk is reported as no room";

    // Starts as an error, so None afterwards shows that a successful save sets the value too and
    // does not leave an old error standing.
    ConfigWriteError why = ConfigWriteError::Other;
    EXPECT_EQ(write_config_file(changedSettings(), path.c_str(), &why), 0);
    EXPECT_EQ(why, ConfigWriteError::None);

    fs::remove(path);
    // A folder now has the settings file's name. That is reported apart from the missing parent
    // folder below, which counts as Other.
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    EXPECT_EQ(write_config_file(changedSettings(), path.c_str(), &why), -1);
    EXPECT_EQ(why, ConfigWriteError::NotAFile);
    EXPECT_EQ(write_config_file(changedSettings(), (folder + "missing/kvx.conf").c_str(), &why), -1);
    EXPECT_EQ(why, ConfigWriteError::Other);
}

TEST_F(KVXConfWrite, ATemporaryLeftByASaveThatDiedIsRemoved) {
    // A process that has ended, and one that still runs (it may be saving this very moment).
    const pid_t ended = fork();
    ASSERT_GE(ended, 0);
    if (ended == 0) _exit(0);
    // Until it is waited for, an ended child still holds its process number and would look alive.
    ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
    // A temporary name carries the number of the process that saves, followed by a counter. With
    // 4321 as the ended process this is kvx.conf.saving-4321-0.
    const std::string stale = "kvx.conf.saving-" + std::to_string(ended) + "-0";
    // The parent of the test process is still running, so its temporary file may be in use and has
    // to stay.
    const std::string running = "kvx.conf.saving-" + std::to_string(getppid()) + "-3";
    const std::string other = "kvx.conf.saving-notes";  // not a name the save makes
    for (const std::string& name : {stale, running, other}) writeText(folder + name, "half");
    writeText(path, kOldText);

    ASSERT_EQ(write_config_file(changedSettings(), path.c_str()), 0);
    // Only the ended process's file is gone. The one without a process number stays, as it may be
    // the player's own.
    std::vector<std::string> expected{"kvx.conf", running, other};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names(folder), expected);
}

TEST_F(KVXConfWrite, ReplacedFileKeepsItsPermissions) {
    writeText(path, kOldText);
    // The save puts a new file in place of the old one, and a new file would otherwise get the
    // default permissions.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ASSERT_EQ(write_config_file(changedSettings(), path.c_str()), 0);
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The mask drops the bits for the type of file and leaves the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    KVXConf back;
    ASSERT_EQ(read_config_file(back, path.c_str()), 0);
    // Matching permissions alone could also mean that nothing was written, so the new values are
    // checked as well.
    EXPECT_TRUE(back.fullScreen);
    EXPECT_EQ(back.seVol, 12);
}

TEST_F(KVXConfWrite, ALinkedSettingsFileIsWrittenThroughToItsTarget) {
    // A relative link into another folder, as a player keeps settings in a dotfiles folder; and
    // a link to a file that does not exist yet, which the save creates.
    ASSERT_EQ(mkdir((folder + "dotfiles").c_str(), 0755), 0);
    const std::string target = folder + "dotfiles/vantrel.conf";
    for (const bool targetExists : {true, false}) {
        // Removes the link itself, not its target. On the first round neither path exists, which
        // fs::remove does not treat as an error.
        fs::remove(path);
        fs::remove(target);
        if (targetExists) writeText(target, kOldText);
        // The text of a relative link counts from the folder that holds the link, not from the
        // working directory. On the second round it points to nothing yet.
        ASSERT_EQ(symlink("dotfiles/vantrel.conf", path.c_str()), 0);

        ASSERT_EQ(write_config_file(changedSettings(), path.c_str()), 0) << targetExists;
        struct stat info {};
        // lstat describes the link, where stat would follow it and report on the target.
        ASSERT_EQ(lstat(path.c_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link was replaced by a file";
        KVXConf back;
        // Reads the target by its own path, so the values are shown to be in that file and not
        // merely reachable through the link.
        ASSERT_EQ(read_config_file(back, target.c_str()), 0) << targetExists;
        EXPECT_TRUE(back.fullScreen);
        EXPECT_EQ(names(folder), (std::vector<std::string>{"dotfiles", "kvx.conf"}));
        // Neither folder may keep a temporary file, whichever of them the save used for it.
        EXPECT_EQ(names(folder + "dotfiles"), std::vector<std::string>{"vantrel.conf"});
    }
}

TEST_F(KVXConfWrite, ALinkThatLeadsInACircleFails) {
    // The link names itself, so following it never reaches a file. The save has to give up and
    // leave the link where it is.
    ASSERT_EQ(symlink("kvx.conf", path.c_str()), 0);
    EXPECT_EQ(write_config_file(changedSettings(), path.c_str()), -1);
    EXPECT_EQ(names(folder), std::vector<std::string>{"kvx.conf"});
}

TEST_F(KVXConfWrite, ANamedPipeIsRefusedWithoutWaiting) {
    // Opening a pipe for writing normally waits until someone opens it for reading, so a save that
    // did this would hang here.
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    // A writer that waits for a reader is let go after a while, so that a failure ends.
    std::atomic<bool> returned{false};
    std::atomic<bool> released{false};
    std::thread watchdog([&] {
        // Gives the save 200 steps of 50 ms, about ten seconds, and stops early once it has
        // returned.
        for (int i = 0; i < 200 && !returned; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        while (!returned) {
            released = true;
            // Becoming a reader lets a waiting writer go on. O_NONBLOCK keeps this open from
            // waiting in turn, and the loop repeats it in case the save opens the pipe again.
            const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (fd >= 0) close(fd);
        }
    });
    ConfigWriteError why = ConfigWriteError::None;
    const int result = write_config_file(changedSettings(), path.c_str(), &why);
    // Has to come before the join: the watchdog loops until it sees this flag, so the other order
    // would never finish.
    returned = true;
    watchdog.join();
    EXPECT_FALSE(released) << "the save waited on the pipe";
    EXPECT_EQ(result, -1);
    EXPECT_EQ(why, ConfigWriteError::NotAFile);
    struct stat info {};
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    // The pipe is still there and was not replaced by a regular file.
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(names(folder), std::vector<std::string>{"kvx.conf"});
}

TEST_F(KVXConfWrite, CommentsAndUnknownLinesStayInTheirPlaces) {
    writeText(path,
              "# Vantrel settings\n"
              "[game info]\n"
              "# display\n"
              "fullScreen=false\n"
              "myOwnKey=1\n"
              "  #indented note\n"
              "\n"
              "seVol=96\n"
              "seVol=97\n"
              "cameraFar=150000\n"
              "[game info end]\n"
              "# after the block\n");
    KVXConf conf = changedSettings();
    conf.rlvNum = 7;
    // Set to true although the saved line below reads false: the writer fixes this switch.
    conf.stencilbuffer = true;
    conf.bgmVol = 64;
    ASSERT_EQ(write_config_file(conf, path.c_str()), 0);

    const std::string text = readText(path);
    // Known keys are changed where they stand, and unknown lines, blank lines and notes stay
    // between them. Of the two seVol lines the first gets the new value and the second goes, since
    // a later line would win when read.
    const std::string start =
        "# Vantrel settings\n"
        "[game info]\n"
        "# display\n"
        "fullScreen=true\n"
        "myOwnKey=1\n"
        "  #indented note\n"
        "\n"
        "seVol=12\n"
        "cameraFar=100000\n";
    EXPECT_EQ(text.compare(0, start.size(), start), 0) << text;
    const std::string end = "[game info end]\n# after the block\n";
    // A text shorter than the ending would make the subtraction below wrap around.
    ASSERT_GE(text.size(), end.size());
    EXPECT_EQ(text.substr(text.size() - end.size()), end) << text;
    // The keys the file lacked come before the end marker, each once, in the file's own line ends.
    for (const char* line : {"rlvNum=7\n", "bgmVol=64\n", "stencilbuffer=false\n", "highPrecisionFPU=true\n",
                             "windowScale=100\n", "upKb=0\n", "antiAliasOnSoftware=false\n"}) {
        const size_t at = text.find(line);
        EXPECT_NE(at, std::string::npos) << line;
        // A second search from just behind the first match shows that the key was not added twice.
        EXPECT_EQ(text.find(line, at + 1), std::string::npos) << line;
        // Together with the fixed ending checked above, this places the added keys after the kept
        // lines and before the end marker.
        EXPECT_GT(at, start.size()) << line;
    }
    // The old file used LF alone, so one CR would mean that added lines brought the writer's
    // default line ends with them.
    EXPECT_EQ(text.find('\r'), std::string::npos);

    KVXConf back;
    ASSERT_EQ(read_config_file(back, path.c_str()), 0);
    EXPECT_TRUE(back.fullScreen);
    EXPECT_EQ(back.seVol, 12);
    EXPECT_EQ(back.bgmVol, 64);
    EXPECT_EQ(back.rlvNum, 7);
    EXPECT_EQ(back.cameraFar, 100000.0f);
}

TEST_F(KVXConfWrite, AFileWithoutABlockGetsAWholeOne) {
    const struct {
        const char* old;
        const char* kept;  // what stays of the old text in front of the new block
    } cases[] = {
        {"", ""},
        {"# only notes\n", "# only notes\n"},
        {"# notes without a line end", "# notes without a line end\r\n"},
        {"[game info]\nseVol=5\n", ""},  // a broken block is replaced, not repeated
    };
    for (const auto& c : cases) {
        writeText(path, c.old);
        ASSERT_EQ(write_config_file(changedSettings(), path.c_str()), 0) << c.old;
        const std::string text = readText(path);
        // The new block comes in CR LF even behind notes that use LF. Notes without a final line
        // end get one first, as the start marker would otherwise join their last line.
        const std::string block = std::string(c.kept) + "[game info]\r\nfullScreen=true\r\n";
        EXPECT_EQ(text.compare(0, block.size(), block), 0) << text;
        KVXConf back;
        ASSERT_EQ(read_config_file(back, path.c_str()), 0) << c.old;
        EXPECT_EQ(back.seVol, 12);
    }
}

TEST_F(KVXConfWrite, WhateverTheOldFileHeldTheSavedOneReadsBackAsSaved) {
    const std::string cases[] = {
        std::string("[game info]\rseVol=5\r[game info end]"),  // CR alone ends no line
        std::string("[game info]\nseVol=42[game info end]"),    // the last line ends at the marker
        std::string("[game info end]\n[game info]\nseVol=5\n[game info end]\n"),
        std::string("[game info]\nseVol=5\n[game info end]\n[game info]\nseVol=6\n[game info end]\n"),
        std::string("[game info]seVol=5\nfullScreen\n  seVol\t=  64\nseVolume=3\n[game info end]"),
        std::string("[game info]\nseVol=5\n\0[game info end]\n", 24),  // the reader stops at a zero byte
        std::string("[game info]\r\n[game info end]"),
    };
    // Every field set here differs from its fresh value, so one that was not saved or not read
    // would be noticed below.
    KVXConf conf = changedSettings();
    conf.bgmVol = 33;
    conf.modeSelKb = 40;
    // A negative code has to survive the trip with its sign.
    conf.retirePad = -1;
    conf.windowScale = 150;
    for (const std::string& old : cases) {
        writeText(path, old);
        ASSERT_EQ(write_config_file(conf, path.c_str()), 0) << old;
        KVXConf back;
        // Neither the saved 12 nor a number from the old texts, so the check shows that the reader
        // found the key in the new file.
        back.seVol = 99;
        ASSERT_EQ(read_config_file(back, path.c_str()), 0) << old;
        EXPECT_TRUE(back.fullScreen) << old;
        EXPECT_EQ(back.seVol, 12) << old;
        EXPECT_EQ(back.bgmVol, 33) << old;
        EXPECT_EQ(back.cameraFar, 100000.0f) << old;
        EXPECT_EQ(back.modeSelKb, 40) << old;
        EXPECT_EQ(back.retirePad, -1) << old;
        EXPECT_EQ(back.windowScale, 150) << old;
        // conf is not given this value above. It is true because the writer puts it out that way
        // in every file.
        EXPECT_TRUE(back.highPrecisionFPU) << old;
    }
}

}  // namespace
