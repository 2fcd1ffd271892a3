#include "widgets/artwork.h"

#include "res/resource_ids.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QThread>
#include <QtGlobal>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>

namespace {

// Colours the program view's look depends on; the frames and faces are exact.
constexpr QRgb kFace = qRgb(227, 210, 133);
constexpr QRgb kLight = qRgb(242, 234, 198);
constexpr QRgb kFrameDark = qRgb(37, 31, 5);
constexpr QRgb kFrameGold = qRgb(213, 183, 69);
constexpr QRgb kRunRed = qRgb(255, 0, 0);
constexpr QRgb kPaper = qRgb(252, 252, 252);
constexpr QRgb kInk = qRgb(0, 0, 0);
constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kTan = qRgb(214, 186, 140);
constexpr QRgb kTanInk = qRgb(52, 34, 12);
constexpr QRgb kGameOnInk = qRgb(176, 0, 0);
constexpr QRgb kGrey = qRgb(192, 192, 192);

constexpr int kSymbolBox = 24;  // the inner square of a 30x30 tile, inside its 3-pixel edges

using Shade = std::array<QRgb, 3>;  // an edge's three pixels, outermost first
constexpr Shade kDarkShade{qRgb(128, 112, 48), qRgb(164, 147, 74), qRgb(196, 179, 102)};
constexpr Shade kLightShade{kLight, kLight, kLight};
constexpr Shade kGreyLight{qRgb(255, 255, 255), qRgb(236, 236, 236), qRgb(216, 216, 216)};
constexpr Shade kGreyDark{qRgb(96, 96, 96), qRgb(128, 128, 128), qRgb(160, 160, 160)};

struct Bevel {
    const Shade* top = nullptr;
    const Shade* left = nullptr;
    const Shade* bottom = nullptr;
    const Shade* right = nullptr;
};

QImage Filled(int w, int h, QRgb colour)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

// Three-pixel edges. The nearer edge wins where two meet and ties go to top, left, bottom,
// right in that order, so corners are mitred on the diagonal.
void PaintBevel(QImage& img, const Bevel& bevel)
{
    const int w = img.width();
    const int h = img.height();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::array<std::pair<const Shade*, int>, 4> edges{{{bevel.top, y},
                                                                     {bevel.left, x},
                                                                     {bevel.bottom, h - 1 - y},
                                                                     {bevel.right, w - 1 - x}}};
            int best = 3;
            const Shade* shade = nullptr;
            for (const auto& [edge, distance] : edges) {
                if (edge != nullptr && distance < best) {
                    best = distance;
                    shade = edge;
                }
            }
            if (shade != nullptr) {
                img.setPixel(x, y, (*shade)[static_cast<std::size_t>(best)]);
            }
        }
    }
}

// Concentric one-pixel rings from the outside in, then the face.
QImage Rings(int size, std::initializer_list<QRgb> rings, QRgb face)
{
    QImage img = Filled(size, size, face);
    int inset = 0;
    for (QRgb ring : rings) {
        for (int i = inset; i < size - inset; ++i) {
            img.setPixel(i, inset, ring);
            img.setPixel(i, size - 1 - inset, ring);
            img.setPixel(inset, i, ring);
            img.setPixel(size - 1 - inset, i, ring);
        }
        ++inset;
    }
    return img;
}

QFont PictureFont(int pixelSize)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(true);
    // One-bit glyphs keep the pictures in a handful of exact colours, like the rest of the art;
    // unhinted outlines keep the bold strokes two pixels wide at these small sizes.
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// A painter for crisp drawing: no smoothing of lines or glyphs.
void MakeCrisp(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
}

void DrawText(QImage& img, const QRect& box, const QString& text, int pixelSize, QRgb colour)
{
    QPainter painter(&img);
    MakeCrisp(painter);
    // A caption longer than the English one (another language) gets a smaller size until it
    // fits; the English captions fit at their own size.
    QFont font = PictureFont(pixelSize);
    for (int size = pixelSize; size > 6; --size) {
        font = PictureFont(size);
        if (QFontMetrics(font).horizontalAdvance(text) <= box.width())
            break;
    }
    painter.setFont(font);
    painter.setPen(QColor(colour));
    painter.drawText(box, Qt::AlignCenter, text);
}

