// Process, folder and display plumbing of the end-to-end tests.
#include "support/GameProcess.h"

#include <gtest/gtest.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Gives each end-to-end test a game folder of its own, an X server to show the game on and a child
// process running it. The folder and display must exist before the process starts, since the child
// changes into the one and connects to the other. Input, window searches and screenshots go
// through shell tools aimed at that display. The game's error output lands in the folder, and it
// is searched for sanitizer reports when the process is waited for or destroyed, so the folder has
// to outlive the process.
void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

// The process id in the name keeps test programs running at once apart. Within one program, a
// second folder of the same name would wipe the first.
TestGameFolder::TestGameFolder(const std::string& name) {
    dir = (fs::temp_directory_path() / ("vantrel_" + name + "_" + std::to_string(getpid()))).string();
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path game = VANTREL_GAME_DIR;
    const fs::path program = fs::path(VANTREL_PROGRAM_DIR) / "Vantrel";
    if (fs::exists(program)) fs::create_symlink(program, fs::path(dir) / "Vantrel");
    // Links spare copying the game data. remove_all deletes the links themselves and does not
    // follow them.
    for (const char* entry : {"VantrelConfig", "data", "data2"}) {
        if (fs::exists(game / entry)) fs::create_symlink(game / entry, fs::path(dir) / entry);
    }
    // A real copy, so changes a test or the game makes under local stay out of the shipped folder.
    fs::copy(game / "local", fs::path(dir) / "local", fs::copy_options::recursive);
    fs::remove(fs::path(dir) / "local" / "gamelog.txt");
    fs::remove(fs::path(dir) / "local" / "datastore.sav");
}

TestGameFolder::~TestGameFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

// A path below data or data2 would lead through the link into the shipped files; paths below local
// reach the copy. The parent folder must already exist.
void TestGameFolder::writeFile(const std::string& relative, const std::string& text) const {
    std::ofstream out(file(relative), std::ios::binary | std::ios::trunc);
    out << text;
}

