/*
 * Plays a tournament on a worker thread and shows its outcome in a dialog. The constructor builds
 * the widgets and starts the worker; Run touches no widget itself but queues ShowProgress,
 * ShowResults or ShowFailure to the dialog's own thread, so the models and m_bDone need no lock.
 * Cancelling only requests a stop: the worker still hands over the bouts it has, and ShowResults
 * ends the run as usual. The program cells carry full paths, from which a double click on a bout
 * names the two files to show.
 */
#include "shell/tournament_dialog.h"

#include "match/standings.h"
#include "shell/file_texts.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Holds the full path in a program's cell, since the text shown is shortened and the tooltip has
// native separators.
constexpr int kPathRole = Qt::UserRole + 1;

QStandardItem* Number(int64_t value)
{
    // Numbers as numbers, so that sorting a column orders them by value.
    auto* item = new QStandardItem;
    // The cast picks one QVariant constructor; int64_t is long on some platforms, which QVariant
    // does not take without ambiguity.
    item->setData(static_cast<qlonglong>(value), Qt::DisplayRole);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

/// A program's cell: the short name shown, its path in the tooltip and kept for a replay.
QStandardItem* Program(const QString& shortName, const QString& path)
{
    auto* item = new QStandardItem(shortName);
    item->setToolTip(QDir::toNativeSeparators(path));
    item->setData(path, kPathRole);
    return item;
}

/// The columns' headers, with the order a first click sorts them in: the best first.
void SetHeaders(QStandardItemModel* model,
                const std::vector<std::pair<QString, Qt::SortOrder>>& columns)
{
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
        const auto& [title, order] = columns[static_cast<size_t>(c)];
        model->setHorizontalHeaderItem(c, new QStandardItem(title));
        // The header view asks for this role when a column is first clicked; the proxy passes it
        // on from the model.
        model->setHeaderData(c, Qt::Horizontal, static_cast<int>(order), Qt::InitialSortOrderRole);
    }
}

// Sorting happens in the proxy, so the model keeps its rows in the order they were added, and row
// numbers from the view are the proxy's, not the model's.
QTableView* SortableTable(QStandardItemModel* model, QWidget* parent)
{
    auto* proxy = new QSortFilterProxyModel(parent);
    proxy->setSourceModel(model);
    auto* view = new QTableView(parent);
    view->setModel(proxy);
    view->setSortingEnabled(true);
    // In the order the rows were added (rank, play order) until the player sorts.
    view->sortByColumn(0, Qt::AscendingOrder);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->setVisible(false);
    view->horizontalHeader()->setStretchLastSection(true);
    return view;
}

}  // namespace

QStringList ShortProgramNames(const std::vector<std::string>& paths)
{
    std::vector<QStringList> parts;
    for (const std::string& path : paths)
        parts.push_back(QString::fromStdString(path).split(QLatin1Char('/'), Qt::SkipEmptyParts));
    // The last `n` parts of path `i`, or nothing when it has fewer. Thus "x.prg" stops clashing
    // with "a/x.prg" at n = 2, and the two are named "x.prg" and "a/x.prg".
    const auto tail = [&](size_t i, qsizetype n) {
        const QStringList& p = parts[i];
        return p.size() < n ? QString() : p.mid(p.size() - n).join(QLatin1Char('/'));
    };
    QStringList names;
    for (size_t i = 0; i < paths.size(); ++i) {
        // One folder more while another path ends the same way.
        qsizetype n = 1;
        const auto shared = [&] {
            for (size_t j = 0; j < paths.size(); ++j)
                if (j != i && tail(j, n) == tail(i, n))
                    return true;
            return false;
        };
        // The bound on `n` also ends the loop for two equal paths, which no number of folders can
        // tell apart; both then get all their parts.
        while (n < parts[i].size() && shared())
            ++n;
        // A path without parts, such as "/", is shown as it was given.
        names << (parts[i].isEmpty() ? QString::fromStdString(paths[i]) : tail(i, n));
    }
    return names;
}

namespace {}  // namespace

