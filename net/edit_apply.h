#pragma once

// A guest's edit command carried out on the host's copy of the guest's set, through that
// set's editor, exactly as the guest's own editor carried it out.

#include "net/messages.h"
#include "programs/program_editor.h"

namespace net {

/// Selects the command's cell and runs the command (the caller holds the game lock).
EditResult ApplyEdit(CProgramEditor& editor, const EditCommand& edit);

}  // namespace net
