#pragma once

#include "views/program_view.h"

#include <QFrame>

class CProgramSet;
struct GameWorld;

/// The program set that the edit commands act on: the set of the pane's active view.
/// Player 1's set once a pane exists; a click in a view makes that view's set the active one.
extern CProgramSet* g_pActiveProgramSet;

/// Both players' program views side by side (player 1 left, player 2 right) with a two-pixel
/// black divider, the editing selection, and the edit commands that change the active
/// player's programs. Every edit runs under the game lock, so a bout running at the same time
/// sees each set whole; views are refreshed after the lock is released.
class CProgramPane : public QFrame {
    Q_OBJECT

public:
    /// The views exist from here on but stay hidden until CreateViews.
    explicit CProgramPane(GameWorld& world, QWidget* parent = nullptr);

    /// Gives the views the players' sets and shows them, placed by the size rule. Called
    /// once by the main frame, after the control panel is set up.
    void CreateViews();

    /// A view reports a click on (program, cell): its set becomes the active one and the
    /// pane selects that program and cell. Repaints nothing; the view repaints itself.
    void OnViewClicked(CProgramView* view, int program, int cell);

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

    /// Re-measures both views and repaints the pane and both views at once: after a load,
    /// and after each tick of a bout, which moves the executing marks and may unfold branches.
    /// A view paints on its own viewport, which a repaint of the pane alone does not reach.
    void RefreshViews();

signals:
    /// An edit command or a click changed what the players' files would hold.
    void edited();

private:
    GameWorld& m_world;
    bool m_bViewsCreated = false;

public:
    CProgramView m_viewPlayer1;
    CProgramView m_viewPlayer2;
    CProgramView* m_pActiveView = &m_viewPlayer1;
    int m_nSelProgram = 1;
    int m_nSelCell = 0;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void PlaceViews();
    /// Re-measure and repaint the active view (after edits that change the content's extent).
    void Refresh();
    /// Repaint the active view.
    void Repaint();
};
