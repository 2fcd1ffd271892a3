#include "shell/find_counter_dialog.h"

#include "match/headless_bout.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

/// As the runner plays a bout when nothing finishes it.
constexpr int64_t kSummaryMaxTicks = 100000;
constexpr int kProgressSteps = 1000;

/// "wins 3 : 1" for the found program on `player`'s side.
QString Outcome(const CProgramSet& best, const CProgramSet& target, int player)
{
    const BoutResult r = player == 1 ? PlayHeadlessBout(best, target, kSummaryMaxTicks)
                                     : PlayHeadlessBout(target, best, kSummaryMaxTicks);
    const int32_t mine = r.hits[static_cast<size_t>(player - 1)];
    const int32_t theirs = r.hits[static_cast<size_t>(2 - player)];
    const QString verb = mine > theirs   ? QStringLiteral("wins")
                         : mine < theirs ? QStringLiteral("loses")
                                         : QStringLiteral("draws");
    return QStringLiteral("%1 %2 : %3").arg(verb).arg(mine).arg(theirs);
}

}  // namespace

CFindCounterDialog::CFindCounterDialog(const CProgramSet& target, const SearchOptions& options,
                                       QWidget* parent)
    : QDialog(parent), m_seconds(options.seconds), m_generations(options.generations)
{
    setWindowTitle(QStringLiteral("Find Counter"));
    m_pStatus = new QLabel(
        QStringLiteral("Searching for a program that beats the other player's..."), this);
    m_pStatus->setWordWrap(true);
    m_pProgress = new QProgressBar(this);
    m_pProgress->setRange(0, kProgressSteps);
    m_pCancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(m_pCancel, &QPushButton::clicked, this, &CFindCounterDialog::OnCancel);

    auto* buttons = new QDialogButtonBox(this);
    m_pUse = buttons->addButton(QStringLiteral("Use This Program"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Discard"), QDialogButtonBox::RejectRole);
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

    m_worker =
        std::jthread([this, target, options](std::stop_token stop) { Run(stop, target, options); });
}

CFindCounterDialog::~CFindCounterDialog()
{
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
    options.progress = [this](const SearchProgress& p) {
        QMetaObject::invokeMethod(
            this, [this, p] { ShowProgress(p.seconds, p.generation, p.best); },
            Qt::QueuedConnection);
    };
    const SearchResult result = RunSearch(target, {}, options);
    QString summary;
    if (side != SearchSides::Second)
        summary += QStringLiteral("As player 1 it %1").arg(Outcome(result.best, target, 1));
    if (side != SearchSides::First) {
        summary += summary.isEmpty() ? QStringLiteral("As player 2 it ")
                                     : QStringLiteral(", as player 2 ");
        summary += Outcome(result.best, target, 2);
    }
    summary += QStringLiteral(" against the other player's programs (%1 generations).")
                   .arg(result.generations);
    QMetaObject::invokeMethod(
        this, [this, best = result.best, summary] { ShowResult(best, summary); },
        Qt::QueuedConnection);
}

void CFindCounterDialog::ShowProgress(double seconds, int64_t generation, Fitness best)
{
    if (m_bDone)
        return;
    const double share = m_generations > 0
                             ? static_cast<double>(generation) / static_cast<double>(m_generations)
                         : m_seconds > 0 ? std::min(1.0, seconds / m_seconds)
                                         : 0;
    m_pProgress->setValue(static_cast<int>(share * kProgressSteps));
    if (!m_pCancel->isEnabled())
        return;  // "Cancelling..." stays
    m_pStatus->setText(QStringLiteral("Generation %1: the best so far wins %2 of its bouts "
                                      "(hits %3%4).")
                           .arg(generation)
                           .arg(std::max(0, best.targetAward))
                           .arg(best.hitDifference > 0 ? QStringLiteral("+") : QString())
                           .arg(best.hitDifference));
}

void CFindCounterDialog::ShowResult(CProgramSet best, QString summary)
{
    m_best = std::move(best);
    m_pStatus->setText(summary);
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
    m_pStatus->setText(QStringLiteral("Stopping: the best program so far will be offered..."));
    m_worker.request_stop();
}
