// The timeline's slider under the mouse: a click lands on the tick under it.
#include "views/timeline.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(Timeline, AClickGoesToTheTickUnderTheMouseAndTellsIt)
{
    CTimeline timeline(100, 500);
    timeline.resize(620, CTimeline::kHeight);
    timeline.show();
    QSignalSpy seeks(&timeline, &CTimeline::seek);
    CTimelineSlider& slider = timeline.Slider();
    const int y = slider.height() / 2;
    // A short bout (wider steps than pixels) and a long one (more ticks than pixels); both
    // ends, and clicks on either side of the handle.
    for (const int64_t count : {25, 4000}) {
        timeline.SetTickCount(count);
        timeline.ShowTick(count / 2);
        for (const int64_t tick : {count - 3, int64_t{3}, count, int64_t{0}, count / 3}) {
            seeks.clear();
            QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(slider.MarkerX(tick), y));
            // A pixel holds several ticks of a long bout: the click lands within that pixel.
            EXPECT_EQ(slider.MarkerX(timeline.Tick()), slider.MarkerX(tick))
                << count << " ticks, clicked at " << tick << ", shows " << timeline.Tick();
            EXPECT_LE(std::abs(timeline.Tick() - tick), count / 400 + 1);
            ASSERT_FALSE(seeks.isEmpty());
            EXPECT_EQ(seeks.last().at(0).toLongLong(), timeline.Tick());
        }
    }
}

}  // namespace
