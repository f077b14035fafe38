// Start-up time: starts ./Vantrel in the current folder on the current X display and reports the
// milliseconds until the first title frame appears on screen (its background reaches the window).
//   bench_startup [RUNS]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// True once a row of the screen holds something brighter than a blank window.
bool framePainted(Display* x) {
    XImage* row = XGetImage(x, DefaultRootWindow(x), 0, 600, 1024, 1, AllPlanes, ZPixmap);
    if (!row) return false;
    bool painted = false;
    for (int i = 0; i < 1024 && !painted; ++i) {
        const unsigned long p = XGetPixel(row, i, 0);
        painted = ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) > 40;
    }
    XDestroyImage(row);
    return painted;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    Display* x = XOpenDisplay(nullptr);
    if (!x) {
        std::fprintf(stderr, "bench_startup: needs an X display\n");
        return 1;
    }
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        const Clock::time_point start = Clock::now();
        const pid_t pid = fork();
        if (pid == 0) {
            std::freopen("/dev/null", "w", stdout);
            execl("./Vantrel", "Vantrel", nullptr);
            _exit(127);
        }
        double ms = -1;
        while (std::chrono::duration<double>(Clock::now() - start).count() < 30) {
            if (framePainted(x)) {
                ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        kill(pid, SIGKILL);  // SDL turns SIGTERM into a quit event the game would have to see
        waitpid(pid, nullptr, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the window is gone again
        std::printf("run %d: first title frame after %.0f ms\n", r + 1, ms);
        std::fflush(stdout);
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    std::printf("first title frame: min %.0f ms, median %.0f ms, max %.0f ms\n", times.front(),
                times[times.size() / 2], times.back());
    XCloseDisplay(x);
    return 0;
}
