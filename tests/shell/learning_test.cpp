// What a newcomer meets: the bundled sample opponents, the hints as tooltips, the chosen
// kind and part, the first-start tip, why a bout ended at once, and the two languages.
#include "app_fixture.h"

#include "res/resource_ids.h"
#include "shell/data_folder.h"
#include "shell/game_settings.h"
#include "shell/help_dialog.h"
#include "shell/language.h"
#include "shell/sample_catalog.h"
#include "views/arena_view.h"
#include "views/game_panel.h"
#include "views/timeline.h"
#include "widgets/icon_button.h"
#include "widgets/score_label.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTextBrowser>

#include <functional>
#include <utility>

namespace {

// Gives the file's programs encoded again after a load, not its raw bytes, so that they compare
// with the image of a set in memory. A failed load marks the test as failed but does not stop it,
// and a set that cannot be encoded gives an empty vector.
std::vector<uint8_t> FileImage(const QString& path)
{
    CProgramSet set;
    EXPECT_TRUE(set.Load(QFile::encodeName(path).toStdString()));
    return EncodeProgramSet(set).value_or(std::vector<uint8_t>{});
}

}  // namespace

class LearningTest : public AppFixture {};

TEST_F(LearningTest, OpenSampleListsTheBundledOpponentsEasyToHardAndLoadsThemIntoPlayer2)
{
    CMainFrame& frame = CreateFrame();
    const std::vector<uint8_t> player1 = Image(m_world->m_set1);
    QStringList names;
    // The menu text is the name, a spaced em dash and more text; section 0 keeps what stands
    // before the first dash.
    for (QAction* action : frame.SampleMenu()->actions())
        names << action->text().section(QStringLiteral(" \u2014 "), 0, 0);
    EXPECT_EQ(names, (QStringList{"Rookie", "Guard", "Reader", "Champion"}));

    // Each action carries the path of its file as data. The image is compared right after each
    // trigger, because the next sample replaces player 2's set again.
    for (QAction* action : frame.SampleMenu()->actions()) {
        SCOPED_TRACE(action->text().toStdString());
        EXPECT_FALSE(action->statusTip().isEmpty());  // the one-line description
        action->trigger();
        EXPECT_EQ(Image(m_world->m_set2), FileImage(action->data().toString()));
    }
    EXPECT_EQ(Image(m_world->m_set1), player1);
    // A sample does not count as a file the player opened: it enters neither the recent list nor
    // the last path.
    EXPECT_TRUE(m_recent->IsEmpty());
    EXPECT_TRUE(frame.RecentFileActions().empty());
    EXPECT_TRUE(frame.Files().LastPath().isEmpty());
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(LearningTest, SampleIndexSkipsMissingFilesAndPathsOutsideItsFolder)
{
    // The installed index is found; a damaged or hostile one lists only what is safe.
    EXPECT_EQ(ReadSampleIndex(FindDataFolder(QStringLiteral("samples")), QStringLiteral("ru"))
                  .front()
                  .name,
              QStringLiteral("Новичок"));
    // The same valid file is put inside the folder and next to it. The "../outside.prg" entry
    // therefore names a file that exists, and it can drop out only because of its path, not
    // because the file is missing.
    CopySample("boxer.prg", QStringLiteral("samples/boxer.prg"));
    CopySample("boxer.prg", QStringLiteral("outside.prg"));
    WriteFile(QStringLiteral("samples/index.json"), R"({"samples":[
        {"file":"missing.prg","name":"Missing"},
        {"file":"../outside.prg","name":"Outside"},
        {"file":"boxer.prg","name":"Boxer","description":"Punches","ru":{"name":"Боксер"}}]})");
    // Of the three entries just boxer.prg remains, in either language. The size is asserted first
    // because element 0 is read next.
    const std::vector<SampleEntry> en =
        ReadSampleIndex(m_dir.filePath(QStringLiteral("samples")), QStringLiteral("en"));
    ASSERT_EQ(en.size(), 1u);
    EXPECT_EQ(en[0].name, QStringLiteral("Boxer"));
    EXPECT_EQ(en[0].description, QStringLiteral("Punches"));
    const std::vector<SampleEntry> ru =
        ReadSampleIndex(m_dir.filePath(QStringLiteral("samples")), QStringLiteral("ru"));
    ASSERT_EQ(ru.size(), 1u);
    EXPECT_EQ(ru[0].name, QStringLiteral("Боксер"));
    EXPECT_EQ(ru[0].description, QStringLiteral("Punches"));  // no Russian given: English

    // Text that is not JSON and an empty folder path both give an empty list, so a caller needs no
    // separate error path for them.
    WriteFile(QStringLiteral("samples/index.json"), "{not json");
    EXPECT_TRUE(
        ReadSampleIndex(m_dir.filePath(QStringLiteral("samples")), QStringLiteral("en")).empty());
    EXPECT_TRUE(ReadSampleIndex(QString(), QStringLiteral("en")).empty());
}

