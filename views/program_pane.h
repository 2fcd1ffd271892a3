#pragma once

#include "programs/program_editor.h"
#include "views/program_view.h"

#include <QFrame>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

struct GameWorld;

/// Both players' program views side by side (player 1 left, player 2 right) with a two-pixel
/// black divider, and the wiring of the edit commands to the active player's editor (the
/// player whose view was clicked last; player 1 at first). Every command runs under the
/// game lock, so a bout running at the same time sees each set whole; views are refreshed
/// after the lock is released.
class CProgramPane : public QFrame {
    Q_OBJECT

public:
    /// The views exist from here on but stay hidden until CreateViews.
    explicit CProgramPane(GameWorld& world, QWidget* parent = nullptr);

    /// Gives the views the players' editors and shows them, placed by the size rule. Called
    /// once by the main frame, after the control panel is set up.
    void CreateViews();

    /// A view reports a click on (program, cell): its player becomes the active one and its
    /// editor selects that program and cell. Repaints nothing; the view repaints itself.
    void OnViewClicked(CProgramView* view, int program, int cell);

    /// The active view's editor (the active player's, unless the view shows another one),
    /// and player 1's or player 2's (1 or 2).
    CProgramEditor& ActiveEditor() const;
    CProgramEditor& Editor(int nPlayer) const;
    /// The active player: 1 or 2.
    int ActivePlayer() const { return m_pActiveView == &m_viewPlayer2 ? 2 : 1; }
    /// Whether the active view edits its set (a view showing a replay's or another
    /// machine's set does not).
    bool ActiveEditable() const { return m_pActiveView->m_pEditor != nullptr; }
    /// The active editor's selection.
    EditorSelection Selection() const;

    // Edit commands on the active set; `kind` is a move kind 0..6, `part` a body part 0..14.
    /// A new program with one element, appended after the selected program's siblings.
    void AddProgram(int kind, int part);
    /// A new element after the one holding the selected cell; the selection moves to it.
    void AddMove(int kind, int part);
    /// A new program with one element, appended to the selected program's descendants.
    void AddDescendantProgram(int kind, int part);
    /// Removes the element holding the selected cell (never a program's last one).
    void DeleteSelectedMove();
    /// Removes the selected program and everything under it; the selection keeps its numbers.
    void DeleteSelectedProgram();
    /// Sets the kind of the selected element (a move kind, or IF to make it a condition).
    void SetCellKind(int kind);
    /// Sets the body part of the selected element.
    void SetCellBodyPart(int part);

    /// Takes back the active player's last edit, or brings back the last one taken back.
    void Undo();
    void Redo();
    /// The selected program with its descendants as a program file's image; nothing when
    /// no program is selected or it would not fit a file.
    std::optional<std::vector<uint8_t>> CopyProgram();
    /// Adds a copied program beside the selected one; see CProgramEditor::PasteProgram.
    PasteStatus PasteProgram(std::span<const uint8_t> image);

    /// Re-measures both views and repaints the pane and both views at once: after a load,
    /// and after each tick of a bout, which moves the executing marks and may unfold branches.
    /// A view paints on its own viewport, which a repaint of the pane alone does not reach.
    void RefreshViews();

signals:
    /// An edit command or a click changed what the players' files would hold, or may have:
    /// also what can be undone, and the active player, may differ.
    void edited();

private:
    GameWorld& m_world;
    bool m_bViewsCreated = false;

public:
    CProgramView m_viewPlayer1;
    CProgramView m_viewPlayer2;
    CProgramView* m_pActiveView = &m_viewPlayer1;

    /// Both views at their smallest, side by side.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void PlaceViews();
    /// Runs a command on the active editor under the game lock, then updates the active view
    /// as the command says.
    template <class Command>
    EditResult Run(Command&& command);
};
