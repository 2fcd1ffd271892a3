#pragma once

#include "match/game_lock.h"
#include "programs/program_editor.h"
#include "programs/program_layout.h"

#include <QAbstractScrollArea>
#include <QPixmap>

#include <array>
#include <mutex>

class CProgramSet;
class QPainter;

/// One player's programs as rows of icon cells laid out as a tree growing to the right,
/// with the bout's executing cell in red and the editor's selection. Scrolls both ways; a
/// left click selects a (program, cell) and unfolds the clicked program's branch. The
/// selection is the player's editor's; the view only shows it, and a click goes to the
/// editor. The view never edits the programs itself: where it drew the rows is its own.
///
/// The set is shared with the bout worker, so every read or write of it happens under the
/// game lock; painting copies the visible cells under the lock and draws after releasing it.
class CProgramView : public QAbstractScrollArea {
    Q_OBJECT

public:
    /// Scroll-bar requests; the line and page codes serve both bars (up = left).
    enum class ScrollCode {
        LineUp,
        LineDown,
        PageUp,
        PageDown,
        ThumbPosition,
        ThumbTrack,
        Top,
        Bottom,
        EndScroll,
    };

    /// Pixels per line step of either scroll bar.
    static constexpr int kLineStep = 50;

    explicit CProgramView(QWidget* parent = nullptr);

    /// The set to show and the lock that guards it, without a selection; neither is owned.
    /// Without a lock the view reads the set unguarded (for sets no other thread touches).
    void SetProgramSet(CProgramSet* pSet, CGameLock* pLock);
    /// The player's editor: its set is shown with its selection, and clicks go to it.
    void SetEditor(CProgramEditor* pEditor, CGameLock* pLock);
    /// The selection shown: the editor's, or none.
    EditorSelection Selection() const;

    /// Paints the visible part of the content at the client origin of `painter`'s device.
    void DrawView(QPainter& painter);
    /// Repaints the view at once.
    void RedrawNow();
    /// The content extent in pixels: returns the height and stores the width.
    int MeasureTrees(int& width);
    /// Re-measures, sets both scroll bars from the content and the view's outer size, then
    /// repaints. The scroll offsets stay as they are unless the content shrank below them;
    /// then they come back to the bars' ends.
    void UpdateScrollBars();
    /// Moves one bar as the code asks, clamped to [0, content - page + 1], scrolls to the
    /// bars' positions and repaints. EndScroll does nothing.
    void HandleScroll(Qt::Orientation bar, ScrollCode code);
    /// Makes (x, y) the content point shown at the client origin.
    void ScrollContentTo(int x, int y);
    /// Room for the first two rows of programs and the horizontal scroll bar.
    QSize minimumSizeHint() const override;
    /// What the cell under a viewport point means ("Program 3, cell 2: head — attack");
    /// empty off the cells.
    QString CellTip(QPoint viewportPoint);
    /// The program and cell under a point in content coordinates, from the last paint.
    bool HitTest(QPoint contentPoint, int& program, int& cell);

    int m_nContentHeight = 0;
    int m_nContentWidth = 0;
    int m_nCellSize = 0;
    std::array<QPixmap, 7> m_bmKind;   ///< icons of move kinds 0..6
    std::array<QPixmap, 15> m_bmPart;  ///< icons of body parts 0..14
    int m_nScrollX = 0;
    int m_nScrollY = 0;
    CProgramSet* m_pProgramSet = nullptr;
    CProgramEditor* m_pEditor = nullptr;
    CGameLock* m_pLock = nullptr;
    layout::RowRects m_rows;  ///< where the last paint drew each program's row
    /// The row the last paint drew for `program`; empty when it drew none.
    RowRect RowOf(int32_t program) const
    {
        return program >= 0 && static_cast<size_t>(program) < m_rows.size()
                   ? m_rows[static_cast<size_t>(program)]
                   : RowRect{};
    }

signals:
    /// A left click hit `cell` of `program`; emitted before the editor's selection moves,
    /// so the receiver (the pane) sees the click first.
    void viewClicked(CProgramView* view, int program, int cell);
    /// Any press of a mouse button in the view, on a cell or not: before viewClicked.
    void viewPressed(CProgramView* view);

protected:
    void paintEvent(QPaintEvent* event) override;
    /// Tooltips say what the cell under the mouse means.
    bool viewportEvent(QEvent* event) override;
    /// With the focus: the arrow keys move the selection to the next cell of the row (Left,
    /// Right) or to the row drawn above or below (Up, Down), as a click there would.
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    /// The offsets change only through HandleScroll, not when a bar's range clamps it.
    void scrollContentsBy(int dx, int dy) override;

private:
    /// Selects `cell` of `program` as a click on it does.
    void ClickCell(int program, int cell);
    /// Scrolls the selected cell into sight.
    void EnsureSelectionVisible();
    std::unique_lock<CGameLock> LockSet() const;
    void OnScrollAction(Qt::Orientation bar, int action);
    int CellSize();
};
