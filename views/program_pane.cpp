// The program pane: both program views, and the edit commands wired to the active player's
// editor.
#include "views/program_pane.h"

#include "match/game_world.h"
#include "res/resource_ids.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <mutex>

// Both views are members with the pane as parent: they are destroyed before the QWidget base, and
// so leave its child list before it deletes its children. They stay hidden, without an editor,
// until CreateViews.
CProgramPane::CProgramPane(GameWorld& world, QWidget* parent)
    : QFrame(parent), m_world(world), m_viewPlayer1(this), m_viewPlayer2(this)
{
    // A thin black border, as the frame's client pane has one.
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    // A plain frame is drawn in the WindowText colour, so that is the one to make black.
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    setProperty("controlId", res::IDW_PANE_FIRST);

    m_viewPlayer1.setProperty("controlId", res::IDC_PROGRAM_VIEW1);
    m_viewPlayer2.setProperty("controlId", res::IDC_PROGRAM_VIEW2);
    m_viewPlayer1.hide();
    m_viewPlayer2.hide();
    connect(&m_viewPlayer1, &CProgramView::viewClicked, this, &CProgramPane::OnViewClicked);
    connect(&m_viewPlayer2, &CProgramView::viewClicked, this, &CProgramPane::OnViewClicked);
    // A click anywhere in a view makes its player the one Undo, Copy and Paste act on.
    for (CProgramView* view : {&m_viewPlayer1, &m_viewPlayer2}) {
        connect(view, &CProgramView::viewPressed, this, [this](CProgramView* pressed) {
            if (m_pActiveView == pressed)
                return;
            // Set before the signal, so that a listener asking for the selection gets that of the
            // new view. A press in the view already active sends nothing from here.
            m_pActiveView = pressed;
            emit edited();
        });
    }
}

// Until this has run, resizeEvent leaves the views alone. They get their editors and the shared
// game lock before they are shown.
void CProgramPane::CreateViews()
{
    m_viewPlayer1.SetEditor(&m_world.m_editor1, &m_world.m_lock);
    m_viewPlayer2.SetEditor(&m_world.m_editor2, &m_world.m_lock);
    m_viewPlayer1.show();
    m_viewPlayer2.show();
    m_bViewsCreated = true;
    // Qt sends no further size event if the pane already has its size.
    PlaceViews();
}

// Splits the inside into two equal views with two pixels between them. With a width of 101, half
// is 50 and each view 49 wide: columns 0 to 48 and 51 to 99, the gap at 49 and 50, and column 100
// left over. The lower bound of 0 matters when half is 0, where the width would be -1.
void CProgramPane::PlaceViews()
{
    const QRect client = contentsRect();
    const int half = client.width() / 2;
    const int w = std::max(0, half - 1);
    const int h = client.height();
    m_viewPlayer1.setGeometry(client.left(), client.top(), w, h);
    m_viewPlayer1.UpdateScrollBars();
    m_viewPlayer2.setGeometry(client.left() + half + 1, client.top(), w, h);
    m_viewPlayer2.UpdateScrollBars();
}

// Adds the gap and the frame to two views, the reverse of PlaceViews: a view of 200 gives an
// inside of 402, whose half is 201, which leaves each view its 200.
QSize CProgramPane::minimumSizeHint() const
{
    const QSize view = m_viewPlayer1.minimumSizeHint();
    const QMargins edge = contentsMargins();
    return {2 * view.width() + 2 + edge.left() + edge.right(),
            view.height() + edge.top() + edge.bottom()};
}

void CProgramPane::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    if (m_bViewsCreated)
        PlaceViews();
}

void CProgramPane::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    // The two-pixel gap between the views.
    const QRect client = contentsRect();
    // Must be worked out as in PlaceViews, or the black band would not meet the edges of the
    // views.
    const int half = client.width() / 2;
    QPainter painter(this);
    painter.fillRect(client.left() + half - 1, client.top(), 2, client.height(), Qt::black);
}

