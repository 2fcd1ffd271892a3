#pragma once

#include <QString>

/// The folder `name` of the game's data (samples, translations): beside the installed game
/// under share/brawlino, in the user's and system's data folders, or in the build tree.
/// Empty when none exists.
QString FindDataFolder(const QString& name);
