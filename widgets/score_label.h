#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

/// A static text with its own font, colours, alignment and an optional 3-D emboss, as the
/// control panel's score labels need. Every setter takes whether to repaint at once, so a
/// series of settings can end with a single repaint.
class CScoreLabel : public QWidget {
    Q_OBJECT

public:
    explicit CScoreLabel(Qt::Alignment horz = Qt::AlignHCenter,
                         Qt::Alignment vert = Qt::AlignVCenter, QWidget* parent = nullptr);

    /// "Times New Roman" and "Courier" are drawn with their metric twins from the game's font
    /// package when the system has them, else with the closest of a list of look-alikes.
    void SetFontName(const QString& strFace, bool bRedraw = true);
    /// The requested height in pixels, as a positive font height: the character cell
    /// (ascent plus descent), not the em. The em follows from the named face's own figures,
    /// never from the metrics of a font the system substitutes.
    void SetFontHeight(int nHeight, bool bRedraw = true);
    void SetFontBold(bool bBold, bool bRedraw = true);
    void SetTextColor(const QColor& colour, bool bRedraw = true);
    void SetBkColor(const QColor& colour, bool bRedraw = true);
    /// Emboss on or off; raised or sunken; drawn with the given highlight and shadow colours.
    void SetEmboss(bool bEmboss, bool bRaised, const QColor& highlight, const QColor& shadow,
                   bool bRedraw = true);
    void SetHorzAlignment(Qt::Alignment horz, bool bRedraw = true);
    void SetVertAlignment(Qt::Alignment vert, bool bRedraw = true);
    void SetText(const QString& strText, bool bRedraw = true);

    const QString& Text() const { return m_strText; }
    const QString& FontName() const { return m_strFace; }
    int FontHeight() const { return m_nHeight; }
    bool IsBold() const { return m_bBold; }
    const QColor& TextColor() const { return m_textColour; }
    const QColor& BkColor() const { return m_bkColour; }
    bool IsEmbossed() const { return m_bEmboss; }
    bool IsRaised() const { return m_bRaised; }
    Qt::Alignment HorzAlignment() const { return m_horz; }
    Qt::Alignment VertAlignment() const { return m_vert; }
    /// The font the text is drawn with, resolved from face, height and weight.
    const QFont& DrawingFont() const { return m_font; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void ResolveFont();
    void Changed(bool bRedraw);

    QString m_strText;
    QString m_strFace;
    int m_nHeight = 0;
    bool m_bBold = false;
    QColor m_textColour{0, 0, 0};
    QColor m_bkColour{255, 255, 255};
    bool m_bEmboss = false;
    bool m_bRaised = false;
    QColor m_highlight{255, 255, 255};
    QColor m_shadow{128, 128, 128};
    Qt::Alignment m_horz;
    Qt::Alignment m_vert;
    QFont m_font;
};
