#pragma once

// The .prg program file: CProgramSet::Load and CProgramSet::Save in detail, with reports
// that say why they failed. The image itself is program_codec.h's; the durable replace is
// atomic_file.h's.

#include "programs/atomic_file.h"
#include "programs/program_codec.h"

#include <string>

class CProgramSet;

/// Loads a program file into the set, reading only as far as the records go.
LoadReport LoadProgramFile(const std::string& path, CProgramSet& set);

/// Saves the set: the whole image goes to a new temporary file in the target's folder,
/// which is flushed to disk, closed and renamed over the target only when all went well.
/// A symbolic link as target is written through. `write` replaces write(2) when given.
SaveReport SaveProgramFile(const CProgramSet& set, const std::string& path,
                           const FileWrite& write = {});
