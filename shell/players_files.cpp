#include "shell/players_files.h"

#include "match/game_world.h"
#include "programs/player_file.h"
#include "programs/program_file.h"
#include "shell/file_texts.h"
#include "shell/recent_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <mutex>

using file_texts::LoadReason;
using file_texts::LocalPath;
using file_texts::PlayerName;
using file_texts::SaveReason;

namespace {

QString SaveFailure(int nPlayer, const QString& path, const SaveReport& report)
{
    return CPlayersFiles::tr("%1 could not be saved to %2: %3.")
        .arg(PlayerName(nPlayer), path, SaveReason(report));
}

}  // namespace

CPlayersFiles::CPlayersFiles(GameWorld& world, CRecentFileList& recent, IUserPrompts& prompts,
                             QObject* parent)
    : QObject(parent), m_world(world), m_recent(recent), m_prompts(prompts)
{
    m_autoSave.setSingleShot(true);
    m_autoSave.setInterval(kAutoSaveDelayMs);
    connect(&m_autoSave, &QTimer::timeout, this, &CPlayersFiles::AutoSave);
}

QString CPlayersFiles::LoadAtStart()
{
    // A file that does not load leaves the set as the load left it.
    LoadReport reports[2];
    {
        // What the players start with is not an edit: nothing to undo yet.
        std::lock_guard<CGameLock> guard(m_world.m_lock);
        reports[0] = LoadProgramFile(kPlayer1File, m_world.m_set1);
        reports[1] = LoadProgramFile(kPlayer2File, m_world.m_set2);
        m_world.m_editor1.ClearHistory();
        m_world.m_editor2.ClearHistory();
    }
    QStringList warnings;
    const char* const names[] = {kPlayer1File, kPlayer2File};
    for (int i = 0; i < 2; ++i) {
        const LoadReport& report = reports[i];
        if (report.ok() || (report.status == LoadStatus::CannotOpen && report.error == ENOENT))
            continue;
        warnings << KeepDamagedFile(names[i], report);
    }
    return warnings.join(QStringLiteral("\n\n"));
}

QString CPlayersFiles::KeepDamagedFile(const char* fileName, const LoadReport& report)
{
    const QString name = QString::fromLatin1(fileName);
    const QString first = tr("Could not open %1: %2.\n").arg(name, LoadReason(report));
    if (!QFileInfo(name).isFile())
        return first + tr("It is not a file and was left as it is.");

    const QString base = QDir::current().absoluteFilePath(name) + QStringLiteral(".damaged");
    QString error;
    for (int n = 0; n < 1000; ++n) {
        const QString target = n == 0 ? base : base + QLatin1Char('.') + QString::number(n);
        QFile file(name);
        if (file.rename(target))
            return first + tr("The file was kept as %1.").arg(target);
        // Never replace an earlier copy: try the next number.
        const QFileInfo taken(target);
        if (!taken.exists() && !taken.isSymLink()) {
            error = file.errorString();
            break;
        }
    }
    if (error.isEmpty())
        error = tr("no free name");
    return first + tr("It could not be moved aside (%1) and was left as it is.").arg(error);
}

void CPlayersFiles::Open(int nPlayer)
{
    const QString path = m_prompts.AskFile(IUserPrompts::FileKind::Open, m_strLastPath);
    if (path.isEmpty())
        return;
    if (nPlayer == 1)
        m_strLastPath = path;
    if (Load(nPlayer, path)) {
        m_recent.Add(path);
        emit recentFilesChanged();
    }
}

void CPlayersFiles::Save(int nPlayer)
{
    const QString path = m_prompts.AskFile(IUserPrompts::FileKind::Save, m_strLastPath);
    if (!path.isEmpty())
        SaveTo(nPlayer, path);
}

void CPlayersFiles::ExportText(int nPlayer)
{
    QString path = m_prompts.AskFile(IUserPrompts::FileKind::ExportText, m_strLastPath);
    if (path.isEmpty())
        return;
    // Text whatever name was typed: the player's set file keeps the binary form.
    if (PlayerFileFormatOf(LocalPath(path)) != PlayerFileFormat::Text)
        path += QStringLiteral(".brawl");
    SaveTo(nPlayer, path);
}

