// The tournament dialog: a folder's programs played in the background, then the tables.
#include "shell/tournament_dialog.h"

#include "shell/language.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

TEST(TournamentDialog, PlaysEveryOrderedPairOfTheFolderAndRanksThePrograms)
{
    // The samples hold four program files that load and one cut short, which stays out.
    CTournamentDialog dialog(QStringLiteral(BRAWLINO_SAMPLES_DIR));
    // The spy must exist before the dialog can report: wait() runs the event loop and returns true
    // only if the signal comes while it waits, so one emitted inside the constructor would be
    // missed.
    QSignalSpy finished(&dialog, &CTournamentDialog::finished);
    ASSERT_TRUE(finished.wait(60000));
    ASSERT_TRUE(dialog.IsDone());

    // The tables as shown: the standings in rank order, the bouts in play order.
    const QAbstractItemModel& standings = *dialog.StandingsView().model();
    ASSERT_EQ(standings.rowCount(), 4);
    const QAbstractItemModel& bouts = *dialog.BoutsView().model();
    // Four programs make 4 * 3 = 12 ordered pairs: A against B and B against A are separate bouts,
    // and no program meets itself.
    ASSERT_EQ(bouts.rowCount(), 12);
    const auto at = [](const QAbstractItemModel& model, int row, int column) {
        return model.index(row, column).data();
    };
    // Starting at the largest value lets the first row pass the comparison whatever its points
    // are; later rows may tie with the one above but not exceed it.
    int64_t previous = INT64_MAX;
    int64_t boutsPlayed = 0;
    for (int row = 0; row < standings.rowCount(); ++row) {
        EXPECT_EQ(at(standings, row, 0).toLongLong(), row + 1);
        // The file's name, the path in its tooltip.
        const QString name = at(standings, row, 1).toString();
        EXPECT_TRUE(name.endsWith(QStringLiteral(".prg")) && !name.contains(QLatin1Char('/')))
            << name.toStdString();
        EXPECT_TRUE(standings.index(row, 1).data(Qt::ToolTipRole).toString().endsWith(name));
        const int64_t points = at(standings, row, 6).toLongLong();
        EXPECT_LE(points, previous) << "row " << row;
        previous = points;
        // Each program takes part in six bouts, three on either side, so the column adds up to 4 *
        // 6 = 24.
        boutsPlayed += at(standings, row, 2).toLongLong();
    }
    EXPECT_EQ(boutsPlayed, 2 * 12);  // every bout counts for both programs
    for (int row = 0; row < bouts.rowCount(); ++row)
        EXPECT_EQ(at(bouts, row, 0).toLongLong(), row + 1);

    // The file that stays out is named, with its reason.
    EXPECT_TRUE(dialog.StatusText().contains(QStringLiteral("cut-short.prg (")))
        << dialog.StatusText().toStdString();

    // A double click on a bout names its two programs' files.
    QSignalSpy chosen(&dialog, &CTournamentDialog::boutChosen);
    QTableView& view = dialog.BoutsView();
    // The signal is emitted directly, so neither the row's position nor the visible tab matters,
    // and the dialog has to answer before the call returns.
    emit view.doubleClicked(view.model()->index(0, 0));
    ASSERT_EQ(chosen.count(), 1);
    for (int side = 0; side < 2; ++side) {
        // The signal carries the first program's path and then the second's; the bouts table has
        // the same two in columns 1 and 2, hence 1 + side.
        const QString path = chosen.at(0).at(side).toString();
        EXPECT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
        EXPECT_EQ(QFileInfo(path).fileName(), at(bouts, 0, 1 + side).toString());
    }

    // A first click on a column sorts its best first: most wins, fewest losses.
    const auto firstClickOrder = [&](int column) {
        // Sorting by the rank column first makes the next click on another column a first click; a
        // click on the column already sorted by would reverse its order instead.
        dialog.StandingsView().sortByColumn(0, Qt::AscendingOrder);
        QHeaderView& header = *dialog.StandingsView().horizontalHeader();
        dialog.show();
        // The viewport receives a header's mouse events, and the point lies five pixels inside the
        // section's left edge, at half the header's height.
        QTest::mouseClick(header.viewport(), Qt::LeftButton, {},
                          QPoint(header.sectionViewportPosition(column) + 5, header.height() / 2));
        // Confirms that the click reached the intended column, since otherwise the order below
        // would belong to another one.
        EXPECT_EQ(header.sortIndicatorSection(), column);
        std::vector<int64_t> values;
        for (int row = 0; row < standings.rowCount(); ++row)
            values.push_back(at(standings, row, column).toLongLong());
        return values;
    };
    // Read backwards, the wins must ascend: 5, 3, 3, 1 passes. The losses in column 5 must ascend
    // as they stand.
    const std::vector<int64_t> wins = firstClickOrder(3);
    EXPECT_TRUE(std::is_sorted(wins.rbegin(), wins.rend()));
    const std::vector<int64_t> losses = firstClickOrder(5);
    EXPECT_TRUE(std::is_sorted(losses.begin(), losses.end()));
}

