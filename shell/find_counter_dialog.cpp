/*
 * Runs a search for a counter-program on a background thread and shows its course and outcome in a
 * dialog. The constructor starts the worker once the widgets stand; Run searches there, then plays
 * the found program on each side that was asked for. What the worker wants shown is posted to the
 * dialog's own thread as queued calls to ShowProgress and ShowResult, so the worker itself touches
 * no widget and not m_best. Cancel just requests a stop, after which Run goes on to its usual
 * ending in ShowResult.
 */
#include "shell/find_counter_dialog.h"

#include "match/headless_bout.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include <array>

namespace {

/// As the runner plays a bout when nothing finishes it.
constexpr int64_t kSummaryMaxTicks = 100000;
// The bar counts in thousandths of the budget: a share of 0.5 is step 500.
constexpr int kProgressSteps = 1000;

/// The found program's hits and the target's when it plays on `player`'s side.
CFindCounterDialog::Outcome PlaySide(const CProgramSet& best, const CProgramSet& target, int player)
{
    // The bout takes player 1's set first, so the side is chosen by the order of the arguments.
    const BoutResult r = player == 1 ? PlayHeadlessBout(best, target, kSummaryMaxTicks)
                                     : PlayHeadlessBout(target, best, kSummaryMaxTicks);
    // Hits are indexed from 0: for player 1 these are hits[0] and hits[1], for player 2 hits[1]
    // and hits[0].
    return {true, r.hits[static_cast<size_t>(player - 1)], r.hits[static_cast<size_t>(2 - player)]};
}

QString Signed(int32_t n)
{
    // The number brings its own minus, so just the plus is added: 3 gives "+3", -2 gives "-2" and
    // 0 stays "0".
    return (n > 0 ? QStringLiteral("+") : QString()) + QString::number(n);
}

}  // namespace

CFindCounterDialog::CFindCounterDialog(const CProgramSet& target, const SearchOptions& options,
                                       QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Find Counter"));
    m_pStatus = new QLabel(tr("Searching for a program that beats the other player's..."), this);
    m_pStatus->setWordWrap(true);
    m_pProgress = new QProgressBar(this);
    m_pProgress->setRange(0, kProgressSteps);
    m_pCancel = new QPushButton(tr("Cancel"), this);
    connect(m_pCancel, &QPushButton::clicked, this, &CFindCounterDialog::OnCancel);

    auto* buttons = new QDialogButtonBox(this);
    m_pUse = buttons->addButton(tr("Use This Program"), QDialogButtonBox::AcceptRole);
    buttons->addButton(tr("Discard"), QDialogButtonBox::RejectRole);
    // Best() is empty until ShowResult has run, so the program cannot be accepted before then.
    m_pUse->setEnabled(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(m_pProgress, 1);
    progressRow->addWidget(m_pCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pStatus);
    layout->addLayout(progressRow);
    layout->addWidget(buttons);
    resize(480, sizeHint().height());

    // Started last because the posted calls use the widgets made above. The lambda holds copies of
    // the target and the options, so the caller's may go away.
    m_worker =
        std::jthread([this, target, options](std::stop_token stop) { Run(stop, target, options); });
}

CFindCounterDialog::~CFindCounterDialog()
{
    // This only asks; the waiting is done by m_worker's own destructor. Calls still queued for the
    // dialog are dropped by Qt along with it.
    m_worker.request_stop();
}

QString CFindCounterDialog::StatusText() const
{
    return m_pStatus->text();
}

void CFindCounterDialog::Run(std::stop_token stop, CProgramSet target, SearchOptions options)
{
    const SearchSides side = options.sides;
    options.stop = stop;
    const SearchOptions budget = options;
    // The share is worked out before posting and the progress is copied, since the reference need
    // not outlive this callback.
    options.progress = [this, budget](const SearchProgress& p) {
        QMetaObject::invokeMethod(
            this,
            [this, share = ShareDone(budget, p), p] { ShowProgress(share, p.generation, p.best); },
            Qt::QueuedConnection);
    };
    const SearchResult result = RunSearch(target, {}, options);
    std::array<Outcome, 2> outcomes{};
    // A side that was not asked for keeps played == false and gets no line in ShowResult. These
    // bouts take no stop token, so they are played after a cancelled search too, each within
    // kSummaryMaxTicks.
    if (side != SearchSides::Second)
        outcomes[0] = PlaySide(result.best, target, 1);
    if (side != SearchSides::First)
        outcomes[1] = PlaySide(result.best, target, 2);
    QMetaObject::invokeMethod(
        this,
        [this, best = result.best, outcomes, generations = result.generations] {
            ShowResult(best, outcomes, generations);
        },
        Qt::QueuedConnection);
}

void CFindCounterDialog::ShowProgress(double share, int64_t generation, Fitness best)
{
    // A report handled after the result must not overwrite the final text.
    if (m_bDone)
        return;
    m_pProgress->setValue(static_cast<int>(share * kProgressSteps));
    if (!m_pCancel->isEnabled())
        return;  // "Cancelling..." stays
    m_pStatus->setText(tr("Generation %1: the best so far has games %2 and hits %3 against the "
                          "other player's programs.")
                           .arg(generation)
                           .arg(Signed(best.targetAward), Signed(best.hitDifference)));
}

void CFindCounterDialog::ShowResult(CProgramSet best, std::array<Outcome, 2> outcomes,
                                    int64_t generations)
{
    // The program is stored before the button is enabled, and m_bDone is set before finished() is
    // emitted, so a listener finds both ready.
    m_best = std::move(best);
    QStringList lines;
    for (int player = 1; player <= 2; ++player) {
        const Outcome& o = outcomes[static_cast<size_t>(player - 1)];
        if (!o.played)
            continue;
        const QString text = o.mine > o.theirs   ? tr("As player %1 it wins %2 : %3.")
                             : o.mine < o.theirs ? tr("As player %1 it loses %2 : %3.")
                                                 : tr("As player %1 it draws %2 : %3.");
        lines << text.arg(player).arg(o.mine).arg(o.theirs);
    }
    lines << tr("Found in %1 generations.").arg(generations);
    m_pStatus->setText(lines.join(QLatin1Char(' ')));
    m_pProgress->setValue(kProgressSteps);
    m_pCancel->setEnabled(false);
    m_pUse->setEnabled(true);
    m_pUse->setDefault(true);
    m_bDone = true;
    emit finished();
}

void CFindCounterDialog::OnCancel()
{
    m_pCancel->setEnabled(false);
    // The disabled button also tells ShowProgress to leave this text alone.
    m_pStatus->setText(tr("Stopping: the best program so far will be offered..."));
    m_worker.request_stop();
}
