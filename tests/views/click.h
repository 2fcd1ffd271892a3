// A mouse click delivered straight to a widget. QTest's own clicks warn about every event a
// widget leaves unaccepted, and the views, like the window they model, leave releases alone.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace test {

inline void Click(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    const QPointF local(at);
    const QPointF global(widget->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, button, button, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, button, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

}  // namespace test
