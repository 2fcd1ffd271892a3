// The program view: one player's program tree, painted from the core's layout.
#include "views/program_view.h"

#include "programs/program_layout.h"
#include "programs/program_set.h"
#include "res/resource_ids.h"
#include "views/cell_meaning.h"
#include "widgets/artwork.h"

#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <vector>

namespace {

/// One thing to paint, copied out of the set under the lock: a line's pixels or a cell.
struct PaintOp {
    bool bLine = false;
    RowRect pixels;  ///< the line's pixels
    int x = 0;       ///< the cell's top-left
    int y = 0;
    layout::CellLook look;
};

bool Intersects(const RowRect& a, const RowRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

/// Keeps what falls into the visible rectangle, in drawing order. Rows and cells outside it
/// cost only the walk that places them, however far the view is scrolled.
class VisibleCollector : public layout::TreeVisitor {
public:
    VisibleCollector(const CProgramSet& set, int cellSize, RowRect visible, int selProgram,
                     int selCell, std::vector<PaintOp>& ops)
        : m_set(set), m_nCellSize(cellSize), m_visible(visible), m_nSelProgram(selProgram),
          m_nSelCell(selCell), m_ops(ops)
    {}

    void Row(int32_t program, layout::Point at, layout::RowStyle style) override
    {
        const int S = m_nCellSize;
        if (S <= 0 || at.y >= m_visible.bottom || at.y + S <= m_visible.top)
            return;
        const auto n = static_cast<int>(m_set.Program(program).m_cells.size());
        const int first = std::max(0, (m_visible.left - at.x) / S);
        const int last = std::min(n, (m_visible.right - at.x + S - 1) / S);
        for (int j = first; j < last; ++j) {
            m_ops.push_back(
                {false,
                 {},
                 at.x + j * S,
                 at.y,
                 layout::LookOfCell(m_set, program, j, style, m_nSelProgram, m_nSelCell)});
        }
    }

    void Line(layout::Point from, layout::Point to) override
    {
        const RowRect pixels = layout::LinePixels(from, to);
        if (Intersects(pixels, m_visible))
            m_ops.push_back({true, pixels, 0, 0, {}});
    }

private:
    const CProgramSet& m_set;
    int m_nCellSize;
    RowRect m_visible;
    int m_nSelProgram;
    int m_nSelCell;
    std::vector<PaintOp>& m_ops;
};

/// Remainder in [0, d), also for negative n.
int Mod(int n, int d)
{
    const int r = n % d;
    return r < 0 ? r + d : r;
}

}  // namespace

CProgramView::CProgramView(QWidget* parent) : QAbstractScrollArea(parent)
{
    for (int k = 0; k < res::kKindIcons; ++k)
        m_bmKind[static_cast<size_t>(k)] = CArtwork::Bitmap(res::KindIconId(k));
    for (int p = 0; p < res::kPartIcons; ++p)
        m_bmPart[static_cast<size_t>(p)] = CArtwork::Bitmap(res::PartIconId(p));

    setFrameShape(QFrame::NoFrame);
    // A click or Tab gives the view the keyboard for its arrow keys; the edit keys are the
    // menus'.
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { OnScrollAction(Qt::Vertical, action); });
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { OnScrollAction(Qt::Horizontal, action); });
}

void CProgramView::SetProgramSet(CProgramSet* pSet, CGameLock* pLock)
{
    m_pProgramSet = pSet;
    m_rows.clear();
    m_pEditor = nullptr;
    m_pLock = pLock;
}

void CProgramView::SetEditor(CProgramEditor* pEditor, CGameLock* pLock)
{
    m_pProgramSet = pEditor != nullptr ? &pEditor->Set() : nullptr;
    m_rows.clear();
    m_pEditor = pEditor;
    m_pLock = pLock;
}

EditorSelection CProgramView::Selection() const
{
    return m_pEditor != nullptr ? m_pEditor->Selection() : EditorSelection{-1, -1};
}

std::unique_lock<CGameLock> CProgramView::LockSet() const
{
    return m_pLock ? std::unique_lock<CGameLock>(*m_pLock) : std::unique_lock<CGameLock>();
}

QSize CProgramView::minimumSizeHint() const
{
    const int S = CArtwork::BitmapSize(res::IDB_KIND_ATTACK).width();
    const int twoRows = layout::kGap + 2 * (S + layout::kGap);
    return {3 * S, twoRows + 2 * frameWidth() + horizontalScrollBar()->sizeHint().height()};
}

