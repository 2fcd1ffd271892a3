/*
 * Builds the help window: the rules as plain text in Russian or English, followed by an HTML
 * legend of pictures and short sections on buttons, scoring, keys and network play. The
 * constructor picks the text by the current language, registers the pictures as resources of the
 * text document and then appends LegendHtml, whose image addresses refer to those resources. The
 * two long texts live here as arrays, while the legend's sentences go through the translation
 * catalogue. Button captions in the legend come from the same CArtwork translations as the button
 * pictures.
 */
#include "shell/help_dialog.h"

#include "res/resource_ids.h"
#include "shell/language.h"
#include "views/cell_meaning.h"
#include "widgets/artwork.h"
#include "widgets/dialog_units.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QRect>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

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

// Taking the array by reference lets N be deduced, so a paragraph can be added without changing a
// count. No separator is put in: a paragraph starts on a new line only through its own leading
// line feed.
template <size_t N>
QString Join(const char* const (&blocks)[N])
{
    QString text;
    for (const char* block : blocks)
        text += QString::fromUtf8(block);
    return text;
}

// The literals passed here are marked with QT_TRANSLATE_NOOP at the call, and their context must
// be CHelpDlg to match this lookup.
QString Tr(const char* text)
{
    return QCoreApplication::translate("CHelpDlg", text);
}

/// A button's caption as its picture shows it in the window's language.
QString Caption(const char* text)
{
    return QCoreApplication::translate("CArtwork", text);
}

/// A row of the legend: the picture (a document resource) and its name.
QString LegendRow(const QString& image, const QString& name)
{
    // The name is escaped because it is text from elsewhere; the address is inserted as it is,
    // being built from a fixed prefix and a number.
    return QStringLiteral("<tr><td><img src=\"%1\"></td><td valign=\"middle\">%2</td></tr>")
        .arg(image, name.toHtmlEscaped());
}

}  // namespace

// Returns only the part that follows the help text. The images show up only in a document where
// the legend: addresses have been registered, as the constructor does.
QString CHelpDlg::LegendHtml()
{
    // The two halves of the caption are translated separately and joined with a space;
    // untranslated they read "START GAME" and "GAME ON".
    const QString start = Caption("START") + QLatin1Char(' ') + Caption("GAME");
    const QString gameOn = Caption("GAME") + QLatin1Char(' ') + Caption("ON");
    const QString move = Caption("Move");
    const QString prog = Caption("Prog");
    QString html;
    html += QStringLiteral("<h3>%1</h3>").arg(Tr(QT_TRANSLATE_NOOP("CHelpDlg", "The pictures")));
    html += QStringLiteral("<p>%1</p>")
                .arg(Tr(QT_TRANSLATE_NOOP(
                            "CHelpDlg",
                            "A move is a body part followed by a kind; an IF is the IF picture, "
                            "a body part of the opponent and the state it tests. Hold the mouse "
                            "over a cell to read what it means."))
                         .toHtmlEscaped());
    html += QStringLiteral("<table cellspacing=\"2\">");
    // Parts 0 to 14 and kinds 0 to 6 must match the loops in the constructor that register the
    // pictures. A number used here but not registered there would leave a row without its picture.
    for (int part = 0; part < 15; ++part)
        html += LegendRow(QStringLiteral("legend:part/%1").arg(part), cell_meaning::PartName(part));
    for (int kind = 0; kind < 7; ++kind)
        html += LegendRow(QStringLiteral("legend:kind/%1").arg(kind), cell_meaning::KindName(kind));
    html += QStringLiteral("</table>");

    // The title arrives as a marked literal and is translated here; the text arrives already
    // translated, with its captions filled in. Escaping it last means that a caption holding a
    // character such as & or < still shows as written.
    const auto section = [&html](const char* title, const QString& text) {
        html += QStringLiteral("<h3>%1</h3><p>%2</p>")
                    .arg(Tr(title).toHtmlEscaped(), text.toHtmlEscaped());
    };
    // The captions are passed in marker order: %1 start, %2 game on, %3 move, %4 prog, %5 pause,
    // %6 step, %7 finish. The signs around a marker are part of the sentence, so with the English
    // captions "%3+" gives "Move+" and "+%4" gives "+Prog". Translations may move the markers
    // about but must keep their numbers.
    section(
        QT_TRANSLATE_NOOP("CHelpDlg", "The buttons"),
        Tr(QT_TRANSLATE_NOOP("CHelpDlg",
                             "%1 starts a bout (it reads %2 while the bout runs); %5 holds "
                             "it and %6 runs one tick at a time; %7 ends it. %3+ adds a move "
                             "after the selected one and %3- deletes it; %4+ adds a program "
                             "beside the selected one, +%4 adds a descendant program under "
                             "it and %4- deletes it. The kind buttons set the selected cell's "
                             "kind; a body part picked in the arena goes into the selected "
                             "cell with a double click."))
            .arg(start, gameOn, move, prog, Caption("PAUSE"), Caption("STEP"), Caption("FINISH")));
    // The button's name is filled in from its caption instead of being written into the sentence,
    // so the text follows the picture when the caption's translation changes.
    section(QT_TRANSLATE_NOOP("CHelpDlg", "How a bout ends"),
            Tr(QT_TRANSLATE_NOOP("CHelpDlg",
                                 "A bout ends by itself when a player's programs have nothing "
                                 "left to run, or when you press %1."))
                .arg(Caption("FINISH")));
    section(QT_TRANSLATE_NOOP("CHelpDlg", "How hits are scored"),
            Tr(QT_TRANSLATE_NOOP("CHelpDlg",
                                 "A move that makes a fighter strike the opponent's trunk, neck "
                                 "or head scores one hit for that fighter. The hits of the bout "
                                 "show under SCORE: and in the status line.")));
    section(QT_TRANSLATE_NOOP("CHelpDlg", "How games are counted"),
            Tr(QT_TRANSLATE_NOOP("CHelpDlg",
                                 "When a bout ends, the player with more hits wins one game; equal "
                                 "hits win no game. The games show under GAMES: and count for as "
                                 "long as the game runs.")));
    // The key letters are plain words in this text, not taken from the code that handles the keys.
    // A change to the keyboard commands has to be repeated here and in the translations.
    section(QT_TRANSLATE_NOOP("CHelpDlg", "Editing with the keyboard"),
            Tr(QT_TRANSLATE_NOOP("CHelpDlg",
                                 "Click a program view, or reach it with Tab, to give it the "
                                 "keyboard. The arrow keys "
                                 "move the selected cell; Insert adds a move and Delete deletes "
                                 "it; the keys A, B, K, U, D, R and I set the kind (attack, back, "
                                 "block, up, down, return, IF); Page Up and Page Down change the "
                                 "body part of the selected cell.")));
    // Unlike the button captions, the menu names are spelled out in the sentence, so renaming a
    // menu entry means changing this text too.
    section(QT_TRANSLATE_NOOP("CHelpDlg", "Playing over the network"),
            Tr(QT_TRANSLATE_NOOP("CHelpDlg",
                                 "Game > Host Network Game lets a player on another machine join "
                                 "your game as Player 2 with their own programs, with the join "
                                 "code it shows; others watch with the watch code. Each player "
                                 "edits only their own programs, and Start, Pause, Step and "
                                 "Finish work from either side. Game > End Network Game goes on "
                                 "alone.")));
    return html;
}

