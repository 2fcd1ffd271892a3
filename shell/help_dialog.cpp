#include "shell/help_dialog.h"

#include "res/resource_ids.h"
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

}  // namespace

QString CHelpDlg::HelpText()
{
    QString text;
    for (const char* block : kHelpBlocks)
        text += QString::fromUtf8(block);
    return text;
}

CHelpDlg::CHelpDlg(QWidget* parent) : QDialog(parent), m_strHelp(HelpText())
{
    setWindowTitle(QStringLiteral("Help"));
    setFixedSize(dlu::Size(367, 214));  // template 135

    m_pText = new QTextBrowser(this);
    m_pText->setObjectName(QStringLiteral("helpText"));
    m_pText->setProperty("controlId", res::IDC_HELP_TEXT);
    m_pText->setGeometry(dlu::Rect(7, 7, 353, 181));
    m_pText->setFrameShape(QFrame::StyledPanel);
    m_pText->setFrameShadow(QFrame::Sunken);
    m_pText->setOpenLinks(false);
    m_pText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_pText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pText->setLineWrapMode(QTextEdit::WidgetWidth);
    // Read-only, but the players may select and copy it.
    m_pText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_pText->setPlainText(m_strHelp);
    m_pText->moveCursor(QTextCursor::Start);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setProperty("controlId", res::IDOK);
    ok->setGeometry(dlu::Rect(167, 194, 50, 14));
    ok->setDefault(true);
    ok->setAutoDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    ok->setFocus();
}
