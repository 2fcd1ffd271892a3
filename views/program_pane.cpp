// The program pane: both program views and the edit commands on the active player's set.
#include "views/program_pane.h"

#include "match/game_world.h"
#include "res/resource_ids.h"

#include <QPainter>
#include <QPaintEvent>
#include <QResizeEvent>

#include <algorithm>
#include <mutex>

CProgramSet* g_pActiveProgramSet = nullptr;

CProgramPane::CProgramPane(GameWorld& world, QWidget* parent)
    : QFrame(parent), m_world(world), m_viewPlayer1(this), m_viewPlayer2(this)
{
    // A thin black border, as the frame's client pane has one.
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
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

    g_pActiveProgramSet = &m_world.m_set1;
}

void CProgramPane::CreateViews()
{
    m_viewPlayer1.SetProgramSet(&m_world.m_set1, &m_world.m_lock);
    m_viewPlayer2.SetProgramSet(&m_world.m_set2, &m_world.m_lock);
    m_viewPlayer1.show();
    m_viewPlayer2.show();
    m_bViewsCreated = true;
    // Qt sends no further size event if the pane already has its size.
    PlaceViews();
}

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
    const int half = client.width() / 2;
    QPainter painter(this);
    painter.fillRect(client.left() + half - 1, client.top(), 2, client.height(), Qt::black);
}

void CProgramPane::OnViewClicked(CProgramView* view, int program, int cell)
{
    g_pActiveProgramSet = view->m_pProgramSet;
    m_pActiveView = view;
    m_nSelProgram = program;
    m_nSelCell = cell;
    emit edited();  // the view unfolds the clicked branch next, and the files keep that too
}

void CProgramPane::RefreshViews()
{
    m_viewPlayer1.UpdateScrollBars();
    m_viewPlayer2.UpdateScrollBars();
    repaint();
}

void CProgramPane::Refresh()
{
    m_pActiveView->UpdateScrollBars();
}

void CProgramPane::Repaint()
{
    m_pActiveView->RedrawNow();
}

void CProgramPane::AddProgram(int kind, int part)
{
    bool bAdded = false;
    if (CProgramSet* set = g_pActiveProgramSet) {
        const std::lock_guard<CGameLock> guard(m_world.m_lock);
        if (set->IsProgram(m_nSelProgram)) {
            set->AddDescendant(set->ParentOf(m_nSelProgram), kind, part);
            bAdded = true;
        }
    }
    if (bAdded)
        Refresh();
    emit edited();
}

void CProgramPane::AddMove(int kind, int part)
{
    if (CProgramSet* set = g_pActiveProgramSet) {
        const std::lock_guard<CGameLock> guard(m_world.m_lock);
        set->InsertMove(m_nSelProgram, m_nSelCell, kind, part);
    }
    // The element's first cell after this one's, wherever the set put it (or refused).
    m_nSelCell += kind == MK_IF ? 3 : 2;
    m_pActiveView->m_nSelCell = m_nSelCell;
    Refresh();
    emit edited();
}

void CProgramPane::AddDescendantProgram(int kind, int part)
{
    if (CProgramSet* set = g_pActiveProgramSet) {
        const std::lock_guard<CGameLock> guard(m_world.m_lock);
        set->AddDescendant(m_nSelProgram, kind, part);
    }
    Refresh();
    emit edited();
}

void CProgramPane::DeleteSelectedMove()
{
    if (CProgramSet* set = g_pActiveProgramSet) {
        const std::lock_guard<CGameLock> guard(m_world.m_lock);
        set->DeleteMove(m_nSelProgram, m_nSelCell);
        // Deleting the last element leaves the selection past the end: pull it back.
        if (set->IsProgram(m_nSelProgram)) {
            const auto n = static_cast<int>(set->m_programs[static_cast<size_t>(m_nSelProgram)].m_cells.size());
            if (n > 0 && m_nSelCell >= n) {
                m_nSelCell = n - 1;
                m_pActiveView->m_nSelCell = n - 1;
            }
        }
    }
    Refresh();
    emit edited();
}

void CProgramPane::DeleteSelectedProgram()
{
    if (CProgramSet* set = g_pActiveProgramSet) {
        const std::lock_guard<CGameLock> guard(m_world.m_lock);
        set->DeleteProgram(m_nSelProgram);
    }
    Refresh();
    emit edited();
}

void CProgramPane::SetCellKind(int kind)
{
    if (CProgramSet* set = g_pActiveProgramSet) {
        const std::lock_guard<CGameLock> guard(m_world.m_lock);
        m_nSelCell = set->SetKindAt(m_nSelProgram, m_nSelCell, kind);
    }
    m_pActiveView->m_nSelCell = m_nSelCell;
    Refresh();
    emit edited();
}

void CProgramPane::SetCellBodyPart(int part)
{
    if (CProgramSet* set = g_pActiveProgramSet) {
        const std::lock_guard<CGameLock> guard(m_world.m_lock);
        set->SetPartAt(m_nSelProgram, m_nSelCell, part);
    }
    Repaint();
    emit edited();
}
