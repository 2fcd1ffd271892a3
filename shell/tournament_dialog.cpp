/*
 * Plays a tournament on a worker thread and shows it in a dialog. The constructor builds the
 * widgets and starts Run, which gathers the programs and plays the bouts without touching a
 * widget: it posts ShowProgress, ShowFailure or ShowResults to the dialog's thread as queued
 * calls. ShowResults or ShowFailure ends the run by setting m_bDone and emitting finished. Cancel
 * and the destructor only request a stop through the jthread's token; after a Cancel, the bouts
 * already recorded are still shown.
 */
#include "shell/tournament_dialog.h"

#include "match/standings.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QStandardItem* Number(int64_t value)
{
    // Numbers as numbers, so that sorting a column orders them by value.
    auto* item = new QStandardItem;
    // The cast picks a QVariant constructor: int64_t is long on 64-bit Linux, which would be
    // ambiguous.
    item->setData(static_cast<qlonglong>(value), Qt::DisplayRole);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QStandardItem* Text(const QString& text)
{
    return new QStandardItem(text);
}

QTableView* SortableTable(QStandardItemModel* model, QWidget* parent)
{
    auto* proxy = new QSortFilterProxyModel(parent);
    proxy->setSourceModel(model);
    auto* view = new QTableView(parent);
    view->setModel(proxy);
    view->setSortingEnabled(true);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->setVisible(false);
    view->horizontalHeader()->setStretchLastSection(true);
    return view;
}

}  // namespace

CTournamentDialog::CTournamentDialog(const QString& folder, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Tournament: %1").arg(folder));
    resize(720, 480);

    m_pStatus = new QLabel(tr("Gathering the programs..."), this);
    m_pProgress = new QProgressBar(this);
    // An empty range makes the bar show activity without a percentage until the first ShowProgress
    // brings the total.
    m_pProgress->setRange(0, 0);
    m_pCancel = new QPushButton(tr("Cancel"), this);
    connect(m_pCancel, &QPushButton::clicked, this, &CTournamentDialog::OnCancel);

    m_pStandings = new QStandardItemModel(0, 9, this);
    m_pStandings->setHorizontalHeaderLabels({QStringLiteral("#"), tr("program"), tr("bouts"),
                                             tr("wins"), tr("draws"), tr("losses"), tr("points"),
                                             tr("hits for"), tr("hits against")});
    m_pBouts = new QStandardItemModel(0, 7, this);
    m_pBouts->setHorizontalHeaderLabels({QStringLiteral("#"), tr("player 1"), tr("player 2"),
                                         tr("ticks"), tr("hits 1"), tr("hits 2"), tr("winner")});
    m_pBoutsView = SortableTable(m_pBouts, this);
    connect(m_pBoutsView, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        // The index belongs to the sorting proxy, so the names must be read from that same model;
        // the row in m_pBouts can differ after sorting.
        const QAbstractItemModel* model = index.model();
        emit boutChosen(model->index(index.row(), 1).data().toString(),
                        model->index(index.row(), 2).data().toString());
    });

    m_pTabs = new QTabWidget(this);
    m_pTabs->addTab(SortableTable(m_pStandings, this), tr("Standings"));
    m_pTabs->addTab(m_pBoutsView, tr("Bouts"));
    m_pTabs->setEnabled(false);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(m_pProgress, 1);
    progressRow->addWidget(m_pCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pStatus);
    layout->addLayout(progressRow);
    layout->addWidget(m_pTabs, 1);
    layout->addWidget(buttons);

    // Started last, so the widgets exist before any result is posted. The lambda owns a copy of
    // the path, as the caller's string may be gone while the worker runs.
    m_worker = std::jthread(
        [this, path = folder.toStdString()](std::stop_token stop) { Run(stop, path); });
}

CTournamentDialog::~CTournamentDialog()
{
    // The join follows in m_worker's destructor. Queued calls not yet delivered go with the
    // dialog, their context object, and never run.
    m_worker.request_stop();
}

