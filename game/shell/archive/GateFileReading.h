// Reading an engine file at explicit offsets for the content checks of the loader gates.
#pragma once

#include "shell/archive/EntryCheck.h"

#include <irrlicht.h>

// Reads `file` (borrowed; it must outlive the result) for EntryCheck. Moves the file's position.
EntryCheck::ReadAt gateReader(irr::io::IReadFile* file);
