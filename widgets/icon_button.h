#pragma once

#include <QPushButton>
#include <QString>

/// A push button that shows a picture instead of a caption and, while the mouse moves over
/// it, offers a one-line hint for the status bar. A double click counts as two clicks. It
/// never takes the keyboard focus.
class CIconButton : public QPushButton {
    Q_OBJECT

public:
    explicit CIconButton(QWidget* parent = nullptr);

    /// Shows bitmap `nBitmap` of the game's artwork at its own size.
    void SetPicture(int nBitmap);
    /// The bitmap number shown; 0 before the first SetPicture.
    int Picture() const { return m_nPicture; }

    /// The hint also shows as the button's tooltip.
    void SetHint(const QString& strHint);
    const QString& Hint() const { return m_strHint; }

signals:
    /// The mouse moved over the enabled button; the text stays in the status bar after it
    /// leaves, until something else writes there.
    void hint(const QString& text);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    /// A checked button (the chosen kind) gets a clear frame: its picture hides the style's
    /// own sunken look.
    void paintEvent(QPaintEvent* event) override;
    /// A new language: the words in the picture are drawn in it.
    void changeEvent(QEvent* event) override;

private:
    QString m_strHint;
    int m_nPicture = 0;
};