/// A caption drawn into a picture, in the window's language.
QString Caption(const char* text)
{
    return QCoreApplication::translate("CArtwork", text);
}

/// The captions drawn into bitmap `nId`, in the window's language; empty for a picture
/// without words.
QString CaptionsOf(int nId);

// ---- Symbols: black drawings in a transparent 24x24 layer -------------------------------------

QImage EmptyLayer()
{
    QImage layer(kSymbolBox, kSymbolBox, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    return layer;
}

// Sets the pixels of a 24x24 layer for which `inside` holds.
QImage MaskLayer(const std::function<bool(int, int)>& inside)
{
    QImage layer = EmptyLayer();
    for (int y = 0; y < kSymbolBox; ++y) {
        for (int x = 0; x < kSymbolBox; ++x) {
            if (inside(x, y)) {
                layer.setPixel(x, y, 0xFF000000u);
            }
        }
    }
    return layer;
}

// Right-pointing arrow on the 24x24 grid, symmetric about the middle row pair (11, 12).
bool InArrowRight(int x, int y)
{
    const int dy2 = std::abs(2 * y - 23);  // twice the distance from the centre line
    if (x >= 3 && x <= 12 && dy2 <= 3) {
        return true;
    }
    return x >= 12 && x <= 21 && dy2 <= 2 * (21 - x) + 1;
}

enum class Direction { Right, Left, Up, Down };

QImage ArrowLayer(Direction direction)
{
    constexpr int last = kSymbolBox - 1;
    return MaskLayer([direction](int x, int y) {
        switch (direction) {
        case Direction::Right:
            return InArrowRight(x, y);
        case Direction::Left:
            return InArrowRight(last - x, y);
        case Direction::Up:
            return InArrowRight(last - y, x);
        case Direction::Down:
            return InArrowRight(y, x);
        }
        return false;
    });
}

QImage PaintedLayer(const std::function<void(QPainter&)>& paint)
{
    QImage layer = EmptyLayer();
    QPainter painter(&layer);
    MakeCrisp(painter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    paint(painter);
    return layer;
}

// Draws with `paint` into a layer and ORs it with its mirror image, so that upright figures
// come out exactly symmetric whatever the rasteriser does with odd half-pixels.
QImage SymmetricLayer(const std::function<void(QPainter&)>& paint)
{
    QImage layer = PaintedLayer(paint);
    const QImage mirror = layer.mirrored(true, false);
    QPainter painter(&layer);
    painter.drawImage(0, 0, mirror);
    return layer;
}

QPen ThickPen(qreal width)
{
    return QPen(Qt::black, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Block: an arrow slanting up and to the left, above a bar that slopes up to the right. Both are
// laid out on the pixel grid, so the diagonals come out as clean stairs.
QImage BlockLayer()
{
    return MaskLayer([](int x, int y) {
        const bool head = x >= 2 && y >= 2 && x + y <= 13;
        const bool shaft = std::abs(x - y) <= 1 && x + y >= 12 && x + y <= 30;
        const int barTop = 19 - (x - 3) / 3;
        const bool bar = x >= 3 && x <= 21 && y >= barTop && y < barTop + 3;
        return head || shaft || bar;
    });
}

// A standing stick figure, arms and legs slightly apart; symmetric about the middle columns.
QImage StickFigureLayer()
{
    return MaskLayer([](int x, int y) {
        const int dx2 = std::abs(2 * x - 23);  // twice the distance from the middle
        const int side = (dx2 - 1) / 2;        // 0 for the two middle columns, 1 next, ...
        if (y <= 6) {
            return dx2 * dx2 + (2 * y - 6) * (2 * y - 6) <= 52;  // the head
        }
        if (y <= 14 && side == 0) {
            return true;  // neck and body
        }
        if (y >= 9 && y <= 14 && (side == y - 8 || side == y - 7)) {
            return true;  // arms, down and out
        }
        if (y >= 15 && y <= 22) {
            const int leg = (y - 15) / 2 + 1;
            return side == leg || side == leg + 1 || (y == 22 && side == leg + 2);  // legs and feet
        }
        return false;
    });
}

QImage LettersLayer(const QString& text, int pixelSize)
{
    QImage layer = EmptyLayer();
    QPainter painter(&layer);
    MakeCrisp(painter);
    painter.setFont(PictureFont(pixelSize));
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, 0, kSymbolBox, kSymbolBox), Qt::AlignCenter, text);
    return layer;
}

QImage TrunkLayer()
{
    return SymmetricLayer([](QPainter& p) {
        QPainterPath path;
        path.addRoundedRect(QRectF(6, 1, 12, 22), 6, 8);
        p.drawPath(path);
    });
}

QImage NeckLayer()
{
    return SymmetricLayer([](QPainter& p) {
        p.drawEllipse(QRect(8, 5, 8, 8));
        p.drawRect(QRect(9, 9, 6, 10));
        p.drawRect(QRect(3, 18, 18, 4));
    });
}

QImage HeadLayer()
{
    return SymmetricLayer([](QPainter& p) {
        p.drawEllipse(QRect(7, 0, 10, 11));
        p.drawRect(QRect(10, 10, 4, 5));
        QPainterPath shoulders;
        shoulders.addRoundedRect(QRectF(1, 14, 22, 12), 6, 6);
        p.drawPath(shoulders);
    });
}

// The front arm of a fighter facing right: upper arm down from the shoulder, bent at the elbow,
// forearm forward to the fist.
QImage ArmLayer()
{
    return PaintedLayer([](QPainter& p) {
        p.drawEllipse(QRect(1, 1, 8, 8));
        p.setPen(ThickPen(5));
        p.drawLine(QPoint(5, 5), QPoint(6, 17));
        p.setPen(ThickPen(4));
        p.drawLine(QPoint(6, 17), QPoint(16, 17));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRect(15, 14, 6, 7), 2, 2);
    });
}

// The front leg: thigh forward to the knee, shin back down to the foot, toes forward. The limb
// edges are stairs of two rows per column.
QImage LegLayer()
{
    return MaskLayer([](int x, int y) {
        if (y <= 11) {
            const int left = 3 + y / 2;
            return x >= left && x <= left + 5;  // thigh
        }
        if (y <= 19) {
            const int left = 8 - (y - 11) / 2;
            return x >= left && x <= left + 4 + (y < 14 ? 1 : 0);  // shin, narrower below the knee
        }
        return y <= 22 && x >= 4 && x <= (y == 20 ? 15 : 16);  // foot
    });
}

// Letter R or L in the corner the limb leaves free (top right for the front limbs, top left for
// the mirrored rear ones).
void AddLetter(QImage& layer, const QString& letter, bool left)
{
    QPainter painter(&layer);
    MakeCrisp(painter);
    painter.setFont(PictureFont(12));
    painter.setPen(Qt::black);
    const QRect box = left ? QRect(0, 0, 9, 12) : QRect(kSymbolBox - 9, 0, 9, 12);
    painter.drawText(box, Qt::AlignCenter, letter);
}

enum class Limb { Arm, Leg };

QImage LimbLayer(Limb limb, bool rear, bool lettered)
{
    QImage layer = limb == Limb::Arm ? ArmLayer() : LegLayer();
    if (rear) {
        layer = layer.mirrored(true, false);
    }
    if (lettered) {
        AddLetter(layer, rear ? QStringLiteral("L") : QStringLiteral("R"), rear);
    }
    return layer;
}

// The front hand differs from the forearm by a thumb of three pixels on the fist.
QImage FrontHandLayer()
{
    QImage layer = LimbLayer(Limb::Arm, false, true);
    for (const QPoint& pt : {QPoint(16, 13), QPoint(17, 13), QPoint(17, 12)}) {
        layer.setPixel(pt, 0xFF000000u);
    }
    return layer;
}

QImage KindSymbol(int kind)
{
    switch (kind) {
    case 0:
        return ArrowLayer(Direction::Right);
    case 1:
        return ArrowLayer(Direction::Left);
    case 2:
        return BlockLayer();
    case 3:
        return ArrowLayer(Direction::Up);
    case 4:
        return ArrowLayer(Direction::Down);
    case 5:
        return StickFigureLayer();
    default:
        return LettersLayer(QStringLiteral("IF"), 17);
    }
}

QImage PartSymbol(int part)
{
    switch (part) {
    case 0:
        return TrunkLayer();
    case 1:
        return NeckLayer();
    case 2:
        return HeadLayer();
    case 3:
        return LimbLayer(Limb::Arm, false, false);
    case 4:
        return LimbLayer(Limb::Arm, false, true);
    case 5:
        return FrontHandLayer();
    case 6:
        return LimbLayer(Limb::Arm, true, false);
    case 7:
    case 8:
        return LimbLayer(Limb::Arm, true, true);
    case 9:
        return LimbLayer(Limb::Leg, false, false);
    case 10:
    case 11:
        return LimbLayer(Limb::Leg, false, true);
    case 12:
        return LimbLayer(Limb::Leg, true, false);
    default:
        return LimbLayer(Limb::Leg, true, true);
    }
}

void Stamp(QImage& img, const QImage& layer, QPoint at)
{
    QPainter painter(&img);
    painter.drawImage(at, layer);
}

// ---- Whole pictures -----------------------------------------------------------------------------

QImage Paper()
{
    QImage img = Filled(100, 100, kPaper);
    // A fixed-seed generator: the texture is the same on every run and tiles without seams.
    uint32_t state = 0x2545F491u;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return (state >> 16) & 0x7FFFu;
    };
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const uint32_t roll = next() % 1000u;
            if (roll < 10) {
                const int grey = 222 + static_cast<int>(next() % 10u);
                img.setPixel(x, y, qRgb(grey, grey, grey));
            } else if (roll < 60) {
                const int grey = 236 + static_cast<int>(next() % 10u);
                img.setPixel(x, y, qRgb(grey, grey, grey + 2));
            }
        }
    }
    return img;
}