std::string TestGameFolder::readFile(const std::string& relative) const {
    std::ifstream in(file(relative), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void TestGameFolder::remove(const std::string& relative) const {
    std::error_code ignored;
    fs::remove_all(file(relative), ignored);
}

VirtualDisplay::VirtualDisplay(const std::string& screenSize) {
    const std::string screen = screenSize + "x24";
    // Pick a display number nobody uses; the lock file tells.
    for (int n = 40 + getpid() % 400; n < 1000; ++n) {
        if (fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
        display = ":" + std::to_string(n);
        pid = fork();
        if (pid == 0) {
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
            execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", nullptr);
            // Leaves the child at once if Xvfb cannot be started; returning would run the test
            // program a second time.
            _exit(127);
        }
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        // Waits up to about five seconds for the server's socket, which shows that it accepts
        // clients. Without it the child is ended and reaped, and the next number is tried.
        for (int i = 0; i < 100 && !fs::exists(socket); ++i) sleepMs(50);
        if (fs::exists(socket)) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
}

VirtualDisplay::~VirtualDisplay() {
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}

void VirtualDisplay::point(int x, int y) const {
    // Going one pixel beside the target first makes the second move a real one, even when the
    // pointer already stands there.
    command("xdotool mousemove " + std::to_string(x + 1) + " " + std::to_string(y));
    sleepMs(50);
    command("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y));
    sleepMs(200);
}

void VirtualDisplay::click(int x, int y) const {
    point(x, y);
    command("xdotool click 1");
    sleepMs(250);
}

void VirtualDisplay::tapKey(const std::string& key) const {
    command("xdotool key " + key);
    sleepMs(100);
}

// Holds the key for at least ms milliseconds, calling whileHeld about every 100. The last sleep is
// shortened: with 250 asked and 200 gone, it takes 50.
void VirtualDisplay::holdKey(const std::string& key, int ms, const std::function<void()>& whileHeld) const {
    command("xdotool keydown " + key);
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        const auto held = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        if (held.count() >= ms) break;
        if (whileHeld) whileHeld();
        sleepMs(std::min<int>(100, ms - static_cast<int>(held.count())));
    }
    command("xdotool keyup " + key);
    sleepMs(100);
}

std::string VirtualDisplay::caption() const {
    const std::string names = command("xdotool search --name '^Vantrel ' getwindowname");
    // Keeps the first match only; with no window the result is empty.
    return names.substr(0, names.find('\n'));
}

// Returns what the command printed. Its error output is discarded and its exit status is not
// reported, so a failure shows merely as missing output.
std::string VirtualDisplay::command(const std::string& shellCommand) const {
    const std::string full = "DISPLAY=" + display + " " + shellCommand + " 2>/dev/null";
    std::string output;
    if (FILE* pipe = popen(full.c_str(), "r")) {
        std::array<char, 256> buffer;
        while (fgets(buffer.data(), buffer.size(), pipe)) output += buffer.data();
        pclose(pipe);
    }
    return output;
}

std::string VirtualDisplay::waitForWindow(const std::string& title, int timeoutMs) const {
    // Counts just the sleeps, so the searches add to the real waiting time. A timeout of 300 gives
    // three tries.
    for (int waited = 0; waited < timeoutMs; waited += 100) {
        std::string id = command("xdotool search --name '" + title + "'");
        if (!id.empty()) return id.substr(0, id.find('\n'));
        sleepMs(100);
    }
    return "";
}

// Sends the message a window manager sends when the user clicks the close button, so the game can
// shut down by itself. windowId must be a number, as waitForWindow returns on success; std::stoul
// throws on an empty string.
bool VirtualDisplay::requestClose(const std::string& windowId) const {
    Display* x = XOpenDisplay(display.c_str());
    if (!x) return false;
    const Window window = static_cast<Window>(std::stoul(windowId));
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", True);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(x, window, False, NoEventMask, &event);
    XFlush(x);
    XCloseDisplay(x);
    // Tells that the event was sent, not that the game has closed.
    return sent != 0;
}

bool VirtualDisplay::screenshot(const std::string& pngPath) const {
    fs::create_directories(fs::path(pngPath).parent_path());
    command("import -window root '" + pngPath + "'");
    return fs::exists(pngPath);
}

// Returns the whole line around the first marker found, trying the markers in the order listed. In
// "a\nb runtime error: c\nd" that is "b runtime error: c".
std::string sanitizerReport(const std::string& errorText) {
    for (const char* marker : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"}) {
        const size_t at = errorText.find(marker);
        if (at == std::string::npos) continue;
        const size_t start = errorText.rfind('\n', at);
        const size_t from = start == std::string::npos ? 0 : start + 1;
        return errorText.substr(from, errorText.find('\n', at) - from);
    }
    return "";
}

GameProcess::GameProcess(const TestGameFolder& folder, const std::string& display,
                         const std::map<std::string, std::string>& extraEnv) {
    errorPath = folder.file("stderr.txt");
    pid = fork();
    if (pid == 0) {
        // The relative names below depend on this step. Exit code 126 means the folder could not
        // be entered, 127 that the game could not be started.
        if (chdir(folder.path().c_str()) != 0) _exit(126);
        std::freopen("stdout.txt", "w", stdout);
        std::freopen("stderr.txt", "w", stderr);
        if (display.empty()) {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
        } else {
            setenv("DISPLAY", display.c_str(), 1);
        }
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The sanitized game runs with a library preloaded that keeps the libraries it unloads
        // (see tests/sanitizer), so that a leak report can name them.
        if (const char* preload = std::getenv("VANTREL_TEST_GAME_PRELOAD")) setenv("LD_PRELOAD", preload, 1);
        // Set last, so a test can override the variables above.
        for (const auto& [key, value] : extraEnv) setenv(key.c_str(), value.c_str(), 1);
        execl("./Vantrel", "Vantrel", nullptr);
        _exit(127);
    }
}

GameProcess::~GameProcess() {
    // Once the child has been reaped, its id may belong to another process, so it must not be
    // signalled again.
    if (pid > 0 && !finished && !reaped) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    if (!errorsChecked) {
        std::ifstream in(errorPath);
        std::stringstream s;
        s << in.rdbuf();
        checkSanitizerReport(s.str());
    }
}

// Sets the flag first, so that one run's errors are reported once, by wait or by the destructor.
void GameProcess::checkSanitizerReport(const std::string& errorText) {
    errorsChecked = true;
    const std::string report = sanitizerReport(errorText);
    if (!report.empty()) ADD_FAILURE() << "the game's sanitizers reported: " << report << "\n" << errorText;
}

bool GameProcess::running() {
    if (reaped || finished) return false;
    // waitpid hands out the end status a single time; endStatus keeps it for a later wait.
    if (waitpid(pid, &endStatus, WNOHANG) == pid) reaped = true;
    return !reaped;
}

GameRun GameProcess::wait(int timeoutMs) {
    GameRun run;
    for (int waited = 0; waited <= timeoutMs; waited += 20) {
        int status = endStatus;
        if (reaped || waitpid(pid, &status, WNOHANG) == pid) {
            finished = true;
            run.exited = WIFEXITED(status);
            // The signed cast brings negative codes back: exit(-1) arrives as 255 and becomes -1.
            // The value -1000 lies outside that range and marks a run that did not exit normally.
            run.exitCode = WIFEXITED(status) ? static_cast<signed char>(WEXITSTATUS(status)) : -1000;
            run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
            break;
        }
        sleepMs(20);
    }
    // On timeout the game is killed and reaped, and the run's exit fields keep their initial
    // values.
    if (!finished) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        finished = true;
    }
    std::ifstream in(errorPath);
    std::stringstream s;
    s << in.rdbuf();
    run.errorText = s.str();
    if (!errorsChecked) checkSanitizerReport(run.errorText);
    return run;
}

std::string shippedSettingsWithoutAntiAlias() {
    std::ifstream in(VANTREL_GAME_DIR "/local/kvx.conf", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = text.find("antiAlias=true");
    // 14 is the length of "antiAlias=true". Text without that setting is returned unchanged.
    if (at != std::string::npos) text.replace(at, 14, "antiAlias=false");
    return text;
}
