#pragma once

#include "fighter/fighter.h"
#include "fighter/pick.h"

#include <QFrame>
#include <QPoint>
#include <QString>
#include <QTimer>

#include <array>

struct GameWorld;
class QPainter;

/// The arena: both fighters drawn on grey, body parts picked with a click and turned by
/// dragging. Paints a copy of the fighters (a snapshot), so a bout worker moving the real
/// ones never races the paint; every pick and drag works on the real fighters under the
/// game lock. GUI thread only.
class CArenaView : public QFrame {
    Q_OBJECT

public:
    /// Points player 2 at player 1 and puts both on their start spots, once per run.
    explicit CArenaView(GameWorld& world, QWidget* parent = nullptr);

    /// Copies both fighters under the game lock and repaints at once. Never call it while
    /// holding the game lock.
    void RedrawNow();
    /// Shows fighters that were already copied (the bout hands over its snapshot) at once.
    void ShowFighters(const CFighter& fighter1, const CFighter& fighter2);
    /// Draws the snapshot into `painter` with the arena's origin at (0, 0), w x h pixels, at
    /// the arena's scale.
    void PaintTo(QPainter& painter, int w, int h);

    /// The arena inside its edge at scale 1, in arena points.
    static constexpr int kArenaWidth = 567;
    static constexpr int kArenaHeight = 275;
    /// Shows the arena `scale` times as large (1 or more): the fighters are drawn scaled and
    /// a click is picked where it lies in arena points. The widget's size follows.
    void SetScale(double scale);
    double Scale() const { return m_scale; }
    /// The widget's size at `scale`, edge included.
    static QSize SizeAt(double scale);

    /// Shows a struck segment in the flash colour for a few frames: part `part` (0..14) of
    /// player `player`'s fighter (0 or 1).
    void FlashSegment(int player, int part);
    /// The part of the player's fighter flashing now, or -1.
    int FlashingPart(int player) const;
    /// A line over the arena for two seconds, e.g. "Player 1 wins 4 : 2"; empty clears it.
    void ShowBanner(const QString& text);
    const QString& Banner() const { return m_strBanner; }

    /// The fighters as the arena shows them now (player 0 or 1).
    const CFighter& Shown(int player) const { return player == 0 ? m_snapshot1 : m_snapshot2; }

    /// The fighter whose segment was picked last; dragging turns its selected segment.
    CFighter* PickedFighter() const { return m_pickedFighter; }
    bool IsDragging() const { return m_dragging; }
    /// Where arena point (0, 0) lies in widget coordinates (inside the sunken edge).
    QPoint ArenaOrigin() const { return contentsRect().topLeft(); }

    QSize sizeHint() const override;

signals:
    /// A segment was picked: the body part for the editing commands.
    void bodyPartPicked(int part);
    /// A double click anywhere in the arena: apply the part picked last.
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    /// A widget position in arena coordinates.
    Point ToArena(QPoint widgetPos) const;

    double m_scale = 1.0;
    GameWorld& m_world;
    CFighter* m_pickedFighter = nullptr;
    bool m_dragging = false;
    Point m_lastPoint{};
    // What the arena shows; Draw runs the geometry pass on these copies only.
    CFighter m_snapshot1;
    CFighter m_snapshot2;
    std::array<int, 2> m_flashPart{-1, -1};
    QTimer m_flashTimer;
    QString m_strBanner;
    QTimer m_bannerTimer;
};
