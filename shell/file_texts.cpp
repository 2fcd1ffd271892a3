#include "shell/file_texts.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

namespace file_texts {

std::string LocalPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

QString Reason(const std::string& text)
{
    const QString reason = QString::fromLocal8Bit(text);
    // The core words why a program file does not load in English; those words are said again
    // in the window's language, keeping the numbers and the system's own error text.
    struct Wording {
        const char* pattern;
        const char* words;
    };
    static const Wording kWordings[] = {
        {R"(^cut short after (\d+) of (\d+) programs$)",
         QT_TRANSLATE_NOOP("FileTexts", "cut short after %1 of %2 programs")},
        {R"(^cut short before the program count$)",
         QT_TRANSLATE_NOOP("FileTexts", "cut short before the program count")},
        {R"(^not a program file \(empty\)$)",
         QT_TRANSLATE_NOOP("FileTexts", "not a program file (empty)")},
        {R"(^not a program file \(first byte (0x[0-9A-F]+), expected (0x[0-9A-F]+)\)$)",
         QT_TRANSLATE_NOOP("FileTexts", "not a program file (first byte %1, expected %2)")},
        {R"(^cannot open \((.*)\)$)", QT_TRANSLATE_NOOP("FileTexts", "cannot open (%1)")},
        {R"(^read error after (\d+) of (\d+) programs \((.*)\)$)",
         QT_TRANSLATE_NOOP("FileTexts", "read error after %1 of %2 programs (%3)")},
        {R"(^read error \((.*)\)$)", QT_TRANSLATE_NOOP("FileTexts", "read error (%1)")},
        {R"(^close failed \((.*)\)$)", QT_TRANSLATE_NOOP("FileTexts", "close failed (%1)")},
    };
    for (const Wording& wording : kWordings) {
        const QRegularExpressionMatch match =
            QRegularExpression(QString::fromLatin1(wording.pattern)).match(reason);
        if (!match.hasMatch())
            continue;
        const QString words = QCoreApplication::translate("FileTexts", wording.words);
        // All at once, so that a captured text holding "%2" stays as it is.
        switch (match.lastCapturedIndex()) {
        case 0:
            return words;
        case 1:
            return words.arg(match.captured(1));
        case 2:
            return words.arg(match.captured(1), match.captured(2));
        default:
            return words.arg(match.captured(1), match.captured(2), match.captured(3));
        }
    }
    return reason;
}

QString PlayerName(int nPlayer)
{
    return QCoreApplication::translate("CPlayersFiles", "Player %1's programs").arg(nPlayer);
}

}  // namespace file_texts
