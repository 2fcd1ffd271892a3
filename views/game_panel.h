#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>

struct GameWorld;
class CArenaView;
class CIconButton;
class CScoreLabel;
class QLabel;

/// The control bar along the top of the main window: the game, editing and move-kind
/// buttons, the arena and the score. Keeps no game state; its buttons send their control
/// ids as commands. Laid out from template 131 in pixels; GUI thread only.
class CGamePanel : public QWidget {
    Q_OBJECT

public:
    /// Template 131 in pixels. The bar may grow wider with the window; its height is fixed.
    static constexpr int kWidth = 886;
    static constexpr int kHeight = 304;

    /// Builds every control and the arena (which places both fighters).
    explicit CGamePanel(GameWorld& world, QWidget* parent = nullptr);

    /// The hits and games of both players, each label repainted at once.
    void SetScores(int32_t nHits1, int32_t nHits2, int32_t nGames1, int32_t nGames2);
    /// GAME ON while a bout runs, START GAME otherwise.
    void SetStartImage(bool bRunning);
    /// Shows the fighters as they are now (see CArenaView::RedrawNow).
    void RedrawArena();
    /// Shows the kind button of `nKind` (0..6) as chosen: the kind "Add Move" uses next.
    void SetChosenKind(int nKind);
    /// Names body part `nPart` (0..14) under the arena: the part "Add Move" uses next.
    void SetPickedPart(int nPart);
    /// The text under the arena.
    QString PickedText() const;
    /// Says beside the picked part what the selected cell means ("Selected: Program 3,
    /// cell 2: head — attack"); empty clears it.
    void SetSelectedMeaning(const QString& meaning);
    QString SelectedText() const;

    CArenaView& Arena() const { return *m_pArena; }
    /// The button or label with control id `nId`; null for any other id.
    CIconButton* Button(int nId) const;
    CScoreLabel* Label(int nId) const;

    /// The panel's size with the arena shown `scale` times as large: the buttons keep their
    /// places, the score moves right with the arena's edge and the panel grows under it.
    static QSize SizeAt(double scale);
    /// The largest arena scale at which the panel fits `room`, in steps of 1/16 and never
    /// below 1, so that a window a little larger than the default still shows scale 1.
    static double ScaleToFit(QSize room);
    /// Lays the panel out for `scale` (see SizeAt).
    void SetArenaScale(double scale);

    QSize sizeHint() const override;

signals:
    /// A button was clicked: its control id is the command.
    void command(int nId);
    /// The hint of the button under the mouse, for status-bar pane 0.
    void hint(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    /// A new language: hints, headings and the picked part are said again.
    void changeEvent(QEvent* event) override;

private:
    void CreateControls();
    void InitPanel(GameWorld& world);
    void StyleScoreLabel(CScoreLabel& label, int nHeight);

    CArenaView* m_pArena = nullptr;
    /// Labels 1025, 1024, ..., 1016.
    std::array<CScoreLabel*, 10> m_labels{};
    /// Buttons Step, 1015, 1014, 1013, 1112, 1111, 1110, 1109, 1108, 1107, 1106, 1011, 1008,
    /// 1010, 1007, 1009.
    std::array<CIconButton*, 16> m_buttons{};
    QLabel* m_pPicked = nullptr;    ///< under the arena
    QLabel* m_pSelected = nullptr;  ///< beside it
    QString m_strSelected;
    int m_nPickedPart = 0;
};