CTournamentDialog::CTournamentDialog(const QString& folder, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Tournament: %1").arg(folder));
    resize(720, 480);

    m_pStatus = new QLabel(tr("Gathering the programs..."), this);
    m_pStatus->setWordWrap(true);
    m_pProgress = new QProgressBar(this);
    // An empty range makes the bar show a busy state until the first progress report brings the
    // total.
    m_pProgress->setRange(0, 0);
    m_pCancel = new QPushButton(tr("Cancel"), this);
    connect(m_pCancel, &QPushButton::clicked, this, &CTournamentDialog::OnCancel);

    constexpr auto kUp = Qt::AscendingOrder;
    constexpr auto kDown = Qt::DescendingOrder;
    m_pStandings = new QStandardItemModel(0, 9, this);
    SetHeaders(m_pStandings, {{QStringLiteral("#"), kUp},
                              {tr("program"), kUp},
                              {tr("bouts"), kDown},
                              {tr("wins"), kDown},
                              {tr("draws"), kDown},
                              {tr("losses"), kUp},
                              {tr("points"), kDown},
                              {tr("hits for"), kDown},
                              {tr("hits against"), kUp}});
    // The column order here must match the rows ShowResults appends, and columns 1 and 2 must stay
    // the programs, as the double click below reads their paths.
    m_pBouts = new QStandardItemModel(0, 7, this);
    SetHeaders(m_pBouts, {{QStringLiteral("#"), kUp},
                          {tr("player 1"), kUp},
                          {tr("player 2"), kUp},
                          {tr("ticks"), kUp},
                          {tr("hits 1"), kDown},
                          {tr("hits 2"), kDown},
                          {tr("winner"), kUp}});
    m_pStandingsView = SortableTable(m_pStandings, this);
    m_pBoutsView = SortableTable(m_pBouts, this);
    connect(m_pBoutsView, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        // The index belongs to the proxy, so the neighbouring cells are read through the same
        // model; the row number would point to another bout in m_pBouts once the table is sorted.
        const QAbstractItemModel* model = index.model();
        emit boutChosen(model->index(index.row(), 1).data(kPathRole).toString(),
                        model->index(index.row(), 2).data(kPathRole).toString());
    });

    m_pTabs = new QTabWidget(this);
    m_pTabs->addTab(m_pStandingsView, tr("Standings"));
    m_pTabs->addTab(m_pBoutsView, tr("Bouts"));
    m_pTabs->setEnabled(false);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Closing does not itself request a stop; that comes from Cancel or the destructor.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(m_pProgress, 1);
    progressRow->addWidget(m_pCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pStatus);
    layout->addLayout(progressRow);
    layout->addWidget(m_pTabs, 1);
    layout->addWidget(buttons);

    // The thread gets its own copy of the path, as `folder` is only a reference that may end with
    // the constructor. std::jthread supplies the stop token as the first argument.
    m_worker = std::jthread(
        [this, path = folder.toStdString()](std::stop_token stop) { Run(stop, path); });
}

// Calls the worker queues while it winds down never run: QObject's destructor discards the events
// still pending for the dialog.
CTournamentDialog::~CTournamentDialog()
{
    m_worker.request_stop();
}

QString CTournamentDialog::StatusText() const
{
    return m_pStatus->text();
}

void CTournamentDialog::MoveClearOf(const QRect& keepClear)
{
    const QRect frame = frameGeometry();
    if (!frame.intersects(keepClear))
        return;
    const QScreen* shown = screen();
    if (shown == nullptr)
        return;
    const QRect room = shown->availableGeometry();
    // The room on each side of `keepClear`, the largest taken; the dialog shrinks to it if it
    // must, down to what its layout allows.
    const QRect sides[] = {
        QRect(QPoint(room.left(), keepClear.bottom() + 1), room.bottomRight()),
        QRect(QPoint(keepClear.right() + 1, room.top()), room.bottomRight()),
        QRect(room.topLeft(), QPoint(keepClear.left() - 1, room.bottom())),
        QRect(room.topLeft(), QPoint(room.right(), keepClear.top() - 1)),
    };
    // Compared with the window frame included, since the title bar and borders must not cover
    // `keepClear` either.
    const auto fits = [&](const QRect& side) {
        return side.width() >= frame.width() && side.height() >= frame.height();
    };
    // The first side that holds the dialog at its present size wins, in the order below, right,
    // left, above; area decides only when none does. With a 1920x1080 screen, `keepClear` 1200x700
    // at its top left and a 730x510 frame, below (1920x380) is too low and right (720x1080) too
    // narrow; right has the larger area and is taken.
    const QRect* best = &sides[0];
    for (const QRect& side : sides) {
        if (fits(side)) {
            best = &side;
            break;
        }
        if (side.width() * side.height() > best->width() * best->height())
            best = &side;
    }
    // resize() counts without the frame, so the borders come off the side's size first: with
    // borders of 10x30, a side of 720x1080 leaves 710x1050 for the dialog.
    const QSize border = frame.size() - size();
    resize(size().boundedTo(best->size() - border).expandedTo(minimumSizeHint()));
    QRect placed(best->topLeft(), frameGeometry().size());
    // Moves no further than needed from the old position. The inner std::max keeps the upper bound
    // from falling below the lower one, which std::clamp requires, when the dialog's minimum is
    // wider than the side; it then starts at the side's left edge. The + 1 is there because
    // QRect::right() is left + width - 1.
    placed.moveLeft(std::clamp(frame.left(), best->left(),
                               std::max(best->left(), best->right() + 1 - placed.width())));
    placed.moveTop(std::clamp(frame.top(), best->top(),
                              std::max(best->top(), best->bottom() + 1 - placed.height())));
    move(placed.topLeft());
}