TEST_F(LearningTest, ABoutThatEndsAtOnceSaysWhyInTheStatusLine)
{
    CMainFrame& frame = CreateFrame();
    frame.Bout().SetSpeed(0);
    // Player 2's only top-level program waits for an opponent's move that never comes.
    {
        // Program 0 is the root, and its m_descendants name the top-level programs by index, here
        // program 1 alone. A move takes two cells, first the part with -1 for the kind, then the
        // kind with -1 for the part. Program 1 thus reads: IF, part 0 with MK_BACK as the
        // condition, then part 0 with MK_ATTACK as the move that would follow.
        std::vector<CProgram> programs(2);
        programs[0].m_descendants = {1};
        programs[1].m_cells = {
            {-1, MK_IF, 0}, {0, -1, 0}, {-1, MK_BACK, 0}, {0, -1, 0}, {-1, MK_ATTACK, 0}};
        m_world->m_set2.Assign(std::move(programs));
    }
    frame.OnCommand(res::ID_START_GAME);
    // The end of the worker does not yet mean that the window has caught up, so Settle comes
    // before the status line is read.
    ASSERT_TRUE(WaitUntil([&] { return !frame.Bout().IsWorkerAlive(); }));
    Settle();
    EXPECT_EQ(frame.StatusText(),
              QStringLiteral("Player 2's program had nothing to run (no top-level program could "
                             "start: each begins with an IF that does not hold), so the bout "
                             "ended at once."));

    // A bout that runs ends with the score line as before.
    m_world->m_set2 = CProgramSet();
    frame.OnCommand(res::ID_START_GAME);
    ASSERT_TRUE(WaitUntil([&] { return !frame.Bout().IsWorkerAlive(); }));
    Settle();
    // These are the same numbers that a first bout gives, so the bout that ended at once has left
    // nothing in the score or the games.
    EXPECT_EQ(frame.StatusText(), QStringLiteral("Score: 1 : 0 , Games: 1 : 0"));
}

TEST_F(LearningTest, EveryPictureButtonAndTheArenaShowTheirHintAsATooltip)
{
    CMainFrame& frame = CreateFrame();
    const struct {
        int id;
        const char* hint;
    } buttons[] = {
        {res::ID_START_GAME, "Start Game"},
        {res::ID_PAUSE_GAME, "Pause Game"},
        {res::ID_FINISH_GAME, "Finish Game"},
        {res::ID_ADD_MOVE, "Add Move"},
        {res::ID_ADD_PROGRAM, "Add Program"},
        {res::ID_ADD_DESCENDANT, "Add Descendant Program"},
        {res::ID_DELETE_MOVE, "Delete Move"},
        {res::ID_DELETE_PROGRAM, "Delete Program"},
        {res::ID_KIND_ATTACK, "Attack Move"},
        {res::ID_KIND_BACK, "Back Move"},
        {res::ID_KIND_BLOCK, "Block Move"},
        {res::ID_KIND_UP, "Up Move"},
        {res::ID_KIND_DOWN, "Down Move"},
        {res::ID_KIND_RETURN, "Return To Original Body State"},
        {res::ID_KIND_IF, "If - Condition of opponent Move"},
    };
    // The id is streamed into each check, so a failure names the button. The null check is an
    // ASSERT because the lines after it dereference the pointer.
    for (const auto& b : buttons) {
        const CIconButton* button = frame.Panel().Button(b.id);
        ASSERT_NE(button, nullptr) << b.id;
        EXPECT_EQ(button->toolTip(), QString::fromLatin1(b.hint)) << b.id;
        EXPECT_EQ(button->Hint(), QString::fromLatin1(b.hint)) << b.id;
    }
    EXPECT_TRUE(frame.Panel().Arena().toolTip().contains(QStringLiteral("body part")));
}

