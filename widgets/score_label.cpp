#include "widgets/score_label.h"

#include <QPainter>
#include <QStringList>

#include <cmath>

namespace {

/// How a named face is drawn: the families to try in order, its metric twin from the game's
/// own font package first, and that twin's design ascent and descent per em. The size comes
/// from these figures rather than from whichever font the system substitutes, whose line
/// spacing can be far larger and would shrink the text to a few pixels.
struct FaceFamilies {
    const char* face;
    const char* families;  ///< comma-separated, in the order tried
    QFont::StyleHint hint;
    double ascent;
    double descent;
};

constexpr FaceFamilies kFaces[] = {
    {"Times New Roman",
     "Liberation Serif,Times New Roman,Tinos,Nimbus Roman,FreeSerif,DejaVu Serif", QFont::Serif,
     1825.0 / 2048, 443.0 / 2048},
    {"Courier", "Liberation Mono,Courier New,Cousine,Nimbus Mono PS,FreeMono,DejaVu Sans Mono",
     QFont::TypeWriter, 1705.0 / 2048, 615.0 / 2048},
};

/// The entry of a face the table knows; null for any other face.
const FaceFamilies* FamiliesOf(const QString& face)
{
    for (const FaceFamilies& f : kFaces) {
        if (face.compare(QLatin1String(f.face), Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

}  // namespace

CScoreLabel::CScoreLabel(Qt::Alignment horz, Qt::Alignment vert, QWidget* parent)
    : QWidget(parent), m_horz(horz & Qt::AlignHorizontal_Mask),
      m_vert(vert & Qt::AlignVertical_Mask)
{
    m_strFace = m_font.family();
    setAttribute(Qt::WA_OpaquePaintEvent);
    ResolveFont();
}

void CScoreLabel::SetFontName(const QString& strFace, bool bRedraw)
{
    m_strFace = strFace;
    ResolveFont();
    Changed(bRedraw);
}

void CScoreLabel::SetFontHeight(int nHeight, bool bRedraw)
{
    m_nHeight = nHeight;
    ResolveFont();
    Changed(bRedraw);
}

void CScoreLabel::SetFontBold(bool bBold, bool bRedraw)
{
    m_bBold = bBold;
    ResolveFont();
    Changed(bRedraw);
}

void CScoreLabel::SetTextColor(const QColor& colour, bool bRedraw)
{
    m_textColour = colour;
    Changed(bRedraw);
}

void CScoreLabel::SetBkColor(const QColor& colour, bool bRedraw)
{
    m_bkColour = colour;
    Changed(bRedraw);
}

void CScoreLabel::SetEmboss(bool bEmboss, bool bRaised, const QColor& highlight,
                            const QColor& shadow, bool bRedraw)
{
    m_bEmboss = bEmboss;
    m_bRaised = bRaised;
    m_highlight = highlight;
    m_shadow = shadow;
    Changed(bRedraw);
}

void CScoreLabel::SetHorzAlignment(Qt::Alignment horz, bool bRedraw)
{
    m_horz = horz & Qt::AlignHorizontal_Mask;
    Changed(bRedraw);
}

void CScoreLabel::SetVertAlignment(Qt::Alignment vert, bool bRedraw)
{
    m_vert = vert & Qt::AlignVertical_Mask;
    Changed(bRedraw);
}

void CScoreLabel::SetText(const QString& strText, bool bRedraw)
{
    m_strText = strText;
    Changed(bRedraw);
}

void CScoreLabel::ResolveFont()
{
    const FaceFamilies* entry = FamiliesOf(m_strFace);
    QFont font;
    if (entry != nullptr) {
        font.setFamilies(QString::fromLatin1(entry->families).split(QLatin1Char(',')));
        font.setStyleHint(entry->hint);
    } else {
        font.setFamilies({m_strFace});
    }
    // Any other face is sized by the serif figures.
    const FaceFamilies& known = entry != nullptr ? *entry : kFaces[0];
    font.setBold(m_bBold);
    if (m_nHeight > 0) {
        // A positive height asks for the whole character cell: the largest em in pixels
        // whose rounded ascent and descent fit it.
        int pixels = m_nHeight;
        const auto cell = [&known](int em) {
            return static_cast<int>(std::lround(em * known.ascent) +
                                    std::lround(em * known.descent));
        };
        while (pixels > 1 && cell(pixels) > m_nHeight)
            --pixels;
        font.setPixelSize(pixels);
    }
    m_font = font;
}

void CScoreLabel::Changed(bool bRedraw)
{
    if (bRedraw)
        repaint();
}

void CScoreLabel::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_bkColour);
    painter.setFont(m_font);
    const int flags = static_cast<int>(m_horz | m_vert) | Qt::TextSingleLine;
    const QRect box = rect();
    if (m_bEmboss) {
        // Lit from the top left: a sunken letter is shaded on its upper left edges and lit
        // on its lower right ones; raised is the other way round.
        const QColor& upperLeft = m_bRaised ? m_highlight : m_shadow;
        const QColor& lowerRight = m_bRaised ? m_shadow : m_highlight;
        painter.setPen(lowerRight);
        painter.drawText(box.translated(1, 1), flags, m_strText);
        painter.setPen(upperLeft);
        painter.drawText(box.translated(-1, -1), flags, m_strText);
    }
    painter.setPen(m_textColour);
    painter.drawText(box, flags, m_strText);
}
