#include "res/resource_ids.h"
#include "widgets/artwork.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr QRgb kFace = qRgb(227, 210, 133);
constexpr QRgb kLight = qRgb(242, 234, 198);
constexpr QRgb kBlack = qRgb(0, 0, 0);

QImage Picture(int id)
{
    return CArtwork::Bitmap(id).toImage().convertToFormat(QImage::Format_RGB32);
}

QRgb Pixel(const QImage& img, int x, int y)
{
    return img.pixel(x, y) | 0xFF000000u;
}

int CountColour(const QImage& img, QRgb colour, QRect area = {})
{
    if (area.isNull()) {
        area = img.rect();
    }
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            n += Pixel(img, x, y) == colour ? 1 : 0;
        }
    }
    return n;
}

int CountDifferences(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            n += Pixel(a, x, y) != Pixel(b, x, y) ? 1 : 0;
        }
    }
    return n;
}

struct SizeCase {
    int first;
    int last;
    int w;
    int h;
};

}  // namespace

// Every picture the views and the panel ask for exists at its documented size.
TEST(Artwork, EveryBitmapHasItsDocumentedSize)
{
    const SizeCase cases[] = {
        {132, 132, 100, 100}, {136, 136, 30, 30}, {138, 161, 30, 30}, {162, 166, 39, 31},
        {167, 172, 38, 30},   {173, 175, 50, 31}, {176, 176, 38, 30}, {177, 177, 30, 30},
        {178, 178, 50, 31},   {179, 179, 50, 20},
    };
    int seen = 0;
    for (const SizeCase& c : cases) {
        for (int id = c.first; id <= c.last; ++id) {
            SCOPED_TRACE(id);
            const QPixmap pm = CArtwork::Bitmap(id);
            ASSERT_FALSE(pm.isNull());
            EXPECT_EQ(pm.size(), QSize(c.w, c.h));
            EXPECT_EQ(CArtwork::BitmapSize(id), QSize(c.w, c.h));
            ++seen;
        }
    }
    EXPECT_EQ(seen, static_cast<int>(res::kAllBitmaps.size()));
    for (int id : res::kAllBitmaps) {
        EXPECT_TRUE(CArtwork::IsBitmap(id)) << id;
    }
}

// Numbers that name no bitmap (the sound, dialogs, gaps, out of range) give nothing.
TEST(Artwork, NumbersThatAreNoBitmapGiveANullPicture)
{
    for (int id : {0, -1, 100, 128, 131, 133, 134, 135, 137, 180, 1013}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(CArtwork::IsBitmap(id));
        EXPECT_TRUE(CArtwork::Bitmap(id).isNull());
        EXPECT_FALSE(CArtwork::BitmapSize(id).isValid());
    }
}

// The selection and execution frames: three exact rings, then the face.
TEST(Artwork, SelectionAndRunningFramesHaveExactRings)
{
    struct FrameCase {
        int id;
        QRgb outer;
    };
    for (const FrameCase& c : {FrameCase{145, qRgb(37, 31, 5)}, FrameCase{177, qRgb(255, 0, 0)}}) {
        SCOPED_TRACE(c.id);
        const QImage img = Picture(c.id);
        const QRgb rings[] = {c.outer, qRgb(213, 183, 69), c.outer};
        for (int inset = 0; inset < 3; ++inset) {
            const int far = 29 - inset;
            for (int i = inset; i <= far; ++i) {
                ASSERT_EQ(Pixel(img, i, inset), rings[inset]) << "top " << i << "," << inset;
                ASSERT_EQ(Pixel(img, i, far), rings[inset]) << "bottom " << i << "," << far;
                ASSERT_EQ(Pixel(img, inset, i), rings[inset]) << "left " << inset << "," << i;
                ASSERT_EQ(Pixel(img, far, i), rings[inset]) << "right " << far << "," << i;
            }
        }
        EXPECT_EQ(CountColour(img, kFace, QRect(3, 3, 24, 24)), 24 * 24);
    }
}

// The two sunken tiles meet as one double-width slot: face in the middle, light bottom rows,
// and no edge where the part cell (left) touches the kind cell (right).
TEST(Artwork, SunkenCellTilesShowTheFaceAndTheirEdges)
{
    const QImage part = Picture(res::IDB_PART_CELL);
    const QImage kind = Picture(res::IDB_KIND_CELL);
    EXPECT_EQ(CountColour(part, kFace, QRect(3, 3, 24, 24)), 24 * 24);
    EXPECT_EQ(CountColour(kind, kFace, QRect(3, 3, 24, 24)), 24 * 24);
    for (int y = 27; y < 30; ++y) {
        EXPECT_EQ(Pixel(part, 15, y), kLight) << y;
        EXPECT_EQ(Pixel(kind, 15, y), kLight) << y;
    }
    for (int d = 0; d < 3; ++d) {
        EXPECT_NE(Pixel(part, 15, d), kFace);        // dark top
        EXPECT_NE(Pixel(part, d, 15), kFace);        // dark left
        EXPECT_NE(Pixel(kind, 15, d), kFace);        // dark top
        EXPECT_EQ(Pixel(kind, 29 - d, 15), kLight);  // light right
        EXPECT_EQ(Pixel(part, 29 - d, 15), kFace);   // open towards the kind cell
        EXPECT_EQ(Pixel(kind, d, 15), kFace);        // open towards the part cell
    }
}