TEST_F(LearningTest, TheChosenKindStaysShownAndThePickedPartIsNamedUnderTheArena)
{
    CMainFrame& frame = CreateFrame();
    // Collects the checked buttons over the whole id range. Comparing the result with a
    // one-element vector proves both that the expected kind is checked and that no other one is.
    // The pointer is used without a null check, so each id from first to last must have a button.
    const auto chosen = [&frame] {
        std::vector<int> ids;
        for (int id = res::ID_KIND_FIRST; id <= res::ID_KIND_LAST; ++id) {
            if (frame.Panel().Button(id)->isChecked())
                ids.push_back(id);
        }
        return ids;
    };
    EXPECT_EQ(chosen(), std::vector<int>{res::ID_KIND_ATTACK});
    EXPECT_EQ(frame.Panel().PickedText(), QStringLiteral("Picked: trunk"));
    // From the start, before any click or edit.
    EXPECT_EQ(frame.Panel().SelectedText(),
              QStringLiteral("Selected: Program 1, cell 1: trunk \u2014 attack"));

    // A real click on the chosen button keeps it chosen; another kind takes over.
    QTest::mouseClick(frame.Panel().Button(res::ID_KIND_ATTACK), Qt::LeftButton);
    // A checkable button on its own would switch off at a second click, which would leave no kind
    // chosen and this list empty.
    EXPECT_EQ(chosen(), std::vector<int>{res::ID_KIND_ATTACK});
    QTest::mouseClick(frame.Panel().Button(res::ID_KIND_IF), Qt::LeftButton);
    EXPECT_EQ(chosen(), std::vector<int>{res::ID_KIND_IF});
    EXPECT_EQ(frame.MoveKind(), MK_IF);
    // The command has to move the check mark just as a click does.
    frame.OnCommand(res::ID_KIND_BLOCK);
    EXPECT_EQ(chosen(), std::vector<int>{res::ID_KIND_BLOCK});

    const struct {
        int part;
        const char* text;
    } parts[] = {{5, "Picked: front hand"}, {13, "Picked: rear shin"}, {2, "Picked: head"}};
    for (const auto& p : parts) {
        // Emitting the arena's signal directly picks a part by number, so the test does not depend
        // on where the figure is drawn.
        emit frame.Panel().Arena().bodyPartPicked(p.part);
        EXPECT_EQ(frame.BodyPart(), p.part);
        EXPECT_EQ(frame.Panel().PickedText(), QString::fromLatin1(p.text));
    }
    // What the label names is what Add Move inserts.
    frame.OnCommand(res::ID_ADD_MOVE);
    // Four cells are two moves of two cells each. The pair at 2 and 3 joins the last part picked
    // above (2, the head) with the last kind chosen (block). The size is asserted because both are
    // read by index.
    const CellList& cells = m_world->m_set1.Programs()[1].m_cells;
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[2], (ProgramCell{2, -1, 0}));
    EXPECT_EQ(cells[3], (ProgramCell{-1, MK_BLOCK, 0}));
}

TEST_F(LearningTest, OnlyTheVeryFirstStartSaysHowToBegin)
{
    CMainFrame& frame = CreateFrame();
    // Asking uses the answer up: the second call below gets false although just the tip was shown
    // in between. As the frame already exists here, this line also requires that building the
    // window stores nothing.
    ASSERT_TRUE(game_settings::TakeFirstStart());  // nothing stored yet
    frame.ShowFirstStartTip();
    EXPECT_EQ(frame.StatusText(),
              QStringLiteral("Press START GAME to watch the default programs fight; F1 explains "
                             "the rules."));
    EXPECT_FALSE(game_settings::TakeFirstStart());

    // Anything stored (a recent file from an earlier run) is not a first start either.
    DestroyFrame();
    // Clearing removes the mark left by the first part of the test, so the recent file added next
    // is what makes the answer false. Clearing after Add would wipe that file too.
    QSettings(QStringLiteral("BrawlinoGame"), QStringLiteral("Brawlino")).clear();
    m_recent = std::make_unique<CRecentFileList>();
    m_recent->Add(CopySample("boxer.prg", QStringLiteral("boxer.prg")));
    EXPECT_FALSE(game_settings::TakeFirstStart());
}

