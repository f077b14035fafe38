// Copies of the game's resource archive with some entries replaced, for tests of damaged data.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

// Writes to `to` every entry of the archive `from` (same names and methods), with the entries
// named in `replaced` holding the given bytes instead. False when either file fails.
bool copyArchiveReplacing(const std::string& from, const std::string& to,
                          const std::map<std::string, std::vector<uint8_t>>& replaced);

// The same, leaving out the entries named in `removed` (so that the game finds them on disk).
bool copyArchiveEditing(const std::string& from, const std::string& to,
                        const std::map<std::string, std::vector<uint8_t>>& replaced, const std::set<std::string>& removed);
