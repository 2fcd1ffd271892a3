/*
 * Runs one edit command on an editor and returns the editor's result. Commands that work on the
 * selected cell go through a second switch, after the selection is made.
 */
#include "net/edit_apply.h"

#include "programs/program_codec.h"

namespace net {

EditResult ApplyEdit(CProgramEditor& editor, const EditCommand& edit)
{
    switch (edit.name) {
    case EditName::Undo:
        return editor.Undo();
    case EditName::Redo:
        return editor.Redo();
    case EditName::Replace: {
        CProgramSet set;
        if (!DecodeProgramSet(edit.image, set).ok())
            return {};  // the codec lets only whole sets through
        return editor.Replace(set);
    }
    case EditName::Click:
        return editor.Click(edit.program, edit.cell);
    default:
        break;
    }
    // The commands below read the editor's selection, so it must be set first. Undo, Redo and
    // Replace use no cell, and Click is given its own, so they have returned above.
    editor.Select(edit.program, edit.cell);
    switch (edit.name) {
    case EditName::AddProgram:
        return editor.AddProgram(edit.kind, edit.part);
    case EditName::AddMove:
        return editor.AddMove(edit.kind, edit.part);
    case EditName::AddDescendant:
        return editor.AddDescendantProgram(edit.kind, edit.part);
    case EditName::DeleteMove:
        return editor.DeleteSelectedMove();
    case EditName::DeleteProgram:
        return editor.DeleteSelectedProgram();
    case EditName::SetKind:
        return editor.SetCellKind(edit.kind);
    case EditName::SetPart:
        return editor.SetCellBodyPart(edit.part);
    case EditName::Paste:
        return editor.PasteProgram(edit.image).edit;
    default:
        // A name in neither switch changes no program, though the selection has moved by now.
        return {};
    }
}

}  // namespace net
