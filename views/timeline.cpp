/*
 * Shows the ticks of a bout as a slider with coloured marks painted over it, and a caption and a
 * checkable play button to its left. A user's move of the slider or button goes out as seek or
 * playToggled, while the owner's calls drive the same widgets with m_bSetting raised, which keeps
 * those signals quiet. Marks and mouse presses share one mapping between ticks and pixels, so a
 * press on a mark lands on or near its tick. The tick count has to be set before a tick beyond the
 * old maximum can be shown, because the slider clamps its value to its range.
 */
#include "views/timeline.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <utility>

namespace {

// Each player's strong fighter colour; edits in ink.
const QColor kHit1Colour(0, 140, 140);
const QColor kHit2Colour(210, 90, 90);
const QColor kEditColour(40, 40, 160);

constexpr int kPlayWidth = 56;

}  // namespace

CTimelineSlider::CTimelineSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    setRange(0, 0);
    setSingleStep(1);
    setPageStep(10);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Timeline"));
}

void CTimelineSlider::SetMarkers(std::vector<TimelineMarker> markers)
{
    m_markers = std::move(markers);
    update();
}

void CTimelineSlider::AddMarker(const TimelineMarker& marker)
{
    m_markers.push_back(marker);
    update();
}

// The pixels the handle's centre can reach: half a handle in from the groove's left, over the
// groove's width less one handle. A groove of 200 at 0 with a handle of 10 gives left 5 and span
// 190.
CTimelineSlider::Track CTimelineSlider::HandleTrack() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    // A span of at least 1 keeps the bounds of the clamp in TickAt in order when the groove is no
    // wider than the handle.
    return {groove.left() + handle.width() / 2, std::max(groove.width() - handle.width(), 1)};
}

int CTimelineSlider::MarkerX(int64_t tick) const
{
    const Track track = HandleTrack();
    // Clamped while still 64 bits wide, so a tick past the end is drawn at the end instead of
    // wrapping in the cast.
    const int value = static_cast<int>(std::clamp<int64_t>(tick, minimum(), maximum()));
    return track.left + QStyle::sliderPositionFromValue(minimum(), maximum(), value, track.span);
}

int64_t CTimelineSlider::TickAt(int x) const
{
    const Track track = HandleTrack();
    return QStyle::sliderValueFromPosition(minimum(), maximum(),
                                           std::clamp(x - track.left, 0, track.span), track.span);
}

void CTimelineSlider::mousePressEvent(QMouseEvent* event)
{
    // With an empty range there is no other tick to jump to, so the press goes straight to the
    // base class.
    if (event->button() == Qt::LeftButton && maximum() > minimum()) {
        QStyleOptionSlider option;
        initStyleOption(&option);
        const QRect handle =
            style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
        if (!handle.contains(event->position().toPoint())) {
            // The handle comes under the mouse first, so the press below grabs it to drag.
            setSliderPosition(static_cast<int>(TickAt(event->position().toPoint().x())));
        }
    }
    QSlider::mousePressEvent(event);
}

void CTimelineSlider::paintEvent(QPaintEvent* event)
{
    // The base class paints first, so the marks lie over the groove and the handle.
    QSlider::paintEvent(event);
    if (m_markers.empty() || maximum() <= minimum())
        return;
    QPainter painter(this);
    const int h = height();
    for (const TimelineMarker& m : m_markers) {
        const int x = MarkerX(m.tick);
        switch (m.kind) {
        case TimelineMarker::Kind::Hit1:
            // Hits of kind Hit1 take the upper half and Hit2 the lower, so two on the same tick
            // both show: at height 24 the bars cover rows 1 to 10 and 13 to 22.
            painter.fillRect(x - 1, 1, 3, h / 2 - 2, kHit1Colour);
            break;
        case TimelineMarker::Kind::Hit2:
            painter.fillRect(x - 1, h / 2 + 1, 3, h / 2 - 2, kHit2Colour);
            break;
        case TimelineMarker::Kind::Edit: {
            const QPoint tip[3] = {QPoint(x - 4, 0), QPoint(x + 4, 0), QPoint(x, 6)};
            painter.setPen(Qt::NoPen);
            painter.setBrush(kEditColour);
            painter.drawPolygon(tip, 3);
            break;
        }
        }
    }
}