void CProgramPane::OnViewClicked(CProgramView* view, int program, int cell)
{
    m_pActiveView = view;
    // A view that shows a set of no editor (a replay's) selects nothing.
    if (view->m_pEditor != nullptr)
        view->m_pEditor->Select(program, cell);
    emit edited();  // the view unfolds the clicked branch next, and the files keep that too
}

void CProgramPane::RefreshViews()
{
    m_viewPlayer1.UpdateScrollBars();
    m_viewPlayer2.UpdateScrollBars();
    // Draws before it returns, where update would wait for the event loop.
    repaint();
}

// Any number but 2 gives player 1's editor.
CProgramEditor& CProgramPane::Editor(int nPlayer) const
{
    return nPlayer == 2 ? m_world.m_editor2 : m_world.m_editor1;
}

CProgramEditor& CProgramPane::ActiveEditor() const
{
    // A view may show another player's editor (a network guest's own programs on the right).
    if (m_pActiveView->m_pEditor != nullptr)
        return *m_pActiveView->m_pEditor;
    return Editor(ActivePlayer());
}

EditorSelection CProgramPane::Selection() const
{
    return ActiveEditor().Selection();
}

// The edit commands pass through here. The command runs on the active editor under the game lock;
// the inner braces release the lock before the view is redrawn and the signal goes out, since the
// views hold a pointer to the same lock. The signal is sent even when the view needs no update, so
// it does not prove that a program changed.
template <class Command>
EditResult CProgramPane::Run(Command&& command)
{
    EditResult result;
    {
        const std::lock_guard<CGameLock> guard(m_world.m_lock);
        result = command(ActiveEditor());
    }
    switch (result.update) {
    case ViewUpdate::Refresh:
        m_pActiveView->UpdateScrollBars();
        break;
    case ViewUpdate::Repaint:
        m_pActiveView->RedrawNow();
        break;
    case ViewUpdate::None:
        break;
    }
    emit edited();
    return result;
}

// The result can be dropped, as Run has already acted on it.
void CProgramPane::AddProgram(int kind, int part)
{
    Run([&](CProgramEditor& e) { return e.AddProgram(kind, part); });
}

void CProgramPane::AddMove(int kind, int part)
{
    Run([&](CProgramEditor& e) { return e.AddMove(kind, part); });
}

void CProgramPane::AddDescendantProgram(int kind, int part)
{
    Run([&](CProgramEditor& e) { return e.AddDescendantProgram(kind, part); });
}

void CProgramPane::DeleteSelectedMove()
{
    Run([](CProgramEditor& e) { return e.DeleteSelectedMove(); });
}

void CProgramPane::DeleteSelectedProgram()
{
    Run([](CProgramEditor& e) { return e.DeleteSelectedProgram(); });
}

void CProgramPane::SetCellKind(int kind)
{
    Run([&](CProgramEditor& e) { return e.SetCellKind(kind); });
}

void CProgramPane::SetCellBodyPart(int part)
{
    Run([&](CProgramEditor& e) { return e.SetCellBodyPart(part); });
}

// Takes back an edit of the active view's editor, so a press in the other view changes whose edit
// that is.
void CProgramPane::Undo()
{
    Run([](CProgramEditor& e) { return e.Undo(); });
}

void CProgramPane::Redo()
{
    Run([](CProgramEditor& e) { return e.Redo(); });
}

// Goes around Run because copying needs neither a redraw nor the edited signal. The bytes are
// returned by value, made while the lock is still held.
std::optional<std::vector<uint8_t>> CProgramPane::CopyProgram()
{
    const std::lock_guard<CGameLock> guard(m_world.m_lock);
    return ActiveEditor().CopyProgram();
}

PasteStatus CProgramPane::PasteProgram(std::span<const uint8_t> image)
{
    PasteStatus status = PasteStatus::Pasted;
    // Run expects an EditResult, so the lambda sets the status aside and passes on the edit alone.
    // Capturing by reference works because Run calls it before returning.
    Run([&](CProgramEditor& e) {
        const PasteResult result = e.PasteProgram(image);
        status = result.status;
        return result.edit;
    });
    return status;
}