void CPlayersFiles::OpenRecent(int index)
{
    if (index < 0 || index >= m_recent.Size())
        return;  // the greyed place holder
    const QString path = m_recent.At(index);
    if (QFileInfo::exists(path)) {
        (void)Load(1, path);  // a file that does not load is reported and stays listed
        return;
    }
    m_recent.Remove(index);
    emit recentFilesChanged();
    m_prompts.ShowMessage(
        IUserPrompts::MessageKind::Warning,
        tr("%1 no longer exists and was removed from the recent files.").arg(path));
}

bool CPlayersFiles::Load(int nPlayer, const QString& path)
{
    // A damaged file would leave the set half-replaced: load into a copy, and let the
    // player's editor take what loaded whole. The disk is read outside the game lock, so a
    // running bout does not wait for it.
    CProgramSet scratch = Snapshot(nPlayer);
    const PlayerFileReport report = LoadPlayerFile(LocalPath(path), scratch);
    if (!report.ok()) {
        m_prompts.ShowMessage(IUserPrompts::MessageKind::Warning,
                              tr("Could not open %1: %2.\n%3 were left as they were.")
                                  .arg(path, LoadReason(report), PlayerName(nPlayer)));
        return false;
    }
    Replace(nPlayer, scratch);
    return true;
}

void CPlayersFiles::Replace(int nPlayer, const CProgramSet& set)
{
    {
        // The bout's cursor is kept; Undo takes the step back.
        std::lock_guard<CGameLock> guard(m_world.m_lock);
        (nPlayer == 1 ? m_world.m_editor1 : m_world.m_editor2).Replace(set);
    }
    SetsEdited();
    emit setLoaded(nPlayer);
}

CProgramSet CPlayersFiles::Snapshot(int nPlayer) const
{
    std::lock_guard<CGameLock> guard(m_world.m_lock);
    return nPlayer == 1 ? m_world.m_set1 : m_world.m_set2;
}

void CPlayersFiles::SaveTo(int nPlayer, const QString& path)
{
    // Written from a copy, so that a running bout does not wait for the disk.
    const SaveReport report = SavePlayerFile(Snapshot(nPlayer), LocalPath(path));
    if (!report.ok())
        m_prompts.ShowMessage(IUserPrompts::MessageKind::Warning,
                              SaveFailure(nPlayer, path, report));
}

QStringList CPlayersFiles::SaveBoth()
{
    // Both sets as they stand at one moment, written from copies.
    CProgramSet sets[2];
    {
        std::lock_guard<CGameLock> guard(m_world.m_lock);
        sets[0] = m_world.m_set1;
        sets[1] = m_world.m_set2;
    }
    QStringList failures;
    const char* const names[] = {kPlayer1File, kPlayer2File};
    for (int i = 0; i < 2; ++i) {
        if (!m_keptInFile[i])
            continue;
        const SaveReport report = SaveProgramFile(sets[i], names[i]);
        if (!report.ok())
            failures << SaveFailure(i + 1, QString::fromLatin1(names[i]), report);
    }
    return failures;
}

void CPlayersFiles::SetsEdited()
{
    m_autoSave.start();
}

void CPlayersFiles::AutoSave()
{
    const QStringList failures = SaveBoth();
    if (failures.isEmpty()) {
        m_strAutoSaveFailure.clear();
        return;
    }
    const QString text = failures.join(QLatin1Char(' '));
    if (text == m_strAutoSaveFailure)
        return;  // already told; the next edit or the close tries again
    m_strAutoSaveFailure = text;
    emit autoSaveFailed(text);
}

bool CPlayersFiles::SaveAtClose(bool forTheSystem)
{
    // Both sets go to the working directory as it is now.
    m_autoSave.stop();
    QStringList failures = SaveBoth();
    if (!failures.isEmpty() && forTheSystem) {
        // The files keep what the last save that worked wrote there.
        for (const QString& failure : failures)
            qWarning("%s", qUtf8Printable(failure));
    } else if (!failures.isEmpty()) {
        // A set that could not be saved would be lost: the player may stay and save it
        // elsewhere.
        failures << tr("Close anyway and lose the changes?");
        if (!m_prompts.ShowMessage(IUserPrompts::MessageKind::Question,
                                   failures.join(QLatin1Char('\n'))))
            return false;
    }
    m_recent.WriteList();
    return true;
}
