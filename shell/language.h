#pragma once

#include <QString>
#include <QStringList>

/// The languages of the window: English, the language the texts are written in, and Russian.
namespace language {

/// The codes offered under Help > Language, in menu order: "en", "ru".
QStringList Available();
/// The first of the system's user-interface languages that the game has, else English.
QString FromLocale();
/// The language to start in: the one chosen under Help > Language, else the locale's.
QString Preferred();
/// Installs the translations of `code` (the game's and Qt's own) in place of the current
/// ones; English needs none. Widgets that listen for the language change retranslate.
/// False when `code` is not offered or its translation cannot be found (English then).
bool Install(const QString& code);
/// The language installed last ("en" before any).
QString Current();

}  // namespace language