QImage SunkenTile(const Bevel& bevel)
{
    QImage img = Filled(CArtwork::kCellSize, CArtwork::kCellSize, kFace);
    PaintBevel(img, bevel);
    return img;
}

// Kind icons 138..142 are the right half of a raised double-width button; the others a left half.
QImage RaisedIcon(const QImage& symbol, bool rightHalf)
{
    QImage img = Filled(CArtwork::kCellSize, CArtwork::kCellSize, kFace);
    if (rightHalf) {
        PaintBevel(img, {&kLightShade, nullptr, &kDarkShade, &kDarkShade});
    } else {
        PaintBevel(img, {&kLightShade, &kLightShade, &kDarkShade, nullptr});
    }
    Stamp(img, symbol, QPoint(3, 3));
    return img;
}

QImage Placeholder()
{
    QImage img = Filled(CArtwork::kCellSize, CArtwork::kCellSize, kGrey);
    PaintBevel(img, {&kGreyLight, &kGreyLight, &kGreyDark, &kGreyDark});
    DrawText(img, QRect(3, 3, kSymbolBox, kSymbolBox), QStringLiteral("?"), 18, kInk);
    return img;
}

// A program-view tile in miniature for the editing buttons: black outline, raised face.
void MiniTile(QImage& img, QRect rect, bool withArrow)
{
    QPainter p(&img);
    MakeCrisp(p);
    p.fillRect(rect, QColor(kInk));
    const QRect inner = rect.adjusted(1, 1, -1, -1);
    p.fillRect(inner, QColor(kFace));
    p.setPen(QColor(kLight));
    p.drawLine(inner.topLeft(), inner.topRight());
    p.drawLine(inner.topLeft(), inner.bottomLeft());
    p.setPen(QColor(kDarkShade[0]));
    p.drawLine(inner.bottomLeft(), inner.bottomRight());
    p.drawLine(inner.topRight(), inner.bottomRight());
    if (withArrow) {
        const QPoint c = inner.center();
        p.fillRect(QRect(c.x() - 3, c.y() - 1, 4, 3), Qt::black);
        for (int i = 0; i < 4; ++i) {
            p.fillRect(QRect(c.x() + 1 + i, c.y() - 3 + i, 1, 7 - 2 * i), Qt::black);
        }
    }
}

