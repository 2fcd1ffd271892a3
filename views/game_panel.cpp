/*
 * Builds the control bar from a table in dialog units and lays it out again whenever the arena's
 * scale changes. CreateControls makes the buttons and labels and tags each with its id; InitPanel
 * then finds them by that tag, fills the pointer arrays and adds the arena, so the two must run in
 * this order. Later code reaches a control by id through Button or Label. Clicks leave as command
 * signals, while scores, chosen kind and picked part come in through setters. Texts are stored as
 * marked literals and translated when set, which lets changeEvent say them again.
 */
#include "views/game_panel.h"

#include "views/cell_meaning.h"

#include "res/resource_ids.h"
#include "views/arena_view.h"
#include "widgets/artwork.h"
#include "widgets/dialog_units.h"
#include "widgets/icon_button.h"
#include "widgets/score_label.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include <algorithm>

namespace {

using namespace res;

/// One control of template 131, in dialog units.
struct ControlTemplate {
    int nId;
    bool bButton;         // push button with a picture, else static text
    const char* caption;  // never shown on a button
    int x, y, w, h;
    bool bCentred;  // static texts: centred, else left
};

// Template 131 in its own order, which is also the tab order of the buttons.
constexpr std::array<ControlTemplate, 26> kTemplate{{
    {ID_START_GAME, true, "Start Game", 3, 8, 37, 23, false},
    {ID_PAUSE_GAME, true, "Pause", 56, 8, 37, 23, false},
    {ID_FINISH_GAME, true, "Finish", 107, 8, 37, 23, false},
    {ID_ADD_MOVE, true, "Add Move", 3, 54, 30, 23, false},
    {ID_ADD_PROGRAM, true, "Add Progr", 39, 54, 30, 23, false},
    {ID_ADD_DESCENDANT, true, "Add Descen", 75, 54, 30, 23, false},
    {ID_DELETE_MOVE, true, "Delete Move", 3, 83, 30, 23, false},
    {ID_DELETE_PROGRAM, true, "Delete Progr", 114, 83, 30, 23, false},
    {ID_KIND_ATTACK, true, "Attack", 3, 126, 30, 23, false},
    {ID_KIND_BACK, true, "Back", 39, 126, 30, 23, false},
    {ID_KIND_BLOCK, true, "Block", 75, 126, 30, 23, false},
    {ID_KIND_UP, true, "Up", 114, 126, 30, 23, false},
    {ID_KIND_IF, true, "IF", 3, 156, 30, 23, false},
    {ID_KIND_RETURN, true, "IF", 39, 156, 30, 23, false},
    {ID_KIND_DOWN, true, "Down", 114, 156, 30, 23, false},
    {IDC_SCORE_HEADING, false, QT_TRANSLATE_NOOP("CGamePanel", "SCORE:"), 540, 9, 46, 10, false},
    {IDC_HITS1, false, "0", 543, 40, 11, 11, true},
    {IDC_HITS_SEPARATOR, false, ":", 559, 40, 8, 8, true},
    {IDC_HITS2, false, "0", 573, 40, 11, 11, true},
    {IDC_MAN1, false, QT_TRANSLATE_NOOP("CGamePanel", "Man1"), 534, 25, 30, 8, false},
    {IDC_MAN2, false, QT_TRANSLATE_NOOP("CGamePanel", "Man2"), 564, 25, 27, 8, false},
    {IDC_GAMES_HEADING, false, QT_TRANSLATE_NOOP("CGamePanel", "GAMES:"), 538, 77, 50, 10, false},
    {IDC_GAMES1, false, "0", 543, 95, 11, 11, true},
    {IDC_GAMES_SEPARATOR, false, ":", 559, 95, 8, 8, true},
    {IDC_GAMES2, false, "0", 573, 95, 11, 11, true},
    // Not in the template: Step, in the free band under Pause.
    {ID_STEP_GAME, true, "Step", 56, 33, 37, 14, false},
}};

// The arena's placeholder, static text 1012.
constexpr std::array<int, 4> kArenaPlaceholder{152, 7, 381, 172};

// An id's position here is its slot in m_labels. Each static text of kTemplate needs an entry,
// because SetArenaScale uses the result of Label without a null test.
constexpr std::array<int, 10> kLabelIds{
    IDC_GAMES_SEPARATOR, IDC_HITS_SEPARATOR, IDC_MAN2,   IDC_MAN1,  IDC_GAMES_HEADING,
    IDC_SCORE_HEADING,   IDC_GAMES2,         IDC_GAMES1, IDC_HITS2, IDC_HITS1};
// Positions here are slots in m_buttons. Each id in kButtonLooks must be listed too, since
// InitPanel and changeEvent use the button they get without a null test.
constexpr std::array<int, 16> kButtonIds{
    ID_STEP_GAME,   ID_FINISH_GAME, ID_PAUSE_GAME,  ID_START_GAME,
    ID_KIND_IF,     ID_KIND_RETURN, ID_KIND_DOWN,   ID_KIND_UP,
    ID_KIND_BLOCK,  ID_KIND_BACK,   ID_KIND_ATTACK, ID_DELETE_PROGRAM,
    ID_DELETE_MOVE, ID_ADD_PROGRAM, ID_ADD_MOVE,    ID_ADD_DESCENDANT};

// The hint stays an untranslated literal, so that it can be set again in another language.
struct ButtonLook {
    int nId;
    int nPicture;
    const char* hint;
};

// Pictures and hints, in the order they are given to the buttons.
constexpr std::array<ButtonLook, 16> kButtonLooks{{
    {ID_KIND_ATTACK, IDB_BUTTON_ATTACK, QT_TRANSLATE_NOOP("CGamePanel", "Attack Move")},
    {ID_KIND_BACK, IDB_BUTTON_BACK, QT_TRANSLATE_NOOP("CGamePanel", "Back Move")},
    {ID_KIND_BLOCK, IDB_BUTTON_BLOCK, QT_TRANSLATE_NOOP("CGamePanel", "Block Move")},
    {ID_KIND_UP, IDB_BUTTON_UP, QT_TRANSLATE_NOOP("CGamePanel", "Up Move")},
    {ID_KIND_DOWN, IDB_BUTTON_DOWN, QT_TRANSLATE_NOOP("CGamePanel", "Down Move")},
    {ID_KIND_RETURN, IDB_BUTTON_RETURN,
     QT_TRANSLATE_NOOP("CGamePanel", "Return To Original Body State")},
    {ID_KIND_IF, IDB_BUTTON_IF, QT_TRANSLATE_NOOP("CGamePanel", "If - Condition of opponent Move")},
    {ID_ADD_MOVE, IDB_ADD_MOVE, QT_TRANSLATE_NOOP("CGamePanel", "Add Move")},
    {ID_ADD_PROGRAM, IDB_ADD_PROGRAM, QT_TRANSLATE_NOOP("CGamePanel", "Add Program")},
    {ID_ADD_DESCENDANT, IDB_ADD_DESCENDANT,
     QT_TRANSLATE_NOOP("CGamePanel", "Add Descendant Program")},
    {ID_DELETE_MOVE, IDB_DELETE_MOVE, QT_TRANSLATE_NOOP("CGamePanel", "Delete Move")},
    {ID_DELETE_PROGRAM, IDB_DELETE_PROGRAM, QT_TRANSLATE_NOOP("CGamePanel", "Delete Program")},
    {ID_START_GAME, IDB_START_GAME, QT_TRANSLATE_NOOP("CGamePanel", "Start Game")},
    {ID_PAUSE_GAME, IDB_PAUSE, QT_TRANSLATE_NOOP("CGamePanel", "Pause Game")},
    {ID_FINISH_GAME, IDB_FINISH, QT_TRANSLATE_NOOP("CGamePanel", "Finish Game")},
    {ID_STEP_GAME, IDB_STEP,
     QT_TRANSLATE_NOOP("CGamePanel", "Step: one tick of the paused bout (F10)")},
}};

constexpr const char* kArenaHint = QT_TRANSLATE_NOOP(
    "CGamePanel",
    "Click a body part to pick it for Add Move; double-click to put it into the selected cell");

constexpr QRgb kLabelText = qRgb(100, 60, 150);
constexpr QRgb kLabelBack = qRgb(255, 255, 255);

// A linear search, short enough for these lists; -1 means the id is not listed.
template <size_t N>
int IndexOf(const std::array<int, N>& ids, int nId)
{
    const auto it = std::find(ids.begin(), ids.end(), nId);
    return it == ids.end() ? -1 : static_cast<int>(it - ids.begin());
}

}  // namespace