// Gives the Russian text whatever the window's language; the dialog itself uses the overload that
// takes a language.
QString CHelpDlg::HelpText()
{
    return Join(kHelpBlocks);
}

// Only the exact code "ru" selects the Russian text. "en", an empty string and a form such as
// "ru_RU" all give the English one.
QString CHelpDlg::HelpText(const QString& language)
{
    return language == QLatin1String("ru") ? Join(kHelpBlocks) : Join(kEnglishBlocks);
}

// The help text is chosen once, while the dialog is being constructed, from the language current
// at that moment. The order of the steps below matters: plain text first, then the pictures, then
// the HTML that uses them.
CHelpDlg::CHelpDlg(QWidget* parent) : QDialog(parent), m_strHelp(HelpText(language::Current()))
{
    setWindowTitle(tr("Help"));
    // Sizes are in dialog units and fit together by hand: the text box spans 7 to 360 of the 367
    // across and 7 to 188 down, and the button 194 to 208 of the 214. Changing one rectangle means
    // checking the others.
    setFixedSize(dlu::Size(367, 214));  // template 135

    m_pText = new QTextBrowser(this);
    m_pText->setObjectName(QStringLiteral("helpText"));
    m_pText->setProperty("controlId", res::IDC_HELP_TEXT);
    m_pText->setGeometry(dlu::Rect(7, 7, 353, 181));
    m_pText->setFrameShape(QFrame::StyledPanel);
    m_pText->setFrameShadow(QFrame::Sunken);
    // The browser must not follow links by itself, since navigating would replace the help text
    // with another document.
    m_pText->setOpenLinks(false);
    // Lines wrap at the widget's width, so no sideways scrolling is needed, and a bar that is
    // there from the start keeps that width from changing as the text grows.
    m_pText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_pText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pText->setLineWrapMode(QTextEdit::WidgetWidth);
    // Read-only, but the players may select and copy it.
    m_pText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Replaces the whole content of the document, so it has to come before the legend is appended.
    // As plain text, the quotes and signs in the paragraphs are not read as markup, and their line
    // feeds become paragraph breaks.
    m_pText->setPlainText(m_strHelp);
    // After the text as written: the pictures with their names, and the rules in brief.
    QTextDocument* document = m_pText->document();
    // The addresses name no real files: part 3 is stored as "legend:part/3", and the document
    // finds the image by that exact string. The pictures are registered before the HTML is
    // inserted so that they can be found when its rows are laid out.
    for (int part = 0; part < 15; ++part)
        document->addResource(QTextDocument::ImageResource,
                              QUrl(QStringLiteral("legend:part/%1").arg(part)),
                              CArtwork::PartIcon(part).toImage());
    for (int kind = 0; kind < 7; ++kind)
        document->addResource(QTextDocument::ImageResource,
                              QUrl(QStringLiteral("legend:kind/%1").arg(kind)),
                              CArtwork::KindIcon(kind).toImage());
    // A new cursor stands at the beginning of the document, so it is moved to the end first. The
    // extra block keeps the legend's first heading from joining the last line of the help text.
    QTextCursor end(document);
    end.movePosition(QTextCursor::End);
    end.insertBlock();
    end.insertHtml(LegendHtml());
    // Brings the view to the first line, so the player starts with the rules and not with the
    // legend.
    m_pText->moveCursor(QTextCursor::Start);

    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setProperty("controlId", res::IDOK);
    ok->setGeometry(dlu::Rect(167, 194, 50, 14));
    // As the default button it answers the Enter key, also when the focus is in the text.
    ok->setDefault(true);
    ok->setAutoDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // The browser was created first and so comes earlier in the tab order; without this call it
    // could get the keyboard when the dialog opens.
    ok->setFocus();
}