void PlusMinus(QImage& img, QPoint centre, bool plus)
{
    QPainter p(&img);
    p.fillRect(QRect(centre.x() - 4, centre.y() - 1, 9, 3), Qt::black);
    if (plus) {
        p.fillRect(QRect(centre.x() - 1, centre.y() - 4, 3, 9), Qt::black);
    }
}

constexpr QRect kButtonWord{0, 18, 39, 12};

QImage EditMovePicture(bool add)
{
    QImage img = Filled(39, 31, kWhite);
    MiniTile(img, QRect(6, 2, 15, 15), true);
    PlusMinus(img, QPoint(29, 9), add);
    DrawText(img, kButtonWord, Caption(QT_TRANSLATE_NOOP("CArtwork", "Move")), 11, kInk);
    return img;
}

QImage EditProgramPicture(bool add)
{
    QImage img = Filled(39, 31, kWhite);
    MiniTile(img, QRect(3, 4, 11, 11), false);
    MiniTile(img, QRect(13, 4, 11, 11), false);
    PlusMinus(img, QPoint(31, 9), add);
    DrawText(img, kButtonWord, Caption(QT_TRANSLATE_NOOP("CArtwork", "Prog")), 11, kInk);
    return img;
}

QImage AddDescendantPicture()
{
    QImage img = Filled(39, 31, kWhite);
    {
        QPainter p(&img);
        // An arrow that sets off to the right and turns down.
        p.fillRect(QRect(3, 3, 7, 2), Qt::black);
        p.fillRect(QRect(8, 3, 2, 9), Qt::black);
        for (int i = 0; i < 4; ++i) {
            p.fillRect(QRect(5 + i, 11 + i, 8 - 2 * i, 1), Qt::black);
        }
    }
    MiniTile(img, QRect(15, 6, 11, 11), false);
    MiniTile(img, QRect(25, 6, 11, 11), false);
    DrawText(img, kButtonWord, Caption(QT_TRANSLATE_NOOP("CArtwork", "+Prog")), 11, kInk);
    return img;
}