CGamePanel::CGamePanel(GameWorld& world, QWidget* parent) : QWidget(parent)
{
    // As tall as the arena's scale makes it, never shorter than at scale 1.
    setMinimumSize(kWidth, kHeight);
    // Maximum makes the height of sizeHint the most a layout gives the panel, so spare height goes
    // elsewhere while the width may grow.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    resize(kWidth, kHeight);
    CreateControls();
    InitPanel(world);
}

// The panel is the parent of each control and deletes it, so no pointer is kept here; the
// "controlId" property is the link InitPanel follows.
void CGamePanel::CreateControls()
{
    for (const ControlTemplate& t : kTemplate) {
        QWidget* control = nullptr;
        if (t.bButton) {
            auto* button = new CIconButton(this);
            // The lambda keeps its own copy of the id, as it runs long after this loop has ended.
            const int nId = t.nId;
            connect(button, &CIconButton::clicked, this, [this, nId] { emit command(nId); });
            connect(button, &CIconButton::hint, this, &CGamePanel::hint);
            // The button shows a picture only, so the caption serves as its name for screen
            // readers.
            button->setAccessibleName(QString::fromLatin1(t.caption));
            control = button;
        } else {
            auto* label = new CScoreLabel(Qt::AlignHCenter, Qt::AlignVCenter, this);
            label->SetText(tr(t.caption), false);
            control = label;
        }
        control->setProperty("controlId", t.nId);
        control->setGeometry(dlu::Rect(t.x, t.y, t.w, t.h));
    }
}

