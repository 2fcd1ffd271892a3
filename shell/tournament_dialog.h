#pragma once

#include "match/tournament.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

class QLabel;
class QProgressBar;
class QRect;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QTabWidget;

/// How the tables name programs: by file name, with as many folders before it as it takes to
/// tell it from every other (".../a/x.prg" and ".../b/x.prg" become "a/x.prg" and "b/x.prg").
QStringList ShortProgramNames(const std::vector<std::string>& paths);

/// A round robin between the program files of a folder, played in the background on all
/// cores: a progress bar with Cancel while it runs, then the standings and every bout in
/// sortable tables. A double click on a bout asks for it to be shown (boutChosen).
class CTournamentDialog : public QDialog {
    Q_OBJECT

public:
    /// Starts the tournament between the `.prg` files under `folder` at once.
    explicit CTournamentDialog(const QString& folder, QWidget* parent = nullptr);
    /// Stops the bouts still running and waits for the workers.
    ~CTournamentDialog() override;

    /// True once every bout was played or the tournament was cancelled.
    bool IsDone() const { return m_bDone; }
    /// The line above the tables: progress, then the outcome and the files left out.
    QString StatusText() const;
    const QStandardItemModel& Standings() const { return *m_pStandings; }
    const QStandardItemModel& Bouts() const { return *m_pBouts; }
    QPushButton& CancelButton() const { return *m_pCancel; }
    /// Moves the dialog where it does not cover `keepClear` (global coordinates; the arena
    /// and timeline, while a bout chosen here plays), on the side with the most room.
    void MoveClearOf(const QRect& keepClear);

    QTableView& StandingsView() const { return *m_pStandingsView; }
    QTableView& BoutsView() const { return *m_pBoutsView; }

signals:
    /// A bout's row was double-clicked: the files of its player 1 and player 2.
    void boutChosen(const QString& player1, const QString& player2);
    /// Every bout was played, or the tournament was cancelled or could not start.
    void finished();

private:
    /// On the worker: gathers the programs, plays every bout and posts what it found.
    void Run(std::stop_token stop, std::string folder);
    void ShowProgress(int64_t done, int64_t total);
    void ShowResults(EntrantList entrants, std::vector<BoutRecord> bouts, bool complete);
    void ShowFailure(const QString& text);
    /// Wider where the columns need it and the screen has room.
    void WidenToTheColumns();
    void OnCancel();

    QLabel* m_pStatus = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QPushButton* m_pCancel = nullptr;
    QTabWidget* m_pTabs = nullptr;
    QStandardItemModel* m_pStandings = nullptr;
    QStandardItemModel* m_pBouts = nullptr;
    QTableView* m_pStandingsView = nullptr;
    QTableView* m_pBoutsView = nullptr;
    bool m_bDone = false;

    // Last: stopped and joined first, while the dialog it posts to still stands.
    std::jthread m_worker;
};