QString CProgramView::CellTip(QPoint viewportPoint)
{
    int program = 0;
    int cell = 0;
    if (!HitTest(viewportPoint + QPoint(m_nScrollX, m_nScrollY), program, cell))
        return {};
    CellList cells;
    {
        // The bout may have changed the set since the hit test let go of the lock.
        const std::unique_lock<CGameLock> guard = LockSet();
        if (static_cast<size_t>(program) >= m_pProgramSet->Programs().size())
            return {};
        cells = m_pProgramSet->Programs()[static_cast<size_t>(program)].m_cells;
    }
    return cell_meaning::Describe(program, cells, cell);
}

bool CProgramView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = CellTip(help->pos());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, viewport());
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

int CProgramView::CellSize()
{
    m_nCellSize = CArtwork::BitmapSize(res::IDB_KIND_ATTACK).width();
    return m_nCellSize;
}

void CProgramView::DrawView(QPainter& painter)
{
    const int S = CellSize();
    const int W = viewport()->width();
    const int H = viewport()->height();
    const RowRect visible{m_nScrollX, m_nScrollY, m_nScrollX + W, m_nScrollY + H};

    std::vector<PaintOp> ops;
    if (m_pProgramSet) {
        const std::unique_lock<CGameLock> guard = LockSet();
        const EditorSelection selection = Selection();
        VisibleCollector collector(*m_pProgramSet, S, visible, selection.program, selection.cell,
                                   ops);
        layout::DrawTrees(*m_pProgramSet, S, collector, m_rows);
    }

    // Paint in content coordinates; the paper is tiled from the content origin, so any
    // scroll offset shows the same pixels as one picture of the whole content would.
    painter.save();
    painter.translate(-m_nScrollX, -m_nScrollY);
    const QRect area(m_nScrollX, m_nScrollY, W, H);
    painter.setClipRect(area);
    const QPixmap paper = CArtwork::Bitmap(res::IDB_PAPER);
    if (!paper.isNull()) {
        painter.drawTiledPixmap(
            area, paper, QPoint(Mod(m_nScrollX, paper.width()), Mod(m_nScrollY, paper.height())));
    }

    const QPixmap placeholder = CArtwork::PlaceholderIcon();
    const auto iconOf = [&](const layout::CellLook& look) -> const QPixmap& {
        switch (look.table) {
        case layout::IconTable::Kind:
            return m_bmKind[static_cast<size_t>(look.index)];
        case layout::IconTable::Part:
            return m_bmPart[static_cast<size_t>(look.index)];
        case layout::IconTable::Placeholder:
            break;
        }
        return placeholder;
    };
    const std::array<QPixmap, 5> tiles{QPixmap(), CArtwork::Bitmap(res::IDB_RUNNING_CELL),
                                       CArtwork::Bitmap(res::IDB_SELECTED_CELL),
                                       CArtwork::Bitmap(res::IDB_PART_CELL),
                                       CArtwork::Bitmap(res::IDB_KIND_CELL)};
    // A tiled cell shows only the icon's inner square, so the tile's frame stays visible.
    const QRect inner(3, 3, S - 6, S - 6);
    for (const PaintOp& op : ops) {
        if (op.bLine) {
            painter.fillRect(QRect(op.pixels.left, op.pixels.top, op.pixels.right - op.pixels.left,
                                   op.pixels.bottom - op.pixels.top),
                             Qt::black);
            continue;
        }
        const QPixmap& icon = iconOf(op.look);
        if (op.look.InnerIconOnly()) {
            painter.drawPixmap(op.x, op.y, tiles[static_cast<size_t>(op.look.tile)]);
            painter.drawPixmap(QPoint(op.x + inner.x(), op.y + inner.y()), icon, inner);
        } else {
            painter.drawPixmap(op.x, op.y, icon);
        }
    }
    painter.restore();
}

void CProgramView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(viewport());
    DrawView(painter);
}

void CProgramView::RedrawNow()
{
    viewport()->repaint();
}

int CProgramView::MeasureTrees(int& width)
{
    const int S = CellSize();
    int32_t w = 0;
    int32_t h = 0;
    if (m_pProgramSet) {
        const std::unique_lock<CGameLock> guard = LockSet();
        h = layout::MeasureTrees(*m_pProgramSet, S, w);
    } else {
        CProgramSet none;  // nothing shown: the bare margins
        none.Assign({});
        h = layout::MeasureTrees(none, S, w);
    }
    width = w;
    return h;
}

