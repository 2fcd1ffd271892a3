/*
 * Holds the help text as two parallel arrays of paragraphs and shows one of them in a dialog of
 * fixed size. HelpText picks the array by language code and Join makes one string of it, which the
 * constructor keeps in m_strHelp and puts into the text control. The language is read once, while
 * the dialog is built, so a later change does not reach a dialog that is already open. The
 * paragraphs do not pass through tr(), unlike the title and the button's caption.
 */
#include "shell/help_dialog.h"

#include "res/resource_ids.h"
#include "shell/language.h"
#include "widgets/dialog_units.h"

#include <QPushButton>
#include <QRect>
#include <QTextBrowser>
#include <QTextCursor>

namespace {

// The seven paragraphs are kept apart as they were written; they are joined with nothing in
// between (the line feeds belong to the paragraphs).
constexpr const char* kHelpBlocks[] = {
    "В этой игре Вам предстоит не просто махать руками и ногами, пытаясь достать противника. "
    "Перед боем Вам нужно будет подумать, какие приемы применить и как они отразятся на "
    "положении бойцов. В игре участвуют два игрока, и каждый составляет последовательность "
    "действий (программу) своего бойца. При этом каждый игрок видит программу противника, что "
    "позволяет в зависимости от его действий, изменять свою программу прямо на ходу.",
    "\nКогда обе программы готовы, нажимаем кнопу \"START\" и наблюдаем, как бойцы дерутся, "
    "внимательно следя, кто и когда смог нанести удар в тело или голову противника.",
    "\n\nЧтобы изменить действие игрока, выберите \"мышкой\" нужное действие и измените его с "
    "помощью кнопок с действиями (вперед, назад, блок, условие) или двойным щелчком \"мыши\" "
    "укажите на нужной части тела (ноге, руке, теле).",
    "\nЧтобы добавить новое действие, нужно нажать кнопку \"Move+\".",
    "\n\nПрограмма выполняется последовательно сверху вниз. Каждая программа может иметь "
    "несколько продолжений-программ, например, для проверки действий противника после "
    "выполнения своих действий. Эти подпрограммы также выполняются по очереди, а условия (IF) "
    "проверяются при каждом переходе к следующей подпрограмме. Если условие является верным "
    "(т.е. противник сделал те действия, которые указывались после IF), то выполняются "
    "действия, следующие после этого условия.",
    "\nДля добавления программы нажмите кнопку \"Prog+\", а для добавления подпрограммы нажмите "
    "кнопку \"+Prog\".",
    "\nСкорость выполнения программ можно замедлить или ускорить в меню.",
};

// The same seven paragraphs in English, line feeds in the same places.
constexpr const char* kEnglishBlocks[] = {
    "In this game you will not just wave your arms and legs, trying to reach the opponent. "
    "Before the fight you will have to think about which techniques to use and how they will "
    "affect the fighters' positions. Two players take part in the game, and each composes a "
    "sequence of actions (a program) for their fighter. Each player sees the opponent's "
    "program, which lets them change their own program right on the go, depending on the "
    "opponent's actions.",
    "\nWhen both programs are ready, we press the \"START\" button and watch the fighters fight, "
    "carefully following who managed to strike the opponent's body or head, and when.",
    "\n\nTo change a player's action, select the action you need with the \"mouse\" and change "
    "it with the action buttons (forward, back, block, condition), or point at the body part "
    "you need (leg, arm, body) with a double click of the \"mouse\".",
    "\nTo add a new action, press the \"Move+\" button.",
    "\n\nA program runs in order, from top to bottom. Each program can have several "
    "continuation programs, for example to check the opponent's actions after carrying out "
    "your own. These subprograms also run in turn, and the conditions (IF) are checked at "
    "every passage to the next subprogram. If a condition is true (that is, the opponent did "
    "the actions given after IF), the actions that follow this condition are carried out.",
    "\nTo add a program, press the \"Prog+\" button, and to add a subprogram, press the "
    "\"+Prog\" button.",
    "\nThe speed at which the programs run can be slowed down or sped up in the menu.",
};

// Taking the array by reference lets the compiler deduce N, so a paragraph can be added without
// keeping a count anywhere.
template <size_t N>
QString Join(const char* const (&blocks)[N])
{
    QString text;
    // The literals are read as UTF-8, which the Cyrillic text needs. No separator is added: a
    // block that begins with one line feed starts a new line, one with two also leaves an empty
    // line before it.
    for (const char* block : blocks)
        text += QString::fromUtf8(block);
    return text;
}

}  // namespace

QString CHelpDlg::HelpText()
{
    return Join(kHelpBlocks);
}

QString CHelpDlg::HelpText(const QString& language)
{
    // The comparison is exact: "ru" gives the Russian text, and every other code, an empty one
    // included, gives the English.
    return language == QLatin1String("ru") ? Join(kHelpBlocks) : Join(kEnglishBlocks);
}

CHelpDlg::CHelpDlg(QWidget* parent) : QDialog(parent), m_strHelp(HelpText(language::Current()))
{
    setWindowTitle(tr("Help"));
    // The children are placed by hand in the same units, without a layout, so the size must not
    // change. Across, the text takes 7 + 353 = 360 of 367 and leaves a margin of 7; down, it ends
    // at 7 + 181 = 188, which leaves 6 before the button at 194.
    setFixedSize(dlu::Size(367, 214));  // template 135

    m_pText = new QTextBrowser(this);
    m_pText->setObjectName(QStringLiteral("helpText"));
    m_pText->setProperty("controlId", res::IDC_HELP_TEXT);
    m_pText->setGeometry(dlu::Rect(7, 7, 353, 181));
    m_pText->setFrameShape(QFrame::StyledPanel);
    m_pText->setFrameShadow(QFrame::Sunken);
    // A text browser would otherwise follow a clicked link and replace the help with its target.
    m_pText->setOpenLinks(false);
    m_pText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_pText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lines must wrap at the control's width, because the horizontal scroll bar is switched off
    // and could not reveal a longer one.
    m_pText->setLineWrapMode(QTextEdit::WidgetWidth);
    // Read-only, but the players may select and copy it.
    m_pText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Set as plain text, the line feeds survive and nothing in the text is taken for markup.
    m_pText->setPlainText(m_strHelp);
    m_pText->moveCursor(QTextCursor::Start);

    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setProperty("controlId", res::IDOK);
    ok->setGeometry(dlu::Rect(167, 194, 50, 14));
    ok->setDefault(true);
    ok->setAutoDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // The button takes the focus rather than the text control created before it, so the keyboard
    // can close the dialog at once.
    ok->setFocus();
}
