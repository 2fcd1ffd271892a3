#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>

/// The game's pictures by resource number (132..178), the application icon and a placeholder,
/// all drawn by code. Pixmaps are made once and cached; use them on the GUI thread only.
/// `RenderBitmap` draws the same picture into a fresh image and may run on any thread.
class CArtwork {
public:
    /// Side of a program cell and of every cell tile and icon.
    static constexpr int kCellSize = 30;

    /// The picture of bitmap `nId`; a null pixmap for a number that is no bitmap of the game.
    static QPixmap Bitmap(int nId);
    /// Draws bitmap `nId` afresh (RGB32, no cache); a null image for an unknown number.
    static QImage RenderBitmap(int nId);
    /// The documented size of bitmap `nId`; an invalid size for an unknown number.
    static QSize BitmapSize(int nId);
    /// True for the numbers of the game's bitmaps (132, 136 and 138..178).
    static bool IsBitmap(int nId);

    /// Icon of move kind 0..6 (bitmaps 138..144); the placeholder for any other code.
    static QPixmap KindIcon(int nKind);
    /// Icon of body part 0..14 (bitmaps 146..160); the placeholder for any other code.
    static QPixmap PartIcon(int nPart);
    /// A 30x30 grey raised tile with a "?": stands in for cell codes a damaged file can hold.
    static QPixmap PlaceholderIcon();

    /// Application icon 128: a little fighter at 32x32 and 16x16.
    static QIcon AppIcon();
    /// One size of the application icon drawn afresh (32 or 16; other sizes are scaled).
    static QImage RenderAppIcon(int nSize);
};
