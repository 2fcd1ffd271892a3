#pragma once

#include <QString>
#include <QStringList>

/// The recently opened program files: at most seven paths, newest first, kept per user with
/// QSettings("BrawlinoGame", "Brawlino") in group "Recent File List" as File1..File7.
class CRecentFileList {
public:
    static constexpr int kMaxEntries = 7;
    /// Menu entries show paths shortened to this many characters.
    static constexpr int kDisplayLength = 30;

    /// Reads the stored list.
    CRecentFileList();
    /// Writes the list back.
    ~CRecentFileList();
    CRecentFileList(const CRecentFileList&) = delete;
    CRecentFileList& operator=(const CRecentFileList&) = delete;

    /// Puts `path` (made absolute) at the top; an entry already there moves up, the oldest
    /// beyond seven falls off. Stored at once.
    void Add(const QString& path);
    /// Drops entry `index`; stored at once. An index out of range changes nothing.
    void Remove(int index);

    int Size() const { return static_cast<int>(m_paths.size()); }
    bool IsEmpty() const { return m_paths.isEmpty(); }
    /// Entry `index` (0 = newest); empty for an index out of range.
    QString At(int index) const;
    const QStringList& Paths() const { return m_paths; }

    /// The menu text of entry `index`: "&1 " and the shortened path, with '&' doubled.
    QString MenuText(int index) const;

    void ReadList();
    void WriteList() const;

private:
    QStringList m_paths;
};

/// `path` shortened to at most `maxChars` characters in the classic way: kept whole when it
/// fits; else the first folder, "/...", and as many trailing folders as fit before the file
/// name; else the bare file name (even when that alone is longer).
QString AbbreviatePath(const QString& path, int maxChars);
