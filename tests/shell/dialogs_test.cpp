// The Help and About dialogs.
#include "shell/about_dialog.h"
#include "shell/help_dialog.h"
#include "shell/language.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QObject>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

/// Stands in for the desktop's mail program.
class MailCatcher : public QObject {
    Q_OBJECT

public:
    // Kept as a list, so a test can check how often a message was opened as well as its target.
    QList<QUrl> m_urls;

public slots:
    // QDesktopServices calls this by the name given to setUrlHandler, so it must remain a slot
    // taking one QUrl; renaming it means changing the "Open" strings in the tests too.
    void Open(const QUrl& url) { m_urls << url; }
};

}  // namespace

TEST(HelpDialog, TextIsTheSevenParagraphsJoined)
{
    const QString text = CHelpDlg::HelpText();
    // QString counts UTF-16 units, so each Cyrillic letter here counts as one. Any edit to the
    // text changes this number.
    EXPECT_EQ(text.size(), 1496);
    // Seven paragraphs need six line breaks between them, and the two blank lines add one each: 6
    // + 2 = 8.
    EXPECT_EQ(text.count(QLatin1Char('\n')), 8);
    EXPECT_FALSE(text.contains(QLatin1Char('\r')));
    EXPECT_TRUE(text.startsWith(QStringLiteral("В этой игре Вам предстоит")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("можно замедлить или ускорить в меню.")));
    // Blank lines stand before the third and the fifth paragraph only.
    EXPECT_EQ(text.count(QStringLiteral("\n\n")), 2);
    EXPECT_TRUE(text.contains(QStringLiteral("противника.\n\nЧтобы изменить")));
    EXPECT_TRUE(text.contains(QStringLiteral("\"Move+\".\n\nПрограмма")));
    EXPECT_TRUE(text.contains(QStringLiteral("кнопу \"START\"")));
}

TEST(HelpDialog, ShowsTheTextReadOnlySelectableAndFromTheTop)
{
    // Each round builds a new dialog; the second one shows that the scroll position left at the
    // bottom by the first is not carried over.
    for (int showing = 0; showing < 2; ++showing) {
        CHelpDlg dialog;
        dialog.show();
        QTextBrowser* text = dialog.TextControl();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Help"));
        // The pixels fit 1.5 per unit across and 1.625 down with the fraction dropped: 367 * 1.5 =
        // 550.5 gives 550, and 214 * 1.625 = 347.75 gives 347. The About dialog's size follows the
        // same factors.
        EXPECT_EQ(dialog.size(), QSize(550, 347));  // 367 x 214 dialog units
        // The text as written, then the legend and the rules.
        const QString shown = text->toPlainText();
        EXPECT_TRUE(shown.startsWith(CHelpDlg::HelpText(language::Current()) + QLatin1Char('\n')));
        for (const char* word : {"front upper arm", "attack", "START GAME", "How a bout ends",
                                 "How games are counted", "Insert"})
            EXPECT_TRUE(shown.contains(QLatin1String(word))) << word;
        EXPECT_TRUE(text->isReadOnly());
        EXPECT_TRUE(text->textInteractionFlags() & Qt::TextSelectableByMouse);
        EXPECT_TRUE(text->textInteractionFlags() & Qt::TextSelectableByKeyboard);
        EXPECT_EQ(text->verticalScrollBar()->value(), 0);
        // Without this, the check for value 0 would prove nothing, since a text that fits can only
        // stand at the top.
        EXPECT_GT(text->verticalScrollBar()->maximum(), 0);  // it wraps and needs scrolling

        // Typing does not change it; selecting all does select it.
        text->setFocus();
        QTest::keyClicks(text, QStringLiteral("xyz"));
        EXPECT_EQ(text->toPlainText(), shown);
        text->selectAll();
        // Only the lengths are compared, because selectedText() separates paragraphs with U+2029
        // where toPlainText() has a newline.
        EXPECT_EQ(text->textCursor().selectedText().size(), shown.size());
        // Scroll down before closing: the next showing still starts at the top.
        text->verticalScrollBar()->setValue(text->verticalScrollBar()->maximum());
        dialog.findChild<QPushButton*>(QStringLiteral("okButton"))->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
}

TEST(AboutDialog, ShowsVersionAndMailLinkThatKeepsTheDialogOpen)
{
    MailCatcher catcher;
    // The handler is global to the application, so it is removed again at the end of the test,
    // while the catcher still exists.
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "Open");
    {
        CAboutDlg dialog;
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("About Brawlino"));
        EXPECT_EQ(dialog.size(), QSize(310, 144));  // 207 x 89 dialog units
        auto* version = dialog.findChild<QLabel*>(QStringLiteral("version"));
        ASSERT_NE(version, nullptr);
        EXPECT_EQ(version->text(), QStringLiteral("Brawlino Version 1.0"));
        auto* icon = dialog.findChild<QLabel*>(QStringLiteral("appIcon"));
        ASSERT_NE(icon, nullptr);
        EXPECT_FALSE(icon->pixmap().isNull());
        EXPECT_TRUE(dialog.MailLink()->text().contains(QStringLiteral("maker@example.org")));

        // Emitting the signal directly tests what the dialog does with the link, without depending
        // on where the text lies; the next test uses a real mouse click.
        emit dialog.MailLink()->linkActivated(CAboutDlg::MailTarget());
        // This stops the test if nothing was caught, since front() needs a list that is not empty.
        ASSERT_EQ(catcher.m_urls.size(), 1);
        EXPECT_EQ(catcher.m_urls.front(), QUrl(QStringLiteral("mailto:maker@example.org")));
        EXPECT_TRUE(dialog.isVisible());
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
}

// Once the link was clicked, Enter still goes to the default button OK and closes the
// dialog; it does not open a second message.
TEST(AboutDialog, EnterAfterAClickOnTheLinkClosesTheDialog)
{
    MailCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "Open");
    {
        CAboutDlg dialog;
        dialog.show();
        // focusWidget() returns null while no window of the application is active, so the dialog
        // must be active before the focus is examined.
        QApplication::setActiveWindow(&dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QLabel* link = dialog.MailLink();
        // The point lies as far from the label's left edge as three letters are wide, and halfway
        // down, so that it hits the link's text rather than empty space beside it.
        const QPoint onText(link->fontMetrics().horizontalAdvance(QStringLiteral("mak")),
                            link->height() / 2);
        QTest::mouseClick(link, Qt::LeftButton, {}, onText);
        ASSERT_EQ(catcher.m_urls.size(), 1);

        // A link that kept the focus after the click would take the Enter key itself and open
        // another message, so the focus must already be on the button.
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_EQ(focus->objectName().toStdString(), "okButton");
        // The key goes to whichever widget really has the focus, as a user's key press would, not
        // to a button picked by the test.
        QTest::keyClick(focus, Qt::Key_Return);
        EXPECT_EQ(catcher.m_urls.size(), 1);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
}

#include "dialogs_test.moc"