void CProgramView::UpdateScrollBars()
{
    // The page is the outer size, scroll bars included, as the position range is defined.
    const int outerW = width();
    const int outerH = height();
    m_nContentHeight = MeasureTrees(m_nContentWidth);

    const auto setBar = [](QScrollBar* bar, int maximum, int page, int pos) {
        bar->setRange(0, std::max(0, maximum - page + 1));
        bar->setPageStep(page);
        bar->setSingleStep(kLineStep);
        bar->setValue(pos);
    };
    setBar(verticalScrollBar(), m_nContentHeight, outerH, m_nScrollY);
    setBar(horizontalScrollBar(), m_nContentWidth, outerW, m_nScrollX);
    // Content that shrank under the offsets would show cut-off rows with no bar to scroll
    // back with: the offsets follow the bars, which keep inside their new ranges.
    m_nScrollX = horizontalScrollBar()->value();
    m_nScrollY = verticalScrollBar()->value();
    RedrawNow();
}

void CProgramView::OnScrollAction(Qt::Orientation bar, int action)
{
    // Called before the bar takes its new value: the old one is still its value and the
    // proposed one its slider position, which is what a thumb drag or the wheel tracks.
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        return HandleScroll(bar, ScrollCode::LineUp);
    case QAbstractSlider::SliderSingleStepAdd:
        return HandleScroll(bar, ScrollCode::LineDown);
    case QAbstractSlider::SliderPageStepSub:
        return HandleScroll(bar, ScrollCode::PageUp);
    case QAbstractSlider::SliderPageStepAdd:
        return HandleScroll(bar, ScrollCode::PageDown);
    case QAbstractSlider::SliderToMinimum:
        return HandleScroll(bar, ScrollCode::Top);
    case QAbstractSlider::SliderToMaximum:
        return HandleScroll(bar, ScrollCode::Bottom);
    case QAbstractSlider::SliderMove:
        return HandleScroll(bar, ScrollCode::ThumbTrack);
    default:
        return HandleScroll(bar, ScrollCode::EndScroll);
    }
}

void CProgramView::HandleScroll(Qt::Orientation bar, ScrollCode code)
{
    QScrollBar* scrollBar = bar == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
    const int maximum = bar == Qt::Vertical ? m_nContentHeight : m_nContentWidth;
    const int page = scrollBar->pageStep();
    const int position = scrollBar->value();
    const int track = scrollBar->sliderPosition();

    int pos = position;
    switch (code) {
    case ScrollCode::LineUp:
        pos = position - kLineStep;
        break;
    case ScrollCode::LineDown:
        pos = position + kLineStep;
        break;
    case ScrollCode::PageUp:
        pos = position - page;
        break;
    case ScrollCode::PageDown:
        pos = position + page;
        break;
    case ScrollCode::ThumbPosition:
    case ScrollCode::ThumbTrack:
        pos = track;
        break;
    case ScrollCode::Top:
        pos = 0;
        break;
    case ScrollCode::Bottom:
        pos = maximum;
        break;
    case ScrollCode::EndScroll:
        return;
    }
    if (pos < 0)
        pos = 0;
    if (pos > maximum - page + 1)
        pos = maximum - page + 1;
    scrollBar->setValue(pos);  // the bar keeps itself inside its range

    ScrollContentTo(horizontalScrollBar()->value(), verticalScrollBar()->value());
    RedrawNow();
}

void CProgramView::ScrollContentTo(int x, int y)
{
    viewport()->scroll(m_nScrollX - x, m_nScrollY - y);
    m_nScrollX = x;
    m_nScrollY = y;
}

void CProgramView::scrollContentsBy(int /*dx*/, int /*dy*/)
{}

bool CProgramView::HitTest(QPoint contentPoint, int& program, int& cell)
{
    if (!m_pProgramSet)
        return false;
    const int S = CellSize();
    const std::unique_lock<CGameLock> guard = LockSet();
    int32_t p = 0;
    int32_t c = 0;
    if (!layout::HitTest(*m_pProgramSet, m_rows, {contentPoint.x(), contentPoint.y()}, S, p, c))
        return false;
    program = p;
    cell = c;
    return true;
}

