#pragma once

#include <QString>

#include <string>

struct DamagedFile;
struct LoadReport;
struct PlayerFileReport;
struct ReplayReadReport;
struct SaveReport;

/// Small conversions that every file command of the window shares.
namespace file_texts {

/// A path as the core's file functions take it: in the file system's encoding.
std::string LocalPath(const QString& path);
/// Why a program file did not load, in the window's language; the system's own error text
/// stays as the system gives it.
QString LoadReason(const LoadReport& report);
/// Why a player's file did not load: a binary file's reason from its report, program text's
/// as its reader words it.
QString LoadReason(const PlayerFileReport& report);
/// Why a replay did not read: a file that does not open in the window's language, what is
/// wrong inside one as the reader words it.
QString ReplayReason(const ReplayReadReport& report);
/// Why a file could not be saved.
QString SaveReason(const SaveReport& report);
/// Why a tournament left a file or folder out, or played it as damaged.
QString DamageReason(const DamagedFile& file);
/// A reason the core described (the system's error texts are in the local encoding).
QString Reason(const std::string& text);
/// "Player N's programs", in the window's language.
QString PlayerName(int nPlayer);

}  // namespace file_texts