// Kind icons 138..142 are right halves of a raised button, 143..160 left halves; all carry a
// black symbol inside the 24x24 square that the program view copies.
TEST(Artwork, RaisedIconsHaveTheirEdgesAndABlackSymbol)
{
    for (int id = 138; id <= 160; ++id) {
        if (id == 145) {
            continue;  // the selection frame sits in the middle of the range
        }
        SCOPED_TRACE(id);
        const QImage img = Picture(id);
        const bool rightHalf = id <= 142;
        EXPECT_EQ(Pixel(img, 15, 0), kLight);                      // light top
        EXPECT_NE(Pixel(img, 15, 29), kFace);                      // dark bottom
        EXPECT_EQ(Pixel(img, 0, 15), rightHalf ? kFace : kLight);  // left edge only on a left half
        if (rightHalf) {
            EXPECT_NE(Pixel(img, 29, 15), kFace);
        } else {
            EXPECT_EQ(Pixel(img, 29, 15), kFace);
        }
        const int ink = CountColour(img, kBlack, QRect(3, 3, 24, 24));
        EXPECT_GT(ink, 20);
        EXPECT_EQ(ink, CountColour(img, kBlack));  // the symbol stays inside the copied square
        EXPECT_GT(CountColour(img, kFace, QRect(3, 3, 24, 24)), 24 * 24 / 3);
    }
}

// Pairs of body parts that share a picture, and forearm and hand of the front arm that differ in
// three pixels only; the upper arm carries no letter.
TEST(Artwork, BodyPartIconsShareOrDifferAsDocumented)
{
    EXPECT_EQ(CountDifferences(Picture(150), Picture(151)), 3);
    EXPECT_EQ(CountDifferences(Picture(153), Picture(154)), 0);
    EXPECT_EQ(CountDifferences(Picture(156), Picture(157)), 0);
    EXPECT_EQ(CountDifferences(Picture(159), Picture(160)), 0);
    EXPECT_GT(CountDifferences(Picture(149), Picture(150)), 10);  // letter R
    EXPECT_GT(CountDifferences(Picture(152), Picture(153)), 10);  // letter L
    EXPECT_GT(CountDifferences(Picture(155), Picture(156)), 10);
    EXPECT_GT(CountDifferences(Picture(158), Picture(159)), 10);
    // The rear limb is the front limb mirrored, apart from the edges and the letter.
    const QImage front = Picture(149).copy(3, 3, 24, 24);
    const QImage rear = Picture(152).copy(3, 3, 24, 24);
    EXPECT_EQ(CountDifferences(front.mirrored(true, false), rear), 0);
}

// Paper: near-white RGB(252,252,252) with light grey specks only.
TEST(Artwork, PaperIsNearWhiteWithLightSpecks)
{
    const QImage img = Picture(res::IDB_PAPER);
    const int paper = CountColour(img, qRgb(252, 252, 252));
    EXPECT_GT(paper, 100 * 100 * 85 / 100);
    EXPECT_LT(paper, 100 * 100);
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            ASSERT_GE(qGray(Pixel(img, x, y)), 215) << x << "," << y;
        }
    }
}

// Button pictures: black drawings on white, START GAME / PAUSE / FINISH on tan, GAME ON on white.
TEST(Artwork, ButtonPicturesHaveTheirFields)
{
    for (int id = 162; id <= 176; ++id) {
        if (id >= 173 && id <= 175) {
            continue;
        }
        SCOPED_TRACE(id);
        const QImage img = Picture(id);
        EXPECT_GT(CountColour(img, qRgb(255, 255, 255)), img.width() * img.height() / 2);
        EXPECT_GT(CountColour(img, kBlack), 20);
    }
    const QImage start = Picture(res::IDB_START_GAME);
    const QRgb tan = Pixel(start, 0, 0);
    EXPECT_NE(tan, qRgb(255, 255, 255));
    for (int id : {res::IDB_START_GAME, res::IDB_PAUSE, res::IDB_FINISH}) {
        const QImage img = Picture(id);
        EXPECT_GT(CountColour(img, tan), 50 * 31 / 2) << id;
        EXPECT_LT(CountColour(img, tan), 50 * 31) << id;  // some lettering
    }
    const QImage gameOn = Picture(res::IDB_GAME_ON);
    EXPECT_GT(CountColour(gameOn, qRgb(255, 255, 255)), 50 * 31 / 2);
    EXPECT_LT(CountColour(gameOn, qRgb(255, 255, 255)), 50 * 31);
    EXPECT_GT(CountDifferences(start, gameOn), 100);
}