TEST(TournamentDialog, NamesFilesByTheirNameWithAsManyFoldersAsTellThemApart)
{
    // Two files called x.prg each gain a folder while y.prg, already unique, gains none. If
    // a/x.prg is still shared, one more folder is added. A bare x.prg has no folder to add, so
    // only its rival grows, and :default stays as it is.
    const std::vector<std::pair<std::vector<std::string>, QStringList>> cases = {
        {{"/s/a/x.prg", "/s/b/x.prg", "/s/y.prg"}, {"a/x.prg", "b/x.prg", "y.prg"}},
        {{"/p/a/x.prg", "/q/a/x.prg"}, {"p/a/x.prg", "q/a/x.prg"}},
        {{"x.prg", "d/x.prg"}, {"x.prg", "d/x.prg"}},
        {{":default", "/s/z.prg"}, {":default", "z.prg"}},
    };
    for (const auto& [paths, names] : cases)
        EXPECT_EQ(ShortProgramNames(paths), names) << paths.front();
}

TEST(TournamentDialog, StepsAsideFromTheArenaAndStaysOnTheScreen)
{
    CTournamentDialog dialog(QStringLiteral(BRAWLINO_SAMPLES_DIR "/no-such-folder"));
    dialog.show();
    const QRect room = dialog.screen()->availableGeometry();
    // The rectangle is 300 by 200 around the dialog's centre, so the two overlap at the start and
    // the dialog has to move.
    const QRect arena(dialog.frameGeometry().center() - QPoint(150, 100), QSize(300, 200));
    dialog.MoveClearOf(arena);
    EXPECT_FALSE(dialog.frameGeometry().intersects(arena));
    EXPECT_TRUE(room.contains(dialog.frameGeometry()));
}

TEST(TournamentDialog, CancelEndsWithTheBoutsPlayedSoFar)
{
    CTournamentDialog dialog(QStringLiteral(BRAWLINO_SAMPLES_DIR));
    QSignalSpy finished(&dialog, &CTournamentDialog::finished);
    // The click comes right after construction, while the background play may be at any point, so
    // the test can't expect a fixed number of bouts, only at most the full 12.
    QTest::mouseClick(&dialog.CancelButton(), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_TRUE(dialog.IsDone());
    EXPECT_LE(dialog.Bouts().rowCount(), 12);
    EXPECT_FALSE(dialog.CancelButton().isEnabled());
}

TEST(TournamentDialog, AFolderWithoutTwoProgramsSaysSo)
{
    // A folder that doesn't exist yields no programs, yet the dialog must still report its end, or
    // a caller waiting for it would hang.
    CTournamentDialog dialog(QStringLiteral(BRAWLINO_SAMPLES_DIR "/no-such-folder"));
    QSignalSpy finished(&dialog, &CTournamentDialog::finished);
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_EQ(dialog.Standings().rowCount(), 0);
}

TEST(TournamentDialog, InBothLanguagesEveryColumnShowsWholeAndTheLeftOutFileIsExplained)
{
    // The Russian headers are longer: the dialog grows to them rather than hide the last ones.
    const std::pair<const char*, const char*> cases[] = {
        {"ru", "cut-short.prg (обрывается после 1 из 9 программ)"},
        {"en", "cut-short.prg (cut short after 1 of 9 programs)"},
    };
    for (const auto& [code, leftOut] : cases) {
        SCOPED_TRACE(code);
        // The language goes in before the dialog is built, so that the headers and the status text
        // are made in it.
        ASSERT_TRUE(language::Install(QString::fromLatin1(code)));
        CTournamentDialog dialog(QStringLiteral(BRAWLINO_SAMPLES_DIR));
        dialog.show();
        QSignalSpy finished(&dialog, &CTournamentDialog::finished);
        ASSERT_TRUE(finished.wait(60000));
        auto* tabs = dialog.findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        for (QTableView* view : {&dialog.StandingsView(), &dialog.BoutsView()}) {
            // A page behind another tab may not have its final size yet, so each view is brought
            // to the front and its pending layout events run before it is measured.
            tabs->setCurrentWidget(view);
            QCoreApplication::processEvents();
            // A scroll bar whose maximum is 0 has nowhere to go, which means that all columns fit
            // in the viewport.
            EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0)
                << "columns " << view->horizontalHeader()->length() << " px in "
                << view->viewport()->width() << " px";
        }
        EXPECT_TRUE(dialog.screen()->availableGeometry().contains(dialog.frameGeometry()));
        EXPECT_TRUE(dialog.StatusText().contains(QString::fromUtf8(leftOut)))
            << dialog.StatusText().toStdString();
    }
}
