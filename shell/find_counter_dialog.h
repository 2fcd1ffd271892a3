#pragma once

#include "match/search.h"
#include "programs/program_set.h"

#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <thread>

class QLabel;
class QProgressBar;
class QPushButton;

/// Searches in the background for a program that beats `target` (the options say on which
/// side, for how long and on how many cores): a progress bar over the budget, Cancel (which keeps
/// the best found so far), then how that program fares and "Use This Program" (accept) or "Discard"
/// (reject). The search works on its own copy of the target, so the game goes on meanwhile.
class CFindCounterDialog : public QDialog {
    Q_OBJECT

public:
    CFindCounterDialog(const CProgramSet& target, const SearchOptions& options,
                       QWidget* parent = nullptr);
    /// Stops the search and waits for it.
    ~CFindCounterDialog() override;

    /// True once the search ended (its time spent, or cancelled).
    bool IsDone() const { return m_bDone; }
    /// The program found, once done.
    const std::optional<CProgramSet>& Best() const { return m_best; }
    QPushButton& CancelButton() const { return *m_pCancel; }
    QPushButton& UseButton() const { return *m_pUse; }
    QString StatusText() const;

    /// How the found program fared on one side, when it played there.
    struct Outcome {
        bool played = false;
        int32_t mine = 0;
        int32_t theirs = 0;
    };

signals:
    /// The search ended; the result can be used.
    void finished();

private:
    void Run(std::stop_token stop, CProgramSet target, SearchOptions options);
    /// `share`: of the search's budget, 0 to 1.
    void ShowProgress(double share, int64_t generation, Fitness best);
    void ShowResult(CProgramSet best, std::array<Outcome, 2> outcomes, int64_t generations);
    void OnCancel();

    QLabel* m_pStatus = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QPushButton* m_pCancel = nullptr;
    QPushButton* m_pUse = nullptr;
    std::optional<CProgramSet> m_best;
    bool m_bDone = false;

    // Last: stopped and joined first, while the dialog it posts to still stands.
    std::jthread m_worker;
};
