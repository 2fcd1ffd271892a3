#pragma once

#include <QSlider>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

class QLabel;
class QPushButton;

/// A tick the timeline marks: a player's hit or a changed set.
struct TimelineMarker {
    enum class Kind { Hit1, Hit2, Edit };
    int64_t tick = 0;
    Kind kind = Kind::Hit1;
};

/// The slider of the timeline: ticks 0..n, with the markers drawn over its groove.
class CTimelineSlider : public QSlider {
    Q_OBJECT

public:
    explicit CTimelineSlider(QWidget* parent = nullptr);
    void SetMarkers(std::vector<TimelineMarker> markers);
    void AddMarker(const TimelineMarker& marker);
    const std::vector<TimelineMarker>& Markers() const { return m_markers; }
    /// Where the marker of `tick` is drawn, in the slider's coordinates.
    int MarkerX(int64_t tick) const;
    /// The tick whose marker would be drawn nearest to `x`, within the slider's range.
    int64_t TickAt(int x) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    /// A left click off the handle goes to the tick under the mouse (and keeps dragging from
    /// there), not a page toward it.
    void mousePressEvent(QMouseEvent* event) override;

private:
    /// Where the handle's centre travels: from `left` over `span` pixels.
    struct Track {
        int left;
        int span;
    };
    Track HandleTrack() const;

    std::vector<TimelineMarker> m_markers;
};

/// The ticks of the current or last bout, under the arena: a play button, the tick shown and
/// the slider, whose left edge lines up with the arena's. Tells when the user moves the
/// slider (dragging, clicking, Left/Right/Home/End while it has the focus) or presses play;
/// setting it from the program tells nothing. GUI thread only.
class CTimeline : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 28;

    /// `sliderLeft` and `sliderWidth`: the arena's place in the window, in pixels.
    CTimeline(int sliderLeft, int sliderWidth, QWidget* parent = nullptr);

    /// The slider under the arena again, after the arena grew or shrank.
    void SetSliderSpan(int sliderLeft, int sliderWidth);
    /// Ticks 0..count; keeps the shown tick where it can.
    void SetTickCount(int64_t count);
    int64_t TickCount() const { return m_pSlider->maximum(); }
    void ShowTick(int64_t tick);
    int64_t Tick() const { return m_pSlider->value(); }
    /// The text before the slider, e.g. "REPLAY 12 / 25".
    void SetCaption(const QString& text);
    QString Caption() const;
    void SetPlaying(bool playing);
    bool IsPlaying() const;

    CTimelineSlider& Slider() const { return *m_pSlider; }
    QPushButton& PlayButton() const { return *m_pPlay; }

signals:
    /// The user moved the slider to `tick`.
    void seek(qint64 tick);
    /// The user pressed play (true) or stop (false).
    void playToggled(bool play);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();

    int m_nSliderLeft;
    int m_nSliderWidth;
    bool m_bSetting = false;
    QLabel* m_pCaption = nullptr;
    QPushButton* m_pPlay = nullptr;
    CTimelineSlider* m_pSlider = nullptr;
};
