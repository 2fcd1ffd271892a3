#include "widgets/score_label.h"

#include <QFontMetrics>
#include <QPainter>

CScoreLabel::CScoreLabel(Qt::Alignment horz, Qt::Alignment vert, QWidget* parent)
    : QWidget(parent), m_horz(horz & Qt::AlignHorizontal_Mask), m_vert(vert & Qt::AlignVertical_Mask)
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
    QFont font(m_strFace);
    font.setBold(m_bBold);
    if (m_nHeight > 0) {
        // A positive height asks for the whole character cell; shrink the em until the
        // cell fits, so small labels are not clipped.
        int pixels = m_nHeight;
        font.setPixelSize(pixels);
        while (pixels > 1 && QFontMetrics(font).height() > m_nHeight)
            font.setPixelSize(--pixels);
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