namespace {

/// Puts the window back into English whatever a test did.
struct EnglishAfterwards {
    // Runs on an early return from a failed ASSERT as well. The fixture owns the frame, so a
    // window that is still open at that point goes back to English with it.
    ~EnglishAfterwards() { language::Install(QStringLiteral("en")); }
};

/// Text and prompt of every menu item, submenus included, in menu order; the language
/// names are left out, as they never change.
std::vector<std::pair<QString, QString>> MenuItems(CMainFrame& frame)
{
    std::vector<std::pair<QString, QString>> items;
    // The lambda calls itself for submenus, which is why it is a std::function captured by
    // reference and not a plain auto.
    std::function<void(const QList<QAction*>&)> walk = [&](const QList<QAction*>& actions) {
        for (QAction* action : actions) {
            if (action->isSeparator())
                continue;
            items.push_back({action->text(), action->statusTip()});
            // The item is already in the list at this point, so the entry that opens the language
            // menu is still compared; just the names inside it are skipped.
            if (action->menu() != nullptr && action->menu() != frame.LanguageMenu())
                walk(action->menu()->actions());
        }
    };
    walk(frame.menuBar()->actions());
    return items;
}

// Joins the top-level titles with bars, mnemonic marks included, so that one comparison covers
// their texts, number and order.
QString MenuTitles(CMainFrame& frame)
{
    QStringList titles;
    for (QAction* action : frame.menuBar()->actions())
        titles << action->text();
    return titles.join(QLatin1Char('|'));
}

}  // namespace

TEST_F(LearningTest, HelpLanguageSwitchesTheWholeWindowAndIsKeptForTheNextStart)
{
    EnglishAfterwards restore;
    CMainFrame& frame = CreateFrame();
    ASSERT_EQ(language::Current(), QStringLiteral("en"));
    EXPECT_EQ(MenuTitles(frame), QStringLiteral("&File|&Edit|&Game|&Help"));
    const QList<QAction*> choices = frame.LanguageMenu()->actions();
    ASSERT_EQ(choices.size(), 2);
    EXPECT_EQ(choices[0]->text(), QStringLiteral("English"));
    EXPECT_EQ(choices[1]->text(), QStringLiteral("Русский"));
    EXPECT_TRUE(choices[0]->isChecked());

    // Copies of the texts, taken before the switch: the menus are rebuilt by it, and the old
    // actions cannot be relied on afterwards.
    const auto english = MenuItems(frame);
    choices[1]->trigger();
    EXPECT_EQ(language::Current(), QStringLiteral("ru"));
    // No menu item or prompt is left in English.
    const auto russian = MenuItems(frame);
    ASSERT_EQ(russian.size(), english.size());
    // Items are matched by position, so both languages must build the menus in the same order. An
    // item without an English prompt is compared by its text alone.
    for (size_t i = 0; i < english.size(); ++i) {
        EXPECT_NE(russian[i].first, english[i].first);
        if (!english[i].second.isEmpty()) {
            EXPECT_NE(russian[i].second, english[i].second) << english[i].second.toStdString();
        }
    }
    EXPECT_EQ(game_settings::Language(), QStringLiteral("ru"));
    EXPECT_EQ(language::Preferred(), QStringLiteral("ru"));
    // Menus, prompts, hints, tooltips, headings, the picked part and the idle text.
    EXPECT_EQ(MenuTitles(frame), QStringLiteral("&Файл|&Правка|&Игра|&Справка"));
    // The shortcut is part of the text, after a tab. The words are translated, but Ctrl+N has to
    // stay both in the text and as the action's real shortcut.
    EXPECT_EQ(frame.MenuAction(res::ID_START_GAME)->text(), QStringLiteral("&Начать бой\tCtrl+N"));
    EXPECT_EQ(frame.MenuAction(res::ID_START_GAME)->statusTip(),
              QStringLiteral("Начать новый бой"));
    EXPECT_EQ(frame.MenuAction(res::ID_START_GAME)->shortcut(),
              QKeySequence(QStringLiteral("Ctrl+N")));
    EXPECT_EQ(frame.Panel().Button(res::ID_KIND_BLOCK)->Hint(), QStringLiteral("Блок"));
    EXPECT_EQ(frame.Panel().Button(res::ID_KIND_BLOCK)->toolTip(), QStringLiteral("Блок"));
    EXPECT_EQ(frame.Panel().Label(res::IDC_SCORE_HEADING)->Text(), QStringLiteral("СЧЕТ:"));
    EXPECT_EQ(frame.Panel().PickedText(), QStringLiteral("Выбрано: туловище"));
    EXPECT_EQ(frame.StatusText(), QStringLiteral("Готово"));
    EXPECT_TRUE(frame.LanguageMenu()->actions()[1]->isChecked());
    const QStringList samples = [&frame] {
        QStringList names;
        for (QAction* action : frame.SampleMenu()->actions())
            names << action->text().section(QStringLiteral(" \u2014 "), 0, 0);
        return names;
    }();
    EXPECT_EQ(samples, (QStringList{"Новичок", "Защитник", "Наблюдатель", "Чемпион"}));
    // The commands still work from the rebuilt menus.
    frame.MenuAction(res::ID_SPEED0)->trigger();
    EXPECT_EQ(frame.Bout().Speed(), 0);
    EXPECT_TRUE(frame.MenuAction(res::ID_SPEED0)->isChecked());

    // The language menu is fetched again here, because the actions in choices belong to the menus
    // that the first switch replaced.
    frame.LanguageMenu()->actions()[0]->trigger();
    EXPECT_EQ(MenuTitles(frame), QStringLiteral("&File|&Edit|&Game|&Help"));
    EXPECT_EQ(frame.Panel().Button(res::ID_KIND_BLOCK)->toolTip(), QStringLiteral("Block Move"));
    EXPECT_EQ(frame.StatusText(), QStringLiteral("Ready"));
    EXPECT_EQ(game_settings::Language(), QStringLiteral("en"));
}