void CGamePanel::InitPanel(GameWorld& world)
{
    // Bind the members to their controls by id.
    for (QObject* child : children()) {
        // A child without the property reads as 0, so no control may have 0 as its id.
        const int nId = child->property("controlId").toInt();
        if (const int k = IndexOf(kLabelIds, nId); k >= 0)
            m_labels[static_cast<size_t>(k)] = qobject_cast<CScoreLabel*>(child);
        if (const int k = IndexOf(kButtonIds, nId); k >= 0)
            m_buttons[static_cast<size_t>(k)] = qobject_cast<CIconButton*>(child);
    }

    // The arena takes the place of its placeholder.
    m_pArena = new CArenaView(world, this);
    m_pArena->setProperty("controlId", IDC_ARENA);
    // The corner set here stays; the size is set anew from the scale when SetArenaScale runs
    // below.
    m_pArena->setGeometry(dlu::Rect(kArenaPlaceholder[0], kArenaPlaceholder[1],
                                    kArenaPlaceholder[2], kArenaPlaceholder[3]));
    m_pArena->setToolTip(tr(kArenaHint));
    m_pArena->show();

    // The picked part, in the strip between the arena and the panel's bottom line.
    m_pPicked = new QLabel(this);
    m_pPicked->setObjectName(QStringLiteral("pickedPart"));
    // Plain text keeps Qt from reading anything in the string as markup.
    m_pPicked->setTextFormat(Qt::PlainText);
    QFont small = m_pPicked->font();
    // Given in pixels, like the height of the strip the text stands in.
    small.setPixelSize(10);
    m_pPicked->setFont(small);
    m_pPicked->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pSelected = new QLabel(this);
    m_pSelected->setObjectName(QStringLiteral("selectedCell"));
    m_pSelected->setTextFormat(Qt::PlainText);
    m_pSelected->setFont(small);
    m_pSelected->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // This has to wait until the arena and both text labels exist, because it places all three.
    SetArenaScale(1.0);

    for (const ButtonLook& look : kButtonLooks) {
        CIconButton* button = Button(look.nId);
        button->SetPicture(look.nPicture);
        button->SetHint(tr(look.hint));
    }
    // The kind ids must run without a gap from first to last, each with a button. Checkable comes
    // before SetChosenKind, because setChecked does nothing on a button that is not checkable.
    for (int nId = ID_KIND_FIRST; nId <= ID_KIND_LAST; ++nId)
        Button(nId)->setCheckable(true);
    // The panel starts with kind 0 chosen and part 0, the trunk, picked; the two calls only set
    // what is shown and send no command.
    SetChosenKind(0);
    SetPickedPart(0);

    // Pause stays pressed while the bout is paused, sunk in a dark frame that shows at once.
    Button(ID_PAUSE_GAME)->setCheckable(true);
    Button(ID_PAUSE_GAME)
        ->setStyleSheet(QStringLiteral("QPushButton:checked { background-color: rgb(90, 70, 40); "
                                       "border: 3px inset rgb(40, 30, 10); }"));

    for (int nId :
         {IDC_SCORE_HEADING, IDC_GAMES_HEADING, IDC_HITS1, IDC_HITS2, IDC_GAMES1, IDC_GAMES2})
        StyleScoreLabel(*Label(nId), 14);
    // The common style sets Times New Roman, so Courier has to come after it or it would be
    // overwritten.
    for (int nId : {IDC_MAN1, IDC_MAN2}) {
        StyleScoreLabel(*Label(nId), 12);
        Label(nId)->SetFontName(QStringLiteral("Courier"));
    }
    for (int nId : {IDC_HITS_SEPARATOR, IDC_GAMES_SEPARATOR})
        StyleScoreLabel(*Label(nId), 12);
}

