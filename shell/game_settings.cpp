/*
 * Keeps a started mark and the chosen language in the user's settings, opening a QSettings for
 * each call and writing changes out at once.
 */
#include "shell/game_settings.h"

#include <QSettings>

namespace {

constexpr const char* kOrganization = "BrawlinoGame";
constexpr const char* kApplication = "Brawlino";
constexpr const char* kStartedKey = "Game/Started";
constexpr const char* kLanguageKey = "Game/Language";

}  // namespace

namespace game_settings {

bool TakeFirstStart()
{
    QSettings settings(QString::fromLatin1(kOrganization), QString::fromLatin1(kApplication));
    // Any stored key counts, so a language set earlier also means this is not the first start.
    if (!settings.allKeys().isEmpty())
        return false;
    settings.setValue(QString::fromLatin1(kStartedKey), true);
    settings.sync();
    return true;
}

QString Language()
{
    QSettings settings(QString::fromLatin1(kOrganization), QString::fromLatin1(kApplication));
    // A missing key gives an empty string, which stands for the system's language.
    return settings.value(QString::fromLatin1(kLanguageKey)).toString();
}

void SetLanguage(const QString& language)
{
    QSettings settings(QString::fromLatin1(kOrganization), QString::fromLatin1(kApplication));
    settings.setValue(QString::fromLatin1(kLanguageKey), language);
    settings.sync();
}

}  // namespace game_settings
