/*
 * Chooses the window's language and swaps the installed translators. A stored choice goes before
 * the system's languages, and English, which needs no translator, is the fallback throughout. The
 * translators and the current code are kept in globals without a lock.
 */
#include "shell/language.h"

#include "shell/data_folder.h"
#include "shell/game_settings.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace {

std::unique_ptr<QTranslator> g_game;
std::unique_ptr<QTranslator> g_qt;
QString g_current = QStringLiteral("en");

void Remove(std::unique_ptr<QTranslator>& translator)
{
    // The application holds a plain pointer, so it must let go of the translator before that is
    // deleted.
    if (translator)
        QCoreApplication::removeTranslator(translator.get());
    translator.reset();
}

}  // namespace

namespace language {

QStringList Available()
{
    return {QStringLiteral("en"), QStringLiteral("ru")};
}

QString FromLocale()
{
    // The languages the player reads, most wanted first (LANGUAGE, LC_MESSAGES, LANG).
    for (const QString& name : QLocale::system().uiLanguages()) {
        // Reduces a full locale name to its language: "ru-RU" becomes "ru".
        const QString code = QLocale::languageToCode(QLocale(name).language());
        if (Available().contains(code))
            return code;
    }
    return QStringLiteral("en");
}

QString Preferred()
{
    const QString chosen = game_settings::Language();
    // A stored code that is not offered is treated like no choice.
    return Available().contains(chosen) ? chosen : FromLocale();
}

bool Install(const QString& code)
{
    Remove(g_game);
    Remove(g_qt);
    // English stands until a load succeeds, so a failed one leaves Current() in step with the
    // texts shown.
    g_current = QStringLiteral("en");
    bool ok = Available().contains(code);
    if (ok && code != QLatin1String("en")) {
        auto game = std::make_unique<QTranslator>();
        ok = game->load(QStringLiteral("brawlino_") + code,
                        FindDataFolder(QStringLiteral("translations")));
        if (ok) {
            QCoreApplication::installTranslator(game.get());
            // Installing does not pass ownership, so the global keeps the translator alive.
            g_game = std::move(game);
            g_current = code;
            // Qt's own dialogs (file dialog, message box buttons); fine without them.
            auto qt = std::make_unique<QTranslator>();
            if (qt->load(QStringLiteral("qtbase_") + code,
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
                QCoreApplication::installTranslator(qt.get());
                g_qt = std::move(qt);
            }
        }
    }
    // The windows hear of it before this returns, not at some later turn of the event loop.
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    return ok;
}

QString Current()
{
    return g_current;
}

}  // namespace language
