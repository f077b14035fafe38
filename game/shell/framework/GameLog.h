// The engine's log, copied line by line into "local/gamelog.txt".
#pragma once

namespace gamelog {

// Opens (truncating) the log file. False when it cannot be opened; lines are then dropped.
bool open(const char* path);
// Writes one line verbatim, then a line end, and flushes.
void writeLine(const char* text);
void close();
bool isOpen();

}  // namespace gamelog