TEST_F(LearningTest, TheLanguageMenuOutlivesItsOwnChoiceAndGoesOnceItIsDone)
{
    // The window rebuilds its menus in the new language while the chosen item is still being
    // triggered inside the old Help menu: those menus must stand until the trigger is over
    // (they were freed under it, which crashed after any dialog had run).
    EnglishAfterwards restore;
    CMainFrame& frame = CreateFrame();
    // Index 1 is Russian and 0 is English, so the rebuild is tried in both directions and the loop
    // ends in English. Each round starts from the menu that the previous one built.
    for (const int choice : {1, 0}) {
        // A QPointer turns null when its object is destroyed, so the test can ask about the old
        // menu without touching freed memory.
        QPointer<QMenu> oldMenu = frame.LanguageMenu();
        QAction* item = oldMenu->actions()[choice];
        bool heardToTheEnd = false;
        // Qt calls slots in the order of their connection, so this one runs after the slots
        // connected when the menu was built. With the item as its context it would not be called
        // at all if the item were destroyed before its turn, and the flag would stay false.
        QObject::connect(item, &QAction::triggered, item, [&] {
            heardToTheEnd = true;
            EXPECT_FALSE(oldMenu.isNull());
        });
        item->trigger();
        EXPECT_TRUE(heardToTheEnd) << "the chosen item was freed while it was triggered";
        EXPECT_NE(frame.LanguageMenu(), oldMenu.data());
        // Objects given to deleteLater normally wait for the event loop. Sending the deferred
        // deletions by hand makes the old menus go now, after the trigger has returned.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(oldMenu.isNull()) << "the old menus go once nothing uses them";
    }
    EXPECT_EQ(MenuTitles(frame), QStringLiteral("&File|&Edit|&Game|&Help"));
}