void CGamePanel::StyleScoreLabel(CScoreLabel& label, int nHeight)
{
    label.SetFontName(QStringLiteral("Times New Roman"), false);
    label.SetFontHeight(nHeight, false);
    label.SetFontBold(true, false);
    label.SetTextColor(QColor(kLabelText), false);
    label.SetBkColor(QColor(kLabelBack), false);
    label.SetEmboss(true, false, palette().color(QPalette::Light), palette().color(QPalette::Dark),
                    false);
    label.SetHorzAlignment(Qt::AlignLeft, true);
}

// Adds only the arena's growth to the panel's base size; whatever in the arena's size does not
// depend on the scale drops out of the difference.
QSize CGamePanel::SizeAt(double scale)
{
    const QSize grown = CArenaView::SizeAt(scale) - CArenaView::SizeAt(1.0);
    return QSize(kWidth, kHeight) + grown;
}

// Tries one step ahead and returns the last scale that fitted in both directions. If 1.125 fits
// and 1.1875 does not, the result is 1.125; a room too small even for scale 1 still gives 1. A
// sixteenth is exact in binary, so repeated adding brings in no rounding error.
double CGamePanel::ScaleToFit(QSize room)
{
    constexpr double kStep = 1.0 / 16;
    double scale = 1.0;
    while (true) {
        const QSize next = SizeAt(scale + kStep);
        if (next.width() > room.width() || next.height() > room.height())
            return scale;
        scale += kStep;
    }
}

void CGamePanel::SetArenaScale(double scale)
{
    // The arena takes its new size first, because the growth and the geometry read below come from
    // it.
    m_pArena->SetScale(scale);
    const QSize grown = m_pArena->size() - CArenaView::SizeAt(1.0);
    const QRect arena = m_pArena->geometry();
    // The score stands right of the arena's edge.
    for (const ControlTemplate& t : kTemplate) {
        // Each label is placed from its template position, not moved from where it stands, so
        // repeated changes of scale do not add up. Only the growth in width counts; the score
        // keeps its height on the panel.
        if (!t.bButton)
            Label(t.nId)->setGeometry(dlu::Rect(t.x, t.y, t.w, t.h).translated(grown.width(), 0));
    }
    // The picked part on the left of the strip, the selected cell's meaning after it.
    constexpr int kPickedWidth = 170;
    // QRect's bottom is the last row inside the arena, so the strip starts one below it and ends
    // just above the line that paintEvent draws at height - 2. At scale 1 with a bottom of 280,
    // the strip is 304 - 3 - 280 = 21 high and covers rows 281 to 301; the line is at 302.
    const int strip = kHeight + grown.height() - 3 - arena.bottom();
    m_pPicked->setGeometry(arena.left(), arena.bottom() + 1, kPickedWidth, strip);
    m_pSelected->setGeometry(arena.left() + kPickedWidth, arena.bottom() + 1,
                             arena.width() - kPickedWidth, strip);
    // The panel does not resize itself here: this tells the layout that sizeHint has changed, and
    // the layout gives the new height.
    updateGeometry();
    update();
}

