/*
 * Converts paths and messages between Qt strings and byte strings in the local encoding, and
 * builds the translated caption for a player number.
 */
#include "shell/file_texts.h"

#include <QCoreApplication>
#include <QFile>

namespace file_texts {

std::string LocalPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

QString Reason(const std::string& text)
{
    return QString::fromLocal8Bit(text);
}

QString PlayerName(int nPlayer)
{
    return QCoreApplication::translate("CPlayersFiles", "Player %1's programs").arg(nPlayer);
}

}  // namespace file_texts