// Cell codes outside the tables (damaged files) get the placeholder, never a null picture.
TEST(Artwork, OutOfRangeCodesGetThePlaceholder)
{
    const qint64 placeholder = CArtwork::PlaceholderIcon().cacheKey();
    EXPECT_EQ(CArtwork::PlaceholderIcon().size(), QSize(30, 30));
    for (int kind : {-1, 7, 100, -2147483647 - 1}) {
        EXPECT_EQ(CArtwork::KindIcon(kind).cacheKey(), placeholder) << kind;
    }
    for (int part : {-1, 15, 1000}) {
        EXPECT_EQ(CArtwork::PartIcon(part).cacheKey(), placeholder) << part;
    }
    EXPECT_EQ(CArtwork::KindIcon(6).cacheKey(), CArtwork::Bitmap(res::IDB_KIND_IF).cacheKey());
    EXPECT_EQ(CArtwork::PartIcon(14).cacheKey(), CArtwork::Bitmap(160).cacheKey());  // rear foot
    EXPECT_NE(CArtwork::KindIcon(0).cacheKey(), placeholder);
}

TEST(Artwork, AppIconOffers32And16Pixels)
{
    const QIcon icon = CArtwork::AppIcon();
    ASSERT_FALSE(icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
    const QImage big = CArtwork::RenderAppIcon(32).convertToFormat(QImage::Format_RGB32);
    EXPECT_GT(CountColour(big, kBlack), 30);  // the fighter
}

// Drawing is deterministic and may run on a worker thread; pixmaps stay on the GUI thread.
TEST(Artwork, RenderingOnAWorkerMatchesTheGuiThread)
{
    QImage fromWorker;
    QPixmap pixmapFromWorker(1, 1);
    std::thread worker([&] {
        fromWorker = CArtwork::RenderBitmap(res::IDB_KIND_IF);
        pixmapFromWorker = CArtwork::Bitmap(res::IDB_PAPER);
    });
    worker.join();
    EXPECT_TRUE(pixmapFromWorker.isNull());
    ASSERT_FALSE(fromWorker.isNull());
    EXPECT_EQ(fromWorker, CArtwork::RenderBitmap(res::IDB_KIND_IF));
    EXPECT_EQ(CArtwork::RenderBitmap(res::IDB_PAPER), CArtwork::RenderBitmap(res::IDB_PAPER));
    EXPECT_EQ(CArtwork::Bitmap(140).cacheKey(), CArtwork::Bitmap(140).cacheKey());
}

// Not a check: with BRAWLINO_ARTWORK_SHEET=<file.png> set, writes the pictures enlarged into one
// sheet for a look by eye (BRAWLINO_ARTWORK_ZOOM, default 4; BRAWLINO_ARTWORK_RANGE=first-last
// to show only some numbers).
TEST(Artwork, ContactSheetOnRequest)
{
    const QString path = qEnvironmentVariable("BRAWLINO_ARTWORK_SHEET");
    if (path.isEmpty()) {
        GTEST_SKIP() << "set BRAWLINO_ARTWORK_SHEET to write the sheet";
    }
    const int zoom = qEnvironmentVariableIntValue("BRAWLINO_ARTWORK_ZOOM") > 0
                         ? qEnvironmentVariableIntValue("BRAWLINO_ARTWORK_ZOOM")
                         : 4;
    const QStringList range = qEnvironmentVariable("BRAWLINO_ARTWORK_RANGE").split('-');
    const int first = range.size() == 2 ? range[0].toInt() : 0;
    const int last = range.size() == 2 ? range[1].toInt() : 1000;

    std::vector<std::pair<QImage, QString>> pictures;
    for (int id : res::kAllBitmaps) {
        if (id >= first && id <= last) {
            pictures.emplace_back(CArtwork::RenderBitmap(id), QString::number(id));
        }
    }
    if (range.size() != 2) {
        pictures.emplace_back(CArtwork::PlaceholderIcon().toImage(), QStringLiteral("placeholder"));
        pictures.emplace_back(CArtwork::RenderAppIcon(32), QStringLiteral("icon 32"));
        pictures.emplace_back(CArtwork::RenderAppIcon(16), QStringLiteral("icon 16"));
    }
    const int kColumns = zoom >= 5 ? 6 : 8;
    const int cell = 52 * zoom + 8;
    const int rows = (static_cast<int>(pictures.size()) + kColumns - 1) / kColumns;
    QImage sheet(kColumns * cell, rows * (32 * zoom + 22), QImage::Format_RGB32);
    sheet.fill(qRgb(120, 120, 130));
    QPainter p(&sheet);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const auto& [img, label] = pictures[i];
        const int z = img.width() > 60 ? std::max(1, zoom / 4) : zoom;
        const int slot = static_cast<int>(i);
        const QPoint at((slot % kColumns) * cell + 4, (slot / kColumns) * (32 * zoom + 22) + 18);
        p.drawImage(at, img.scaled(img.size() * z, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        p.setPen(Qt::white);
        p.drawText(at + QPoint(0, -4), label);
    }
    p.end();
    ASSERT_TRUE(sheet.save(path));
}
