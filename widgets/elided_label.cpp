/*
 * Draws a label's text cut to the width it has now, while the stored text stays whole; painting
 * and the tooltip each measure that text afresh, so a resize or font change leaves no cached
 * result to update.
 */
#include "widgets/elided_label.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

CElidedLabel::CElidedLabel(QWidget* parent) : QLabel(parent)
{
    // Otherwise QLabel could size markup-like text as rich text, while paintEvent draws its raw
    // characters.
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

bool CElidedLabel::IsElided() const
{
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

QSize CElidedLabel::minimumSizeHint() const
{
    // Room for "…" and a letter or two; the layout gives more when it has it.
    const QSize hint = QLabel::minimumSizeHint();
    const QMargins margins = contentsMargins();
    return {fontMetrics().horizontalAdvance(QStringLiteral("W\u2026")) + margins.left() +
                margins.right(),
            hint.height()};
}

void CElidedLabel::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    // QLabel's own painting is replaced entirely, so the frame has to be drawn here.
    drawFrame(&painter);
    const QRect box = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, box.width());
    style()->drawItemText(&painter, box, QStyle::visualAlignment(layoutDirection(), alignment()),
                          palette(), isEnabled(), shown, foregroundRole());
}

bool CElidedLabel::event(QEvent* event)
{
    // A tooltip set explicitly wins and is left to QLabel.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (IsElided())
            QToolTip::showText(help->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}