void CTournamentDialog::Run(std::stop_token stop, std::string folder)
{
    EntrantList entrants = GatherEntrants({folder}, false);
    if (entrants.entrants.size() < 2) {
        const QString text = tr("%1 holds fewer than two program files that load.")
                                 .arg(QString::fromStdString(folder));
        QMetaObject::invokeMethod(
            this, [this, text] { ShowFailure(text); }, Qt::QueuedConnection);
        return;
    }
    TournamentRun run;
    // hardware_concurrency() may return 0 when the number is unknown; one job is used then.
    run.jobs = static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency()));
    run.stop = stop;
    run.progress = [this](int64_t done, int64_t total) {
        QMetaObject::invokeMethod(
            this, [this, done, total] { ShowProgress(done, total); }, Qt::QueuedConnection);
    };
    std::vector<BoutRecord> bouts;
    // Appends without a lock, so the bouts must be handed over one at a time.
    RunTournament(entrants.entrants, run, [&](const BoutRecord& bout) { bouts.push_back(bout); });
    // Taken from the token, not from the number of bouts: a Cancel before this point counts as
    // cancelled even if the last bout was just played.
    const bool complete = !stop.stop_requested();
    QMetaObject::invokeMethod(
        this,
        [this, entrants = std::move(entrants), bouts = std::move(bouts), complete]() mutable {
            ShowResults(std::move(entrants), std::move(bouts), complete);
        },
        Qt::QueuedConnection);
}

void CTournamentDialog::ShowProgress(int64_t done, int64_t total)
{
    // A progress call that arrives late must not overwrite the final status.
    if (m_bDone)
        return;
    // The bar takes int, so both numbers are capped: with 3,000,000,000 bouts it is full at
    // 2,147,483,647, while the text still shows the true counts.
    m_pProgress->setRange(0, static_cast<int>(std::min<int64_t>(total, INT32_MAX)));
    m_pProgress->setValue(static_cast<int>(std::min<int64_t>(done, INT32_MAX)));
    m_pStatus->setText(tr("%1 of %2 bouts played").arg(done).arg(total));
}

void CTournamentDialog::ShowResults(EntrantList entrants, std::vector<BoutRecord> bouts,
                                    bool complete)
{
    std::vector<std::string> names;
    for (const Entrant& e : entrants.entrants)
        names.push_back(e.name);
    // Pairings and standings refer to programs by their index in entrants, so names must keep that
    // order.
    const auto nameOf = [&](int32_t i) {
        return QString::fromStdString(names[static_cast<size_t>(i)]);
    };

    CStandings standings(static_cast<int32_t>(names.size()));
    for (const BoutRecord& bout : bouts) {
        standings.Add(bout.pairing, bout.result);
        m_pBouts->appendRow({Number(bout.index + 1), Text(nameOf(bout.pairing.p1)),
                             Text(nameOf(bout.pairing.p2)), Number(bout.result.ticks),
                             Number(bout.result.hits[0]), Number(bout.result.hits[1]),
                             Number(bout.result.winner)});
    }
    // Places just count the rows in sorted order, so programs level on points still get different
    // numbers.
    int64_t place = 0;
    for (const Standing& s : standings.Sorted(names)) {
        m_pStandings->appendRow({Number(++place), Text(nameOf(s.program)), Number(s.bouts),
                                 Number(s.wins), Number(s.draws), Number(s.losses),
                                 Number(s.points), Number(s.hitsFor), Number(s.hitsAgainst)});
    }

    QString status = complete
                         ? tr("%1 bouts between %2 programs.").arg(bouts.size()).arg(names.size())
                         : tr("Cancelled after %1 bouts.").arg(bouts.size());
    if (!entrants.damaged.empty())
        status += tr(" Left out: %1 file(s) that do not load whole.").arg(entrants.damaged.size());
    m_pStatus->setText(status);
    m_pProgress->setRange(0, 1);
    m_pProgress->setValue(complete ? 1 : 0);
    m_pCancel->setEnabled(false);
    m_pTabs->setEnabled(true);
    // Set before the signal, so that a slot calling IsDone() gets true.
    m_bDone = true;
    emit finished();
}

void CTournamentDialog::ShowFailure(const QString& text)
{
    m_pStatus->setText(text);
    m_pProgress->setRange(0, 1);
    m_pCancel->setEnabled(false);
    m_bDone = true;
    emit finished();
}

void CTournamentDialog::OnCancel()
{
    // Returns without waiting; the dialog is done only when the worker's last posted call arrives.
    m_pCancel->setEnabled(false);
    m_pStatus->setText(tr("Cancelling..."));
    m_worker.request_stop();
}
