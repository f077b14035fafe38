// Runs the real game binary for end-to-end tests: a prepared copy of the game folder, an
// optional private virtual X display, and the process's exit code and output.
#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <string>

// A fresh game folder in a temporary directory: the program and data are linked from the build,
// local/ is a real copy that a test may change. The program comes from VANTREL_PROGRAM_DIR and
// everything else from VANTREL_GAME_DIR: the same folder in a normal build, while the sanitized
// build runs its own program on the normal build's data.
class TestGameFolder {
public:
    explicit TestGameFolder(const std::string& name);
    ~TestGameFolder();
    const std::string& path() const { return dir; }
    std::string file(const std::string& relative) const { return dir + "/" + relative; }
    void writeFile(const std::string& relative, const std::string& text) const;
    std::string readFile(const std::string& relative) const;
    void remove(const std::string& relative) const;

private:
    std::string dir;
};

// A private Xvfb display, so tests never share windows with each other.
class VirtualDisplay {
public:
    // A screen of the given size ("WIDTHxHEIGHT").
    explicit VirtualDisplay(const std::string& screenSize = "1024x768");
    ~VirtualDisplay();
    bool ok() const { return pid > 0; }
    const std::string& name() const { return display; }
    // Runs a shell command with DISPLAY set to this display; returns its output.
    std::string command(const std::string& shellCommand) const;
    // Waits for a window whose title contains `title`; its id, or "" after the timeout.
    std::string waitForWindow(const std::string& title, int timeoutMs) const;
    // Moves the pointer onto (x, y) from the pixel beside it, so that the screen gets a motion
    // event there even when the pointer already rested on the spot.
    void point(int x, int y) const;
    // Points and clicks the left button; screens react to its release.
    void click(int x, int y) const;
    // Taps a key (an xdotool key name such as "Escape" or "Return"): pressed and released at once.
    void tapKey(const std::string& key) const;
    // Holds a key down for `ms` milliseconds, as a player leaning on it does: the X server sends
    // its repeats meanwhile, then the release. `whileHeld`, when given, runs every 100 ms of it.
    void holdKey(const std::string& key, int ms, const std::function<void()>& whileHeld = {}) const;
    // The caption of the game's window (the first window whose name begins "Vantrel "), or "".
    std::string caption() const;
    // Asks the window to close, as a window manager's close button does.
    bool requestClose(const std::string& windowId) const;
    bool screenshot(const std::string& pngPath) const;

private:
    pid_t pid = -1;
    std::string display;
};

struct GameRun {
    bool exited = false;  // false: still running at the timeout (then killed)
    int exitCode = 0;  // -1000 when a signal ended it
    int signal = 0;    // the signal that ended it, 0 for none
    std::string errorText;
};

// The first line of a sanitizer's report in a game's standard error (AddressSanitizer,
// LeakSanitizer, UndefinedBehaviorSanitizer), or "" when there is none.
std::string sanitizerReport(const std::string& errorText);

// The shipped settings with anti-aliasing off, which halves the frame rate on software OpenGL.
std::string shippedSettingsWithoutAntiAlias();

class GameProcess {
public:
    // Starts ./Vantrel in `folder`. display: a display name, or "" for no display at all.
    GameProcess(const TestGameFolder& folder, const std::string& display,
                const std::map<std::string, std::string>& extraEnv = {});
    ~GameProcess();
    pid_t processId() const { return pid; }
    // Whether the game still runs; it is left running (how it ended stays for wait()).
    bool running();
    // Waits for the end; kills the game after the timeout. A sanitizer report in the game's
    // standard error fails the running test, whoever started the game.
    GameRun wait(int timeoutMs);

private:
    pid_t pid = -1;
    std::string errorPath;
    bool finished = false;
    bool reaped = false;  // the end was collected by running() already
    int endStatus = 0;
    bool errorsChecked = false;  // the sanitizer check ran on the game's standard error
    void checkSanitizerReport(const std::string& errorText);
};