QImage KindButtonPicture(int kind)
{
    QImage img = Filled(38, 30, kWhite);
    Stamp(img, KindSymbol(kind), QPoint(7, 3));
    return img;
}

QImage WordPicture(const QStringList& lines, QRgb field, QRgb ink)
{
    QImage img = Filled(50, 31, field);
    if (lines.size() == 1) {
        DrawText(img, QRect(0, 0, 50, 31), lines[0], 13, ink);
    } else {
        DrawText(img, QRect(0, 2, 50, 14), lines[0], 12, ink);
        DrawText(img, QRect(0, 15, 50, 14), lines[1], 12, ink);
    }
    return img;
}

// The application icon: a fighter kicking high on a raised tile.
QImage AppIconImage(int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    MakeCrisp(p);
    const qreal s = size / 32.0;
    p.scale(s, s);
    p.fillRect(QRect(0, 0, 32, 32), QColor(kDarkShade[0]));
    p.fillRect(QRect(0, 0, 31, 31), QColor(kLight));
    p.fillRect(QRect(1, 1, 30, 30), QColor(kFace));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(kInk));
    p.drawEllipse(QRectF(9, 3, 7, 7));
    const qreal limb = size >= 32 ? 2.5 : 3.5;
    p.setPen(QPen(Qt::black, limb, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(12.5, 10), QPointF(13.5, 19));  // trunk
    p.drawLine(QPointF(13, 12), QPointF(18, 13));      // front upper arm
    p.drawLine(QPointF(18, 13), QPointF(24, 9));       // front forearm, punching
    p.drawLine(QPointF(12.5, 12), QPointF(8, 16));     // rear arm
    p.drawLine(QPointF(8, 16), QPointF(11, 19));
    p.drawLine(QPointF(13.5, 19), QPointF(27, 16));  // kicking leg
    p.drawLine(QPointF(13.5, 19), QPointF(10, 24));  // standing leg
    p.drawLine(QPointF(10, 24), QPointF(11, 28.5));
    p.drawLine(QPointF(11, 28.5), QPointF(15, 28.5));
    p.end();
    return img;
}

bool HaveGuiApp()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

