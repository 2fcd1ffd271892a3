#pragma once

#include <QString>

#include <string>

/// Small conversions that every file command of the window shares.
namespace file_texts {

/// A path as the core's file functions take it: in the file system's encoding.
std::string LocalPath(const QString& path);
/// A reason the core described (the system's error texts are in the local encoding).
QString Reason(const std::string& text);
/// "Player N's programs", in the window's language.
QString PlayerName(int nPlayer);

}  // namespace file_texts
