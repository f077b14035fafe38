// Where the settings, the saves and the log live: the game folder's "local/", or for an installed,
// read-only game folder the user's data folder "$XDG_DATA_HOME/vantrel/local/".
#pragma once

#include <string>

// The local folder of a game folder ("" for the working directory), ending in '/'.
//
// When the game folder's local/ is a folder we may write (and whose permissions allow writing at
// all, so that a read-only install stays read-only even for root), the result is that local/:
// "local/" for the working directory, as the programs always used it. Otherwise the result is
// "<data home>/vantrel/local/", where the data home is xdgDataHome when it is an absolute path,
// else "<home>/.local/share" (home from the password database when empty). That folder is
// created when missing, and the shipped settings (local/kvx.conf of the game folder) are copied
// into it when it has no settings yet; a settings file already there is never replaced. When no
// home can be found at all the result is the game folder's local/; when the folder cannot be
// made the result is still its path, so that opening the files there fails as it would have.
std::string chooseLocalFolder(const std::string& gameFolder, const char* xdgDataHome, const char* home);

// Chooses the local folder of the working directory under this process's environment and keeps
// it for localFolder(). Both programs call it once at start-up, before any file of theirs is read.
const std::string& settleLocalFolder();

// The folder chosen by settleLocalFolder(); "local/" until it was called.
const std::string& localFolder();