TEST_F(LearningTest, HelpShowsTheRussianTextAsWrittenAndAFaithfulEnglishLayout)
{
    EnglishAfterwards restore;
    // Without an argument HelpText gives the Russian text, although this test has not switched to
    // Russian yet.
    const QString russian = CHelpDlg::HelpText();
    const QString english = CHelpDlg::HelpText(QStringLiteral("en"));
    EXPECT_EQ(CHelpDlg::HelpText(QStringLiteral("ru")), russian);
    // Same paragraphs, same line feeds and blank lines, each paragraph's buttons named.
    const QStringList ru = russian.split(QLatin1Char('\n'));
    const QStringList en = english.split(QLatin1Char('\n'));
    ASSERT_EQ(en.size(), ru.size());
    // Line i of one text stands for line i of the other: both are blank or neither is, and a
    // button name such as "START" stands in both or in neither. A line added to one text alone
    // already fails the size check above.
    for (qsizetype i = 0; i < ru.size(); ++i) {
        EXPECT_EQ(en[i].isEmpty(), ru[i].isEmpty()) << i;
        for (const char* word : {"\"START\"", "\"Move+\"", "\"Prog+\"", "\"+Prog\"", "IF"})
            EXPECT_EQ(en[i].contains(QLatin1String(word)), ru[i].contains(QLatin1String(word)))
                << i << word;
    }

    ASSERT_TRUE(language::Install(QStringLiteral("ru")));
    {
        // The scope closes this dialog before the language changes again. Its text is checked with
        // startsWith because the control may hold more after the help text and its line feed.
        CHelpDlg dialog;
        EXPECT_TRUE(dialog.TextControl()->toPlainText().startsWith(russian + QLatin1Char('\n')));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Справка"));
    }
    ASSERT_TRUE(language::Install(QStringLiteral("en")));
    CHelpDlg dialog;
    EXPECT_TRUE(dialog.TextControl()->toPlainText().startsWith(english + QLatin1Char('\n')));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Help"));
}

TEST_F(LearningTest, TheStatusLineScoreAndMessagesFollowTheLanguage)
{
    EnglishAfterwards restore;
    CMainFrame& frame = CreateFrame();
    frame.Bout().SetSpeed(0);
    // The language is installed directly, not through the frame, so the open window has to follow
    // the change by itself.
    ASSERT_TRUE(language::Install(QStringLiteral("ru")));
    frame.OnCommand(res::ID_START_GAME);
    ASSERT_TRUE(WaitUntil([&] { return !frame.Bout().IsWorkerAlive(); }));
    Settle();
    EXPECT_EQ(frame.StatusText(), QStringLiteral("Счет: 1 : 0 , Игры: 1 : 0"));

    // An unknown language is refused and leaves English.
    EXPECT_FALSE(language::Install(QStringLiteral("xx")));
    EXPECT_EQ(language::Current(), QStringLiteral("en"));
    EXPECT_EQ(frame.StatusText(), QStringLiteral("Ready"));
}

TEST_F(LearningTest, TheTimelineCaptionFollowsTheLanguageLiveAndInAReplay)
{
    EnglishAfterwards restore;
    CMainFrame& frame = CreateFrame();
    frame.Bout().SetSpeed(0);
    frame.OnCommand(res::ID_START_GAME);
    ASSERT_TRUE(WaitUntil([&] { return !frame.Bout().IsWorkerAlive(); }));
    Settle();
    const int64_t ticks = frame.Timeline().TickCount();
    // The test seeks to tick 2 below, so the bout must be longer than that for the position and
    // the count to differ in the caption.
    ASSERT_GT(ticks, 2);
    const QString count = QString::number(ticks);
    EXPECT_EQ(frame.Timeline().Caption(), QStringLiteral("Tick ") + count);

    // The bout is over but no replay is open yet, so the caption holds just the count: for 40
    // ticks "Tick 40" becomes "Такт 40".
    frame.SetLanguage(QStringLiteral("ru"));
    EXPECT_EQ(frame.Timeline().Caption(), QStringLiteral("Такт ") + count);
    // Seeking is what opens the replay. The caption then shows the position before the count, for
    // 40 ticks "ЗАПИСЬ 2 / 40".
    frame.SeekReplay(2);
    ASSERT_TRUE(frame.InReplay());
    EXPECT_EQ(frame.Timeline().Caption(), QStringLiteral("ЗАПИСЬ 2 / ") + count);
    frame.SetLanguage(QStringLiteral("en"));
    EXPECT_EQ(frame.Timeline().Caption(), QStringLiteral("REPLAY 2 / ") + count);
    // Changing the language in a replay must change the words alone and leave the position where
    // it was.
    EXPECT_EQ(frame.ReplayTick(), 2);
}
