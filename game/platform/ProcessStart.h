// Starting the other program of the game (game <-> configuration tool) as an independent process.
#pragma once

namespace platform {

// Starts the program at `path` (argv[0] = `argv0`) in a process group of its own, inheriting
// only standard input, output and error. Never waits for it. True when the process started.
bool startDetachedProcess(const char* path, const char* argv0);

}  // namespace platform