bool OnGuiThread()
{
    return HaveGuiApp() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Pixmaps made once on the GUI thread; emptied when the application object goes, since pixmaps
// must not outlive it.
struct CachedBitmap {
    QPixmap picture;
    QString captions;  ///< the words drawn into it
};

struct PixmapCache {
    QHash<int, CachedBitmap> bitmaps;
    QPixmap placeholder;
    QIcon appIcon;
};

PixmapCache*& CachePointer()
{
    static PixmapCache* cache = nullptr;
    return cache;
}

void DropCache()
{
    delete CachePointer();
    CachePointer() = nullptr;
}

PixmapCache& Cache()
{
    PixmapCache*& cache = CachePointer();
    if (cache == nullptr) {
        cache = new PixmapCache;
        qAddPostRoutine(DropCache);
    }
    return *cache;
}

QString CaptionsOf(int nId)
{
    switch (nId) {
    case res::IDB_START_GAME:
        return Caption(QT_TRANSLATE_NOOP("CArtwork", "START")) + QLatin1Char('\n') +
               Caption(QT_TRANSLATE_NOOP("CArtwork", "GAME"));
    case res::IDB_GAME_ON:
        return Caption(QT_TRANSLATE_NOOP("CArtwork", "GAME")) + QLatin1Char('\n') +
               Caption(QT_TRANSLATE_NOOP("CArtwork", "ON"));
    case res::IDB_PAUSE:
        return Caption(QT_TRANSLATE_NOOP("CArtwork", "PAUSE"));
    case res::IDB_FINISH:
        return Caption(QT_TRANSLATE_NOOP("CArtwork", "FINISH"));
    case res::IDB_STEP:
        return Caption(QT_TRANSLATE_NOOP("CArtwork", "STEP"));
    case res::IDB_ADD_MOVE:
    case res::IDB_DELETE_MOVE:
        return Caption(QT_TRANSLATE_NOOP("CArtwork", "Move"));
    case res::IDB_ADD_PROGRAM:
    case res::IDB_DELETE_PROGRAM:
        return Caption(QT_TRANSLATE_NOOP("CArtwork", "Prog"));
    case res::IDB_ADD_DESCENDANT:
        return Caption(QT_TRANSLATE_NOOP("CArtwork", "+Prog"));
    default:
        return {};
    }
}

}  // namespace

bool CArtwork::IsBitmap(int nId)
{
    return nId == res::IDB_PAPER || nId == res::IDB_PART_CELL ||
           (nId >= 138 && nId <= res::IDB_STEP);
}

QSize CArtwork::BitmapSize(int nId)
{
    if (!IsBitmap(nId)) {
        return {};
    }
    if (nId == res::IDB_PAPER) {
        return {100, 100};
    }
    if (nId >= res::IDB_ADD_MOVE && nId <= res::IDB_ADD_DESCENDANT) {
        return {39, 31};
    }
    if ((nId >= res::IDB_BUTTON_ATTACK && nId <= res::IDB_BUTTON_RETURN) ||
        nId == res::IDB_BUTTON_IF) {
        return {38, 30};
    }
    if ((nId >= res::IDB_START_GAME && nId <= res::IDB_FINISH) || nId == res::IDB_GAME_ON) {
        return {50, 31};
    }
    if (nId == res::IDB_STEP) {
        return {50, 20};
    }
    return {kCellSize, kCellSize};
}