void CProgramView::ClickCell(int program, int cell)
{
    emit viewClicked(this, program, cell);
    {
        const std::unique_lock<CGameLock> guard = LockSet();
        if (m_pEditor != nullptr)
            m_pEditor->Click(program, cell);
        else
            m_pProgramSet->MarkCurrent(m_pProgramSet->ParentOf(program), program);
    }
    UpdateScrollBars();  // another branch unfolded: the content has another extent
}

void CProgramView::mousePressEvent(QMouseEvent* event)
{
    emit viewPressed(this);
    int program = 0;
    int cell = 0;
    if (event->button() == Qt::LeftButton &&
        HitTest(event->position().toPoint() + QPoint(m_nScrollX, m_nScrollY), program, cell))
        ClickCell(program, cell);
    // Clicks on the view end here, hit or not; the pane learns of hits through the signal.
    event->accept();
}

void CProgramView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // Reached with Tab, the view becomes the target of the edit keys as a click makes it.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
        emit viewPressed(this);
}

void CProgramView::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (m_pEditor == nullptr || m_pProgramSet == nullptr ||
        (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Up && key != Qt::Key_Down)) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const int S = CellSize();
    // Where the selected cell was drawn last, in content coordinates.
    QPoint centre;
    int cells = 0;
    {
        const std::unique_lock<CGameLock> guard = LockSet();
        const EditorSelection selection = m_pEditor->Selection();
        const auto& programs = m_pProgramSet->Programs();
        if (selection.program <= 0 || static_cast<size_t>(selection.program) >= programs.size())
            return;
        const CProgram& program = programs[static_cast<size_t>(selection.program)];
        cells = static_cast<int>(program.m_cells.size());
        const RowRect row = RowOf(selection.program);
        centre = QPoint(row.left + selection.cell * S + S / 2, row.top + S / 2);
    }
    const EditorSelection selection = Selection();
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
        const int step = key == Qt::Key_Left ? -1 : 1;
        const int cell = selection.cell + step;
        if (cell >= 0 && cell < cells) {
            ClickCell(selection.program, cell);
        } else {
            // Past either end of the program: on along its row, to the descendant drawn to
            // its right or back to the program it continues, over the connector between.
            int program = 0;
            int hit = 0;
            for (int x = centre.x() + step * S; x >= 0 && x < m_nContentWidth;
                 x += step * std::max(S / 4, 1)) {
                if (HitTest(QPoint(x, centre.y()), program, hit) && program != selection.program) {
                    ClickCell(program, hit);
                    break;
                }
            }
        }
    } else {
        // The nearest row drawn above or below: the cell under the same column, else the
        // nearest cell of that row to its left, else to its right.
        const int pitch = S + layout::kGap;
        const int direction = key == Qt::Key_Up ? -1 : 1;
        const auto pick = [&](int y) {
            int program = 0;
            int cell = 0;
            for (int x = centre.x(); x >= layout::kGap; x -= S) {
                if (HitTest(QPoint(x, y), program, cell)) {
                    ClickCell(program, cell);
                    return true;
                }
            }
            for (int x = centre.x() + S; x < m_nContentWidth; x += S) {
                if (HitTest(QPoint(x, y), program, cell)) {
                    ClickCell(program, cell);
                    return true;
                }
            }
            return false;
        };
        for (int y = centre.y() + direction * pitch; y >= 0 && y < m_nContentHeight;
             y += direction * pitch) {
            if (pick(y))
                break;
        }
    }
    EnsureSelectionVisible();
    event->accept();
}

void CProgramView::EnsureSelectionVisible()
{
    const int S = CellSize();
    QRect cell;
    {
        const std::unique_lock<CGameLock> guard = LockSet();
        const EditorSelection selection = Selection();
        if (selection.program <= 0 || !m_pProgramSet->IsProgram(selection.program))
            return;
        const RowRect row = RowOf(selection.program);
        cell = QRect(row.left + selection.cell * S, row.top, S, S);
    }
    const QRect shown(m_nScrollX, m_nScrollY, viewport()->width(), viewport()->height());
    if (shown.contains(cell))
        return;
    const int x = std::clamp(m_nScrollX, cell.right() + layout::kGap - shown.width(),
                             std::max(cell.left() - layout::kGap, 0));
    const int y = std::clamp(m_nScrollY, cell.bottom() + layout::kGap - shown.height(),
                             std::max(cell.top() - layout::kGap, 0));
    horizontalScrollBar()->setValue(x);
    verticalScrollBar()->setValue(y);
    ScrollContentTo(horizontalScrollBar()->value(), verticalScrollBar()->value());
    RedrawNow();
}
