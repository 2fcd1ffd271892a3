/*
 * Holds the window's wording of file failures against the core's own. Helper functions supply
 * load, save and replay reports, and the test adds two damaged files by hand. A first pass pairs
 * the core's English sentence for each report with the window's and expects them equal; a second
 * pass words the same reports in Russian. Both passes take the groups in the same order, because
 * the two lists are then compared index by index.
 */
#include "shell/file_texts.h"

#include "match/entrants.h"
#include "match/replay_file.h"
#include "programs/atomic_file.h"
#include "programs/player_file.h"
#include "shell/language.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

namespace {

// The destructor also runs when a failed ASSERT leaves the test early, so a later test in the same
// process does not start in Russian.
struct EnglishAfterwards {
    ~EnglishAfterwards() { language::Install(QStringLiteral("en")); }
};

std::vector<LoadReport> EveryLoadFailure()
{
    std::vector<LoadReport> reports;
    for (LoadStatus status :
         {LoadStatus::CannotOpen, LoadStatus::Empty, LoadStatus::BadMagic, LoadStatus::CutShort,
          LoadStatus::ReadFailed, LoadStatus::CloseFailed}) {
        // Six statuses with both values of the flag give twelve reports, so wording that depends
        // on it is compared in both forms.
        for (bool countRead : {false, true})
            reports.push_back({status, EIO, 0x0A, countRead, 9, 3});
    }
    return reports;
}

std::vector<SaveReport> EverySaveFailure()
{
    return {{SaveStatus::TooLarge, 0},          {SaveStatus::IsDirectory, EISDIR},
            {SaveStatus::CannotCreate, ENOENT}, {SaveStatus::WriteFailed, ENOSPC},
            {SaveStatus::CloseFailed, EIO},     {SaveStatus::RenameFailed, EXDEV}};
}

/// A replay that is missing and one that is a folder.
std::vector<ReplayReadReport> UnopenedReplays()
{
    // These reports come from real reads, not from hand-filled fields, so the error text is what
    // this system gives for the two paths.
    std::vector<ReplayReadReport> reports;
    for (const char* path : {"/nonexistent/bout.brawlreplay", "/"}) {
        CBoutRecording recording;
        reports.push_back(ReadReplayFile(path, recording));
    }
    return reports;
}

}  // namespace

// The window words a failure from the core's report: in English exactly as the tools print
// it, and in Russian with none of the English words left (the system's own text kept).
TEST(FileTexts, EveryFailureIsWordedFromItsReportInEitherLanguage)
{
    // The first pass installs no language itself: it relies on English being current when the test
    // starts.
    EnglishAfterwards english;
    std::vector<std::pair<QString, QString>> texts;  // the core's words, the window's
    for (const LoadReport& report : EveryLoadFailure())
        texts.emplace_back(QString::fromStdString(DescribeLoadReport(report)),
                           file_texts::LoadReason(report));
    for (const SaveReport& report : EverySaveFailure())
        texts.emplace_back(QString::fromStdString(DescribeSaveReport(report)),
                           file_texts::SaveReason(report));
    DamagedFile folder{"d",   "cannot read folder (Permission denied)",
                       false, DamageKind::UnreadableFolder,
                       {},    "Permission denied"};
    DamagedFile empty{"e", "holds no .prg file", false, DamageKind::NoProgramFiles, {}, {}};
    for (const DamagedFile& file : {folder, empty})
        texts.emplace_back(QString::fromStdString(file.reason), file_texts::DamageReason(file));
    for (const ReplayReadReport& report : UnopenedReplays())
        texts.emplace_back(QString::fromStdString(report.error), file_texts::ReplayReason(report));
    for (const auto& [core, window] : texts)
        EXPECT_EQ(window, core);

    ASSERT_TRUE(language::Install(QStringLiteral("ru")));
    std::vector<QString> russian;
    for (const LoadReport& report : EveryLoadFailure())
        russian.push_back(file_texts::LoadReason(report));
    for (const SaveReport& report : EverySaveFailure())
        russian.push_back(file_texts::SaveReason(report));
    for (const DamagedFile& file : {folder, empty})
        russian.push_back(file_texts::DamageReason(file));
    for (const ReplayReadReport& report : UnopenedReplays())
        russian.push_back(file_texts::ReplayReason(report));
    // The loop below indexes both lists with the same i, so a size mismatch has to stop the test
    // here.
    ASSERT_EQ(russian.size(), texts.size());
    for (size_t i = 0; i < russian.size(); ++i) {
        SCOPED_TRACE(texts[i].first.toStdString());
        // Drops the system's text, which stays English in both languages: "cannot read folder
        // (Permission denied)" becomes "cannot read folder ". The pattern is greedy and cuts from
        // the first opening to the last closing parenthesis.
        const QString words = QString(texts[i].first).remove(QRegularExpression(R"(\(.*\))"));
        // The extension goes as well, since its "prg" is a run of three Latin letters that the
        // check below would take for an English word.
        const QString left = QString(russian[i])
                                 .remove(QRegularExpression(R"(\(.*\))"))
                                 .remove(QStringLiteral(".prg"));
        EXPECT_NE(left, words);
        EXPECT_FALSE(left.contains(QRegularExpression(QStringLiteral("[a-z]{3,}"))))
            << russian[i].toStdString();
    }
}
