/*
 * Keeps the recent paths in memory and in the user's settings. The constructor reads the stored
 * list, Add and Remove write each change back at once, and the destructor writes once more.
 * MenuText labels an entry through AbbreviatePath, which works on the text alone and never looks
 * at the disk.
 */
#include "shell/recent_files.h"

#include <QFileInfo>
#include <QSettings>

namespace {

constexpr const char* kSettingsOrganization = "BrawlinoGame";
constexpr const char* kSettingsApplication = "Brawlino";
constexpr const char* kSection = "Recent File List";

QString EntryKey(int index)
{
    return QStringLiteral("File%1").arg(index + 1);
}

}  // namespace

QString AbbreviatePath(const QString& path, int maxChars)
{
    if (path.size() <= maxChars)
        return path;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString name = slash < 0 ? path : path.mid(slash + 1);
    if (slash < 0 || name.size() > maxChars)
        return name;

    // The "volume" is the first folder: "/home" of "/home/me/x.prg", "games" of "games/a/x.prg".
    const qsizetype volumeEnd =
        path.indexOf(QLatin1Char('/'), path.startsWith(QLatin1Char('/')) ? 1 : 0);
    if (volumeEnd < 0 || volumeEnd >= slash)
        return name;  // no folder between the volume and the name could be dropped
    const QString volume = path.left(volumeEnd);
    static const QString kEllipsis = QStringLiteral("/...");
    // Guarantees that the loop below ends: its last stop is restStart == slash, where '/' and the
    // name remain, just the length tested here.
    if (volume.size() + kEllipsis.size() + 1 + name.size() > maxChars)
        return name;

    // Drop leading folders until "<volume>/...<rest>" fits; rest always starts with '/'.
    qsizetype restStart = volumeEnd;
    // With maxChars 15, "/home/me/games/x.prg" tries 24, then 21, then 15 characters and gives
    // "/home/.../x.prg".
    while (volume.size() + kEllipsis.size() + (path.size() - restStart) > maxChars)
        restStart = path.indexOf(QLatin1Char('/'), restStart + 1);
    return volume + kEllipsis + path.mid(restStart);
}

CRecentFileList::CRecentFileList()
{
    ReadList();
}

CRecentFileList::~CRecentFileList()
{
    WriteList();
}

void CRecentFileList::Add(const QString& path)
{
    // Absolute paths let removeAll find an earlier entry for the same file, so it moves up instead
    // of appearing twice.
    const QString full = QFileInfo(path).absoluteFilePath();
    m_paths.removeAll(full);
    m_paths.prepend(full);
    while (m_paths.size() > kMaxEntries)
        m_paths.removeLast();
    WriteList();
}

void CRecentFileList::Remove(int index)
{
    if (index < 0 || index >= Size())
        return;
    m_paths.removeAt(index);
    WriteList();
}

QString CRecentFileList::At(int index) const
{
    return index >= 0 && index < Size() ? m_paths.at(index) : QString();
}

QString CRecentFileList::MenuText(int index) const
{
    QString shown = AbbreviatePath(At(index), kDisplayLength);
    // Doubled only after shortening, so the limit counts the characters shown; a single '&' would
    // mark a shortcut key.
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return QStringLiteral("&%1 ").arg(index + 1) + shown;
}

void CRecentFileList::ReadList()
{
    QSettings settings(QString::fromLatin1(kSettingsOrganization),
                       QString::fromLatin1(kSettingsApplication));
    settings.beginGroup(QString::fromLatin1(kSection));
    m_paths.clear();
    for (int i = 0; i < kMaxEntries; ++i) {
        const QString path = settings.value(EntryKey(i)).toString();
        // Gaps and repeats close up: with only File1 and File3 stored, they become entries 0 and
        // 1.
        if (!path.isEmpty() && !m_paths.contains(path))
            m_paths.append(path);
    }
}

void CRecentFileList::WriteList() const
{
    QSettings settings(QString::fromLatin1(kSettingsOrganization),
                       QString::fromLatin1(kSettingsApplication));
    // Clears the whole group first: after going from three entries to two, File3 would otherwise
    // remain and come back with the next ReadList.
    settings.remove(QString::fromLatin1(kSection));
    settings.beginGroup(QString::fromLatin1(kSection));
    for (int i = 0; i < Size(); ++i)
        settings.setValue(EntryKey(i), m_paths.at(i));
    settings.endGroup();
    settings.sync();
}
