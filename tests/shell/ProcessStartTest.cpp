// Starting the other program: it runs on its own, and a SIGTERM ends it even when the game itself
// was started with SIGTERM ignored.
#include "ProcessStart.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

namespace {

TEST(ProcessStart, TheStartedProgramEndsOnSigtermThoughTheGameIgnoresIt) {
    const std::string dir = ::testing::TempDir();
    const std::string script = dir + "process_start_probe.sh";
    const std::string pidFile = dir + "process_start_probe.pid";
    // A pid file left by an earlier run would end the wait below with a stale pid.
    std::remove(pidFile.c_str());
    {
        std::ofstream out(script);
        // The rename keeps the reader from seeing a half-written number, and exec keeps the
        // shell's pid, so the signal reaches the sleep itself.
        out << "#!/bin/sh\necho $$ > " << pidFile << ".part && mv " << pidFile << ".part " << pidFile
            << "\nexec sleep 30\n";
    }
    chmod(script.c_str(), 0755);

    struct sigaction ignore {};
    struct sigaction before {};
    ignore.sa_handler = SIG_IGN;
    // An ignored signal stays ignored across fork and exec. The old handling returns before the
    // assertion, which could otherwise leave this process ignoring SIGTERM.
    sigaction(SIGTERM, &ignore, &before);
    const bool started = platform::startDetachedProcess(script.c_str(), "probe");
    sigaction(SIGTERM, &before, nullptr);
    ASSERT_TRUE(started);

    pid_t pid = 0;
    for (int i = 0; i < 100 && pid == 0; ++i) {
        std::ifstream in(pidFile);
        if (!(in >> pid)) pid = 0;
        if (pid == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_GT(pid, 0) << "the program did not start";
    EXPECT_EQ(getpgid(pid), pid) << "in a process group of its own";
    kill(pid, SIGTERM);
    int status = 0;
    pid_t ended = 0;
    for (int i = 0; i < 60 && ended == 0; ++i) {
        // This needs the program to be a direct child: waitpid gives 0 while it runs and -1 if it
        // is not ours, and either nonzero result ends the wait.
        ended = waitpid(pid, &status, WNOHANG);
        if (ended == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Clears away the sleeper; ended stays 0, so the check below still fails.
    if (ended == 0) kill(pid, SIGKILL), waitpid(pid, &status, 0);
    EXPECT_EQ(ended, pid) << "still running 3 s after SIGTERM";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    std::remove(pidFile.c_str());
    std::remove(script.c_str());
}

}  // namespace