CTimeline::CTimeline(int sliderLeft, int sliderWidth, QWidget* parent)
    : QWidget(parent), m_nSliderLeft(sliderLeft), m_nSliderWidth(sliderWidth)
{
    setFixedHeight(kHeight);
    m_pCaption = new QLabel(this);
    m_pCaption->setObjectName(QStringLiteral("timelineCaption"));
    m_pCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pPlay = new QPushButton(this);
    m_pPlay->setObjectName(QStringLiteral("timelinePlay"));
    m_pPlay->setCheckable(true);
    m_pSlider = new CTimelineSlider(this);
    m_pSlider->setObjectName(QStringLiteral("timelineSlider"));
    Retranslate();
    connect(m_pSlider, &QSlider::valueChanged, this, [this](int value) {
        // valueChanged arrives while setValue or setMaximum is still running, so a flag raised
        // around those calls is enough to tell them from the user's moves.
        if (!m_bSetting)
            emit seek(value);
    });
    connect(m_pPlay, &QPushButton::toggled, this, [this](bool on) {
        // Outside the guard, because the button's text must follow its state when SetPlaying
        // changes it too.
        Retranslate();
        if (!m_bSetting)
            emit playToggled(on);
    });
}

void CTimeline::SetSliderSpan(int sliderLeft, int sliderWidth)
{
    m_nSliderLeft = sliderLeft;
    m_nSliderWidth = sliderWidth;
    const int h = height();
    // Laid out leftwards from the slider: with sliderLeft 200 the button starts at 138 and ends 6
    // pixels short of the slider, and the caption ends at 132.
    const int playLeft = m_nSliderLeft - kPlayWidth - 6;
    m_pCaption->setGeometry(4, 0, std::max(playLeft - 10, 0), h);
    m_pPlay->setGeometry(playLeft, 2, kPlayWidth, h - 4);
    m_pSlider->setGeometry(m_nSliderLeft, 0, m_nSliderWidth, h);
}

void CTimeline::SetTickCount(int64_t count)
{
    // Lowering the maximum below the current value moves the value as well, which would otherwise
    // go out as a seek.
    m_bSetting = true;
    m_pSlider->setMaximum(static_cast<int>(std::max<int64_t>(count, 0)));
    m_bSetting = false;
}

void CTimeline::ShowTick(int64_t tick)
{
    m_bSetting = true;
    m_pSlider->setValue(static_cast<int>(tick));
    m_bSetting = false;
}

void CTimeline::SetCaption(const QString& text)
{
    m_pCaption->setText(text);
}

QString CTimeline::Caption() const
{
    return m_pCaption->text();
}

void CTimeline::SetPlaying(bool playing)
{
    m_bSetting = true;
    m_pPlay->setChecked(playing);
    m_bSetting = false;
}

bool CTimeline::IsPlaying() const
{
    return m_pPlay->isChecked();
}

void CTimeline::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    SetSliderSpan(m_nSliderLeft, m_nSliderWidth);
}

void CTimeline::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
}

void CTimeline::Retranslate()
{
    // The text depends on the checked state, so this runs on each toggle as well as on a language
    // change.
    m_pPlay->setText(m_pPlay->isChecked() ? tr("Stop") : tr("Play"));
    m_pPlay->setToolTip(tr("Play the bout from the tick shown"));
    m_pSlider->setToolTip(tr("Ticks of the bout: click or drag, or Left/Right/Home/End"));
    m_pSlider->setAccessibleName(tr("Timeline"));
}
