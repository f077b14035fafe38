// Settings shared by the game and the configuration tool: the record and its file "kvx.conf" in
// the local folder (see LocalFolder.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct KVXConf {
    virtual ~KVXConf() = default;

    bool fullScreen = false;
    bool antiAlias = false;
    // Anti-aliasing also on software OpenGL, where it about halves the frame rate: only when the
    // player asks for it. Older files lack the key.
    bool antiAliasOnSoftware = false;
    bool stencilbuffer = false;
    bool highPrecisionFPU = false;
    int32_t rlvNum = 0;
    float cameraFar = 0.0f;
    int32_t bgmVol = 0;
    int32_t seVol = 0;

    int32_t upKb = 0, downKb = 0, leftKb = 0, rightKb = 0;
    int32_t fwKb = 0, brkKb = 0, modeSelKb = 0, retireKb = 0;

    int32_t upPad = 0, downPad = 0, leftPad = 0, rightPad = 0;
    int32_t fwPad = 0, brkPad = 0, modeSelPad = 0, retirePad = 0;

    // Size of the game's window in percent of its 1024 x 768 picture (100, 150 or 200), or
    // kWindowScaleFit for the largest window the desktop holds. Files written before the key
    // existed lack it and keep the 1024 x 768 window.
    int32_t windowScale = kWindowScaleDefault;

    static constexpr int32_t kWindowScaleDefault = 100;
    static constexpr int32_t kWindowScaleFit = 0;
};

// The window scale a settings value stands for: 100, 150, 200 or kWindowScaleFit; anything else
// (a damaged or hand-edited value) is the 1024 x 768 window.
int32_t knownWindowScale(int32_t value);

// The race camera's far distance in world units (50 to the metre), and the range the game draws
// with. VantrelConfig writes 50000 to 200000; the lower end (20 m) only keeps out values nobody
// could mean. The largest course spans about 474000 world units corner to corner, so a camera
// that sees farther sees nothing more, while values far beyond (2^31) leave the race drawing
// only the sky and the tunnel.
constexpr float kShippedCameraFar = 150000.0f;
constexpr float kLeastCameraFar = 1000.0f;
constexpr float kGreatestCameraFar = 500000.0f;

// Puts a cameraFar outside that range (a missing key reads as 0, a negative or absurdly large
// value) back to the shipped distance. Returns a line for the game's log saying so, or "" when
// the value was usable and stays.
std::string settleCameraFar(KVXConf& conf);

// The one settings record of the running program.
extern KVXConf kvxConf;

// Path of the settings file: kvx.conf in the local folder chosen at start-up.
std::string configFilePath();

// Fills kvxConf from the settings file. 0 on success, -1 on failure (then nothing changes).
int read_config_file();

// Why a save failed, so that the program can tell the player.
enum class ConfigWriteError {
    None,
    NoRoom,        // the disk (or the player's share of it) is full
    NotAFile,      // a folder, a named pipe or a device stands where the settings file belongs
    NoPermission,  // the file or its folder may not be written
    Other,         // anything else: a missing folder, a link that leads in a circle
};

// Writes kvxConf to the settings file. 0 on success, -1 on failure, with the reason in `why`
// when given. The file is replaced whole or not at all: the new text goes to a temporary file
// beside it, is flushed to the disk and renamed over it, so that on any failure the old file
// stays as it was and no temporary is left. A symbolic link is followed to its target, which is
// replaced in its own folder; anything but a regular file is refused without waiting on it. The
// old file's comments, unknown keys and other lines are kept in their places.
int write_config_file(ConfigWriteError* why = nullptr);

// The same two operations on any record and path; the functions above use them.
int read_config_file(KVXConf& conf, const char* path);
int write_config_file(const KVXConf& conf, const char* path, ConfigWriteError* why = nullptr);

// Parses a settings text (the whole file contents). false when a marker is missing.
bool parse_config_text(KVXConf& conf, const char* text, std::size_t length);