QImage CArtwork::RenderBitmap(int nId)
{
    if (!IsBitmap(nId) || !HaveGuiApp()) {
        return {};
    }
    switch (nId) {
    case res::IDB_PAPER:
        return Paper();
    case res::IDB_PART_CELL:
        return SunkenTile({&kDarkShade, &kDarkShade, &kLightShade, nullptr});
    case res::IDB_KIND_CELL:
        return SunkenTile({&kDarkShade, nullptr, &kLightShade, &kLightShade});
    case res::IDB_SELECTED_CELL:
        return Rings(kCellSize, {kFrameDark, kFrameGold, kFrameDark}, kFace);
    case res::IDB_RUNNING_CELL:
        return Rings(kCellSize, {kRunRed, kFrameGold, kRunRed}, kFace);
    case res::IDB_ADD_MOVE:
        return EditMovePicture(true);
    case res::IDB_DELETE_MOVE:
        return EditMovePicture(false);
    case res::IDB_ADD_PROGRAM:
        return EditProgramPicture(true);
    case res::IDB_DELETE_PROGRAM:
        return EditProgramPicture(false);
    case res::IDB_ADD_DESCENDANT:
        return AddDescendantPicture();
    case res::IDB_START_GAME:
        return WordPicture(CaptionsOf(nId).split(QLatin1Char('\n')), kTan, kTanInk);
    case res::IDB_GAME_ON:
        return WordPicture(CaptionsOf(nId).split(QLatin1Char('\n')), kWhite, kGameOnInk);
    case res::IDB_PAUSE:
    case res::IDB_FINISH:
        return WordPicture({CaptionsOf(nId)}, kTan, kTanInk);
    case res::IDB_STEP: {
        QImage img = Filled(50, 20, kTan);
        DrawText(img, QRect(0, 0, 50, 20), CaptionsOf(nId) + QStringLiteral(" \u25B8|"), 11,
                 kTanInk);
        return img;
    }
    default:
        break;
    }
    if (nId >= res::IDB_KIND_FIRST && nId < res::IDB_KIND_FIRST + res::kKindIcons) {
        const int kind = nId - res::IDB_KIND_FIRST;
        return RaisedIcon(KindSymbol(kind), kind <= 4);
    }
    if (nId >= res::IDB_PART_FIRST && nId < res::IDB_PART_FIRST + res::kPartIcons) {
        return RaisedIcon(PartSymbol(nId - res::IDB_PART_FIRST), false);
    }
    for (int kind = 0; kind < res::kKindIcons; ++kind) {
        if (res::kKindButtonPictures[static_cast<std::size_t>(kind)] == nId) {
            return KindButtonPicture(kind);
        }
    }
    return {};
}

QPixmap CArtwork::Bitmap(int nId)
{
    if (!IsBitmap(nId)) {
        return {};
    }
    if (!OnGuiThread()) {
        qWarning("CArtwork::Bitmap: pixmaps belong to the GUI thread");
        return {};
    }
    PixmapCache& cache = Cache();
    // A picture with words is kept per language of its words.
    const QString captions = CaptionsOf(nId);
    auto it = cache.bitmaps.find(nId);
    if (it == cache.bitmaps.end() || it->captions != captions) {
        it = cache.bitmaps.insert(nId, {QPixmap::fromImage(RenderBitmap(nId)), captions});
    }
    return it->picture;
}

QPixmap CArtwork::KindIcon(int nKind)
{
    if (nKind < 0 || nKind >= res::kKindIcons) {
        return PlaceholderIcon();
    }
    return Bitmap(res::KindIconId(nKind));
}

QPixmap CArtwork::PartIcon(int nPart)
{
    if (nPart < 0 || nPart >= res::kPartIcons) {
        return PlaceholderIcon();
    }
    return Bitmap(res::PartIconId(nPart));
}

QPixmap CArtwork::PlaceholderIcon()
{
    if (!OnGuiThread()) {
        qWarning("CArtwork::PlaceholderIcon: pixmaps belong to the GUI thread");
        return {};
    }
    PixmapCache& cache = Cache();
    if (cache.placeholder.isNull()) {
        cache.placeholder = QPixmap::fromImage(Placeholder());
    }
    return cache.placeholder;
}

QImage CArtwork::RenderAppIcon(int nSize)
{
    if (!HaveGuiApp() || nSize <= 0) {
        return {};
    }
    if (nSize == 32 || nSize == 16) {
        return AppIconImage(nSize);
    }
    return AppIconImage(32).scaled(nSize, nSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QIcon CArtwork::AppIcon()
{
    if (!OnGuiThread()) {
        qWarning("CArtwork::AppIcon: icons belong to the GUI thread");
        return {};
    }
    PixmapCache& cache = Cache();
    if (cache.appIcon.isNull()) {
        cache.appIcon.addPixmap(QPixmap::fromImage(AppIconImage(32)));
        cache.appIcon.addPixmap(QPixmap::fromImage(AppIconImage(16)));
    }
    return cache.appIcon;
}
