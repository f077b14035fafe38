// The process-wide log file handle.
#include "shell/framework/GameLog.h"

#include <cstdio>
#include <cstring>

namespace gamelog {

namespace {
// One handle serves the whole process; null means closed, and writeLine then drops its text.
FILE* logFile = nullptr;
}

bool open(const char* path) {
    // Releases an earlier log first, so reopening leaks no handle.
    close();
    logFile = std::fopen(path, "wb");
    return logFile != nullptr;
}

void writeLine(const char* text) {
    if (!logFile || !text) return;
    std::fwrite(text, 1, std::strlen(text), logFile);
    std::fputc('\n', logFile);
    std::fflush(logFile);
}

void close() {
    if (logFile) std::fclose(logFile);
    logFile = nullptr;
}

bool isOpen() { return logFile != nullptr; }

}  // namespace gamelog
