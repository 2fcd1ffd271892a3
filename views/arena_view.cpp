#include "views/arena_view.h"

#include "match/game_world.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

QColor ToQColor(Rgb c)
{
    return QColor(c.r, c.g, c.b);
}

// A struck segment lights up for a few frames.
constexpr Rgb kFlashColour{255, 230, 60};
constexpr Rgb kFlashPen{200, 0, 0};
constexpr int kFlashMs = 250;
constexpr int kBannerMs = 2000;

QPolygon ToPolygon(const std::array<Point, 7>& outline)
{
    QPolygon polygon(static_cast<int>(outline.size()));
    for (int k = 0; k < polygon.size(); ++k)
        polygon.setPoint(k, outline[static_cast<size_t>(k)].x, outline[static_cast<size_t>(k)].y);
    return polygon;
}

/// Fills the fighters' outlines with a painter: aliased, even-odd, one-pixel solid pen.
class CPainterCanvas : public IFighterCanvas {
public:
    explicit CPainterCanvas(QPainter& painter) : m_painter(painter) {}

    void FillPolygon(const std::array<Point, 7>& outline, Rgb fill, Rgb pen) override
    {
        m_painter.setPen(QPen(ToQColor(pen), 1, Qt::SolidLine));
        m_painter.setBrush(ToQColor(fill));
        m_painter.drawPolygon(ToPolygon(outline), Qt::OddEvenFill);
    }

private:
    QPainter& m_painter;
};

}  // namespace

CArenaView::CArenaView(GameWorld& world, QWidget* parent)
    : QFrame(parent), m_world(world), m_pickedFighter(&world.m_fighter1)
{
    // The sunken two-pixel client edge; fighters live in the area inside it.
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
    m_flashTimer.setSingleShot(true);
    connect(&m_flashTimer, &QTimer::timeout, this, [this] {
        m_flashPart = {-1, -1};
        repaint();
    });
    m_bannerTimer.setSingleShot(true);
    connect(&m_bannerTimer, &QTimer::timeout, this, [this] { ShowBanner(QString()); });
    {
        std::lock_guard<CGameLock> g(m_world.m_lock);
        m_world.PlaceFighters();
        m_snapshot1 = m_world.m_fighter1;
        m_snapshot2 = m_world.m_fighter2;
    }
}

QSize CArenaView::sizeHint() const
{
    // The arena of the control panel: 571 x 279 with its edge at scale 1.
    return SizeAt(m_scale);
}

QSize CArenaView::SizeAt(double scale)
{
    constexpr int kEdge = 2;
    return {static_cast<int>(std::lround(kArenaWidth * scale)) + 2 * kEdge,
            static_cast<int>(std::lround(kArenaHeight * scale)) + 2 * kEdge};
}

void CArenaView::SetScale(double scale)
{
    m_scale = std::max(scale, 1.0);
    resize(SizeAt(m_scale));
    updateGeometry();
    update();
}

void CArenaView::RedrawNow()
{
    {
        std::lock_guard<CGameLock> g(m_world.m_lock);
        m_snapshot1 = m_world.m_fighter1;
        m_snapshot2 = m_world.m_fighter2;
    }
    repaint();
}

void CArenaView::ShowFighters(const CFighter& fighter1, const CFighter& fighter2)
{
    m_snapshot1 = fighter1;
    m_snapshot2 = fighter2;
    repaint();
}

