#pragma once

#include <QString>

/// The game's own per-user settings beside the recent-file list, in
/// QSettings("BrawlinoGame", "Brawlino").
namespace game_settings {

/// True on the very first start, when nothing at all is stored yet; remembers that the game
/// has started, so it is true only once.
bool TakeFirstStart();

/// The language the player chose under Help > Language ("en", "ru"); empty to follow the
/// system's locale.
QString Language();
void SetLanguage(const QString& language);

}  // namespace game_settings