void CTournamentDialog::Run(std::stop_token stop, std::string folder)
{
    EntrantList entrants = GatherEntrants({folder}, false);
    // A single program has no opponent, so the run ends here and ShowFailure takes the place of
    // ShowResults.
    if (entrants.entrants.size() < 2) {
        const QString text = tr("%1 holds fewer than two program files that load.")
                                 .arg(QString::fromStdString(folder));
        QMetaObject::invokeMethod(
            this, [this, text] { ShowFailure(text); }, Qt::QueuedConnection);
        return;
    }
    TournamentRun run;
    // hardware_concurrency() may return 0 when the number is unknown; one job is the least.
    run.jobs = static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency()));
    run.stop = stop;
    run.progress = [this](int64_t done, int64_t total) {
        QMetaObject::invokeMethod(
            this, [this, done, total] { ShowProgress(done, total); }, Qt::QueuedConnection);
    };
    std::vector<BoutRecord> bouts;
    RunTournament(entrants.entrants, run, [&](const BoutRecord& bout) { bouts.push_back(bout); });
    // Read after the last bout has been collected; a stop requested at any moment before this
    // counts as cancelled.
    const bool complete = !stop.stop_requested();
    // Entrants and bouts move into the queued call, so the worker keeps no share in them;
    // `mutable` lets the call move them on into ShowResults.
    QMetaObject::invokeMethod(
        this,
        [this, entrants = std::move(entrants), bouts = std::move(bouts), complete]() mutable {
            ShowResults(std::move(entrants), std::move(bouts), complete);
        },
        Qt::QueuedConnection);
}

