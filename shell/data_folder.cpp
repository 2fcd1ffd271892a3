#include "shell/data_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

QString FindDataFolder(const QString& name)
{
    // The game's own prefix first (bin/brawlino -> share/brawlino), so that an installed
    // game never picks up another copy's data; the build tree keeps the same layout.
    QStringList candidates;
    if (QCoreApplication::instance() != nullptr) {
        candidates << QDir(QCoreApplication::applicationDirPath())
                          .filePath(QStringLiteral("../share/brawlino/") + name);
    }
    const QString relative = QStringLiteral("brawlino/") + name;
    candidates << QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, relative,
                                            QStandardPaths::LocateDirectory);
    candidates << QStringLiteral(BRAWLINO_BUILD_DATA_DIR "/") + name;
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isDir())
            return QDir(candidate).canonicalPath();
    }
    return {};
}
