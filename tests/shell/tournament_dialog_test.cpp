// The tournament dialog: a folder's programs played in the background, then the tables.
#include "shell/tournament_dialog.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

// Each program meets each other one twice, once on either side: 4 programs give 4 * 3 = 12 bouts.
TEST(TournamentDialog, PlaysEveryOrderedPairOfTheFolderAndRanksThePrograms)
{
    // The samples hold four program files that load and one cut short, which stays out.
    CTournamentDialog dialog(QStringLiteral(BRAWLINO_SAMPLES_DIR));
    QSignalSpy finished(&dialog, &CTournamentDialog::finished);
    // The wait runs the event loop and ends with the signal; the minute is only a limit for a
    // hang.
    ASSERT_TRUE(finished.wait(60000));
    ASSERT_TRUE(dialog.IsDone());

    const QStandardItemModel& standings = dialog.Standings();
    ASSERT_EQ(standings.rowCount(), 4);
    EXPECT_EQ(dialog.Bouts().rowCount(), 12);
    // The largest value lets the first row pass; from then on points may stay equal but never
    // rise, so ties are allowed. The place in column 0 still counts on by one per row.
    int64_t previous = INT64_MAX;
    int64_t bouts = 0;
    for (int row = 0; row < standings.rowCount(); ++row) {
        EXPECT_EQ(standings.item(row, 0)->data(Qt::DisplayRole).toLongLong(), row + 1);
        EXPECT_FALSE(standings.item(row, 1)->text().contains(QStringLiteral("cut-short")));
        const int64_t points = standings.item(row, 6)->data(Qt::DisplayRole).toLongLong();
        EXPECT_LE(points, previous) << "row " << row;
        previous = points;
        bouts += standings.item(row, 2)->data(Qt::DisplayRole).toLongLong();
    }
    // Each of the four programs takes part in 6 bouts, which makes 24 in the sum.
    EXPECT_EQ(bouts, 2 * 12);  // every bout counts for both programs

    // A double click on a bout names its two programs.
    QSignalSpy chosen(&dialog, &CTournamentDialog::boutChosen);
    QTableView& view = dialog.BoutsView();
    const QModelIndex first = view.model()->index(0, 0);
    // The signal is emitted directly, so no mouse position is needed. The names are read through
    // the view's own model, which keeps the check right in whatever order the rows stand.
    emit view.doubleClicked(first);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toString(), view.model()->index(0, 1).data().toString());
    EXPECT_EQ(chosen.at(0).at(1).toString(), view.model()->index(0, 2).data().toString());
}

TEST(TournamentDialog, CancelEndsWithTheBoutsPlayedSoFar)
{
    CTournamentDialog dialog(QStringLiteral(BRAWLINO_SAMPLES_DIR));
    QSignalSpy finished(&dialog, &CTournamentDialog::finished);
    // The spy's wait counts only signals that arrive while it runs, so the end has to be reported
    // after this click has returned.
    QTest::mouseClick(&dialog.CancelButton(), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_TRUE(dialog.IsDone());
    // How many bouts were over when the click came depends on timing, so only the upper limit is
    // fixed.
    EXPECT_LE(dialog.Bouts().rowCount(), 12);
    EXPECT_FALSE(dialog.CancelButton().isEnabled());
}

TEST(TournamentDialog, AFolderWithoutTwoProgramsSaysSo)
{
    // The folder does not exist, yet the dialog must still report its end, with empty standings.
    CTournamentDialog dialog(QStringLiteral(BRAWLINO_SAMPLES_DIR "/no-such-folder"));
    QSignalSpy finished(&dialog, &CTournamentDialog::finished);
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_EQ(dialog.Standings().rowCount(), 0);
}
