#include "widgets/icon_button.h"

#include "widgets/artwork.h"

#include <QEvent>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>

CIconButton::CIconButton(QWidget* parent) : QPushButton(parent)
{
    // Hints must show without a button held down.
    setMouseTracking(true);
    setAutoDefault(false);
    // The buttons act on the selection and the bout: a click must not move the keyboard
    // focus to them, or Space and Enter would press the button clicked last.
    setFocusPolicy(Qt::NoFocus);
}

void CIconButton::SetPicture(int nBitmap)
{
    const QPixmap picture = CArtwork::Bitmap(nBitmap);
    m_nPicture = nBitmap;
    // A failed load leaves the button without a picture.
    setIcon(picture.isNull() ? QIcon() : QIcon(picture));
    if (!picture.isNull())
        setIconSize(picture.size());
}

void CIconButton::SetHint(const QString& strHint)
{
    m_strHint = strHint;
    setToolTip(strHint);
}

void CIconButton::mouseMoveEvent(QMouseEvent* event)
{
    if (isEnabled())
        emit hint(m_strHint);
    QPushButton::mouseMoveEvent(event);
}

void CIconButton::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    if (!isChecked())
        return;
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(2, 2, -3, -3));
}

void CIconButton::changeEvent(QEvent* event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && m_nPicture != 0)
        SetPicture(m_nPicture);
}
