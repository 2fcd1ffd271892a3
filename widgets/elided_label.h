#pragma once

#include <QLabel>
#include <QSize>

/// A one-line label that shrinks below its text: what does not fit ends in "…", and the whole
/// text shows as the tooltip. `text()` is always the whole text.
class CElidedLabel : public QLabel {
    Q_OBJECT

public:
    explicit CElidedLabel(QWidget* parent = nullptr);

    /// Whether the text is cut short at the label's present width.
    bool IsElided() const;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};