void CArenaView::PaintTo(QPainter& painter, int w, int h)
{
    if (w <= 0 || h <= 0)
        return;
    // Composed off-screen and copied in one go, so a half-drawn arena is never seen.
    QPixmap buffer(w, h);
    if (buffer.isNull())
        return;
    buffer.fill(ToQColor(kArenaBackground));
    {
        QPainter memory(&buffer);
        memory.setRenderHint(QPainter::Antialiasing, false);
        if (m_scale != 1.0)
            memory.scale(m_scale, m_scale);
        CPainterCanvas canvas(memory);
        // Player 2 covers player 1 where they overlap.
        m_snapshot1.Draw(canvas);
        m_snapshot2.Draw(canvas);
        const CFighter* fighters[2] = {&m_snapshot1, &m_snapshot2};
        for (size_t p = 0; p < 2; ++p) {
            const int part = m_flashPart[p];
            if (part >= 0 && part < kBodyParts)
                canvas.FillPolygon(fighters[p]->m_segments[static_cast<size_t>(part)].MakeRegion(),
                                   kFlashColour, kFlashPen);
        }
        memory.resetTransform();
        if (!m_strBanner.isEmpty()) {
            QFont font = memory.font();
            font.setPixelSize(28);
            font.setBold(true);
            memory.setFont(font);
            const QRect box(0, h / 2 - 30, w, 60);
            memory.fillRect(box, QColor(255, 255, 255, 200));
            memory.setPen(QColor(100, 60, 150));
            memory.drawText(box, Qt::AlignCenter, m_strBanner);
        }
    }
    painter.drawPixmap(0, 0, buffer);
}

void CArenaView::FlashSegment(int player, int part)
{
    if (player < 0 || player > 1)
        return;
    m_flashPart[static_cast<size_t>(player)] = part;
    m_flashTimer.start(kFlashMs);
    repaint();
}

int CArenaView::FlashingPart(int player) const
{
    return player < 0 || player > 1 ? -1 : m_flashPart[static_cast<size_t>(player)];
}

void CArenaView::ShowBanner(const QString& text)
{
    m_strBanner = text;
    if (text.isEmpty())
        m_bannerTimer.stop();
    else
        m_bannerTimer.start(kBannerMs);
    repaint();
}

void CArenaView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const QRect area = contentsRect();
    painter.save();
    painter.translate(area.topLeft());
    painter.setClipRect(0, 0, area.width(), area.height());
    PaintTo(painter, area.width(), area.height());
    painter.restore();
    drawFrame(&painter);
}

Point CArenaView::ToArena(QPoint widgetPos) const
{
    const QPoint p = widgetPos - ArenaOrigin();
    if (m_scale == 1.0)
        return {p.x(), p.y()};
    // The arena point whose scaled pixel square holds the widget pixel.
    return {static_cast<int32_t>(std::floor(p.x() / m_scale)),
            static_cast<int32_t>(std::floor(p.y() / m_scale))};
}

void CArenaView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const Point at = ToArena(event->position().toPoint());
    CFighter* picked = nullptr;
    int32_t part = kNoSelectedPart;
    {
        std::lock_guard<CGameLock> g(m_world.m_lock);
        CFighter& f1 = m_world.m_fighter1;
        CFighter& f2 = m_world.m_fighter2;
        // The outlines of the last paint may be older than the fighters a bout has moved.
        f1.UpdateWorldPolygons();
        f2.UpdateWorldPolygons();
        const PickedPart hit = PickBodyPart(f1, f2, at);
        if (hit.player >= 0) {
            picked = hit.player == 0 ? &f1 : &f2;
            part = hit.part;
        }
        if (picked != nullptr)
            picked->m_selectedPart = part;
    }
    if (picked == nullptr)
        return;
    m_pickedFighter = picked;
    m_dragging = true;
    m_lastPoint = at;
    RedrawNow();
    // Qt keeps sending the moves to the pressed widget until release, as a mouse capture would.
    emit bodyPartPicked(part);
}

void CArenaView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    const Point at = ToArena(event->position().toPoint());
    const int32_t dx = m_lastPoint.x - at.x;
    const int32_t dy = m_lastPoint.y - at.y;
    const auto distance = static_cast<int32_t>(
        std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
    // Moving right turns one way; left or straight up and down the other.
    const int32_t delta = dx < 0 ? -distance : distance;
    if (m_pickedFighter != nullptr) {
        std::lock_guard<CGameLock> g(m_world.m_lock);
        m_pickedFighter->DragRotate(delta);
    }
    RedrawNow();
    m_lastPoint = at;
}

void CArenaView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
}

void CArenaView::mouseDoubleClickEvent(QMouseEvent* /*event*/)
{
    // The second press of a double click comes only as this event and picks nothing: the
    // first press already did.
    emit doubleClicked();
}