void CTournamentDialog::ShowProgress(int64_t done, int64_t total)
{
    // A report that arrives after the outcome would overwrite the final status and bar.
    if (m_bDone)
        return;
    // The bar counts in int, so larger totals are capped there; the text gives the true numbers.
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
    const QStringList shortNames = ShortProgramNames(names);
    // A pairing's numbers are positions in the entrant list; `names` and `shortNames` keep that
    // order, so one index serves all three.
    const auto nameOf = [&](int32_t i) {
        return Program(shortNames[i], QString::fromStdString(names[static_cast<size_t>(i)]));
    };

    // Built from the bouts handed over, so a cancelled run still gets standings over what was
    // played.
    CStandings standings(static_cast<int32_t>(names.size()));
    for (const BoutRecord& bout : bouts) {
        standings.Add(bout.pairing, bout.result);
        // The view starts out sorted by this number, so the bouts appear in its order whatever
        // order they were collected in.
        m_pBouts->appendRow({Number(bout.index + 1), nameOf(bout.pairing.p1),
                             nameOf(bout.pairing.p2), Number(bout.result.ticks),
                             Number(bout.result.hits[0]), Number(bout.result.hits[1]),
                             Number(bout.result.winner)});
    }
    int64_t place = 0;
    // Places simply count the sorted rows, so programs with equal points still get different
    // places.
    for (const Standing& s : standings.Sorted(names)) {
        m_pStandings->appendRow({Number(++place), nameOf(s.program), Number(s.bouts),
                                 Number(s.wins), Number(s.draws), Number(s.losses),
                                 Number(s.points), Number(s.hitsFor), Number(s.hitsAgainst)});
    }

    QString status = complete
                         ? tr("%1 bouts between %2 programs.").arg(bouts.size()).arg(names.size())
                         : tr("Cancelled after %1 bouts.").arg(bouts.size());
    if (!entrants.damaged.empty()) {
        // Each left-out file by name, why in its own words; the whole path in the tooltip.
        QStringList left;
        QStringList paths;
        for (const DamagedFile& file : entrants.damaged) {
            const QString path = QString::fromStdString(file.name);
            left << tr("%1 (%2)").arg(QFileInfo(path).fileName(), file_texts::DamageReason(file));
            paths << QDir::toNativeSeparators(path);
        }
        status +=
            QLatin1Char(' ') +
            tr("Left out, as they do not load whole: %1.").arg(left.join(QStringLiteral("; ")));
        m_pStatus->setToolTip(paths.join(QLatin1Char('\n')));
    }
    m_pStatus->setText(status);
    for (QTableView* view : {m_pStandingsView, m_pBoutsView})
        view->resizeColumnsToContents();
    // Must come after the rows are filled in, because the widths are measured from the cells as
    // well as the headers.
    WidenToTheColumns();
    // Ends the busy state even if no progress was ever reported: full after a complete run, empty
    // after a cancelled one.
    m_pProgress->setRange(0, 1);
    m_pProgress->setValue(complete ? 1 : 0);
    m_pCancel->setEnabled(false);
    m_pTabs->setEnabled(true);
    // Set before the signal, so that whoever handles finished() already finds IsDone() true.
    m_bDone = true;
    emit finished();
}

void CTournamentDialog::WidenToTheColumns()
{
    // A translation's headers may be wider than the dialog: it grows to show every column
    // whole, as far as the screen lets it.
    layout()->activate();
    // The views share the tab area, so the page on show gives the width for both; activating the
    // layout first makes that width current.
    const int page = m_pTabs->currentWidget()->width();
    int wanted = page;
    for (const QTableView* view : {m_pStandingsView, m_pBoutsView}) {
        const QHeaderView* header = view->horizontalHeader();
        const QAbstractItemView* cells = view;  // its column hint is public there
        int columns = 0;
        for (int c = 0; c < header->count(); ++c)
            columns += std::max(header->sectionSizeHint(c), cells->sizeHintForColumn(c));
        // Room for the vertical scroll bar is always counted, so that its appearance does not cut
        // off the last column.
        wanted = std::max(wanted, columns + 2 * view->frameWidth() +
                                      view->verticalScrollBar()->sizeHint().width());
    }
    if (wanted == page)
        return;
    // What surrounds the page keeps its width: a 720 wide dialog with a 700 wide page that needs
    // 898 grows to 918.
    int width = this->width() + wanted - page;
    if (const QScreen* shown = screen()) {
        const QRect room = shown->availableGeometry();
        // The borders are taken off because resize() leaves them out, while the whole frame has to
        // fit the screen.
        width = std::min(width, room.width() - (frameGeometry().width() - this->width()));
        resize(width, height());
        // Back onto the screen if the wider dialog runs off its right edge.
        const QRect frame = frameGeometry();
        // Shifts left by the overhang, but not past the screen's left edge: a frame from 1100 to
        // 2017 on a screen ending at 1919 moves 98.
        if (frame.right() > room.right())
            move(pos() -
                 QPoint(std::min(frame.right() - room.right(), frame.left() - room.left()), 0));
        return;
    }
    resize(width, height());
}

// Leaves the same end state as ShowResults, except that the tabs stay disabled, since there are no
// rows to show.
void CTournamentDialog::ShowFailure(const QString& text)
{
    m_pStatus->setText(text);
    m_pProgress->setRange(0, 1);
    m_pCancel->setEnabled(false);
    m_bDone = true;
    emit finished();
}

// Does not wait for the worker: the dialog counts as done only when the call queued by Run
// arrives. Until then the disabled button prevents a second request.
void CTournamentDialog::OnCancel()
{
    m_pCancel->setEnabled(false);
    m_pStatus->setText(tr("Cancelling..."));
    m_worker.request_stop();
}