QSize CGamePanel::sizeHint() const
{
    return SizeAt(m_pArena->Scale());
}

// The slots are filled in InitPanel, so before that even a listed id gives null.
CIconButton* CGamePanel::Button(int nId) const
{
    const int k = IndexOf(kButtonIds, nId);
    return k < 0 ? nullptr : m_buttons[static_cast<size_t>(k)];
}

CScoreLabel* CGamePanel::Label(int nId) const
{
    const int k = IndexOf(kLabelIds, nId);
    return k < 0 ? nullptr : m_labels[static_cast<size_t>(k)];
}

void CGamePanel::SetScores(int32_t nHits1, int32_t nHits2, int32_t nGames1, int32_t nGames2)
{
    Label(IDC_HITS1)->SetText(QString::number(nHits1));
    Label(IDC_HITS2)->SetText(QString::number(nHits2));
    Label(IDC_GAMES1)->SetText(QString::number(nGames1));
    Label(IDC_GAMES2)->SetText(QString::number(nGames2));
}

// Only the picture changes: a click sends the same command whether or not a bout runs.
void CGamePanel::SetStartImage(bool bRunning)
{
    Button(ID_START_GAME)->SetPicture(bRunning ? IDB_GAME_ON : IDB_START_GAME);
}

void CGamePanel::RedrawArena()
{
    m_pArena->RedrawNow();
}

// Sets each kind button, not just the chosen one, because Qt toggles a checkable button by itself
// when it is clicked; calling this afterwards leaves exactly one pressed. A kind outside the range
// leaves none pressed. setChecked raises no clicked signal, so no command goes out.
void CGamePanel::SetChosenKind(int nKind)
{
    for (int nId = ID_KIND_FIRST; nId <= ID_KIND_LAST; ++nId)
        Button(nId)->setChecked(nId - ID_KIND_FIRST == nKind);
}

// The number is kept beside the text so that changeEvent can name the part again in a new
// language. A number outside the table leaves the name blank.
void CGamePanel::SetPickedPart(int nPart)
{
    m_nPickedPart = nPart;
    m_pPicked->setText(tr("Picked: %1").arg(cell_meaning::PartName(nPart)));
}

QString CGamePanel::PickedText() const
{
    return m_pPicked->text();
}

void CGamePanel::SetSelectedMeaning(const QString& meaning)
{
    m_strSelected = meaning;
    // An empty meaning drops the prefix as well, so the label is blank. The same text goes into
    // the tooltip, where it can be read in full if the label is too narrow.
    const QString text = meaning.isEmpty() ? QString() : tr("Selected: %1").arg(meaning);
    m_pSelected->setText(text);
    m_pSelected->setToolTip(text);
}

QString CGamePanel::SelectedText() const
{
    return m_pSelected->text();
}

void CGamePanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The picked label is made after the buttons and labels are bound and the arena exists, so
    // once it is not null, the code below can use them all. A language change before that needs no
    // work, as InitPanel translates the texts itself.
    if (event->type() != QEvent::LanguageChange || m_pPicked == nullptr)
        return;
    // The hints, the labels' headings and the picked part in the new language; the numbers
    // stay as they are.
    for (const ButtonLook& look : kButtonLooks)
        Button(look.nId)->SetHint(tr(look.hint));
    for (const ControlTemplate& t : kTemplate) {
        // Only these four captions are words. Setting the others from the template too would put
        // the scores back to "0".
        if (!t.bButton && (t.nId == IDC_SCORE_HEADING || t.nId == IDC_GAMES_HEADING ||
                           t.nId == IDC_MAN1 || t.nId == IDC_MAN2))
            Label(t.nId)->SetText(tr(t.caption));
    }
    m_pArena->setToolTip(tr(kArenaHint));
    SetPickedPart(m_nPickedPart);
}

void CGamePanel::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const int w = width();
    const int h = height();
    // Paper under everything; a failed picture skips only the background.
    const QPixmap paper = CArtwork::Bitmap(IDB_PAPER);
    if (!paper.isNull())
        painter.drawTiledPixmap(0, 0, w, h, paper);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(0, h - 2, w - 1, h - 2);
}

void CGamePanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The bottom line moves with the height and the paper spans the new width: all anew.
    update();
}
