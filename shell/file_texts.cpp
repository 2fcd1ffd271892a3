/*
 * Turns the core's load, save, replay and tournament reports into short reasons in the window's
 * language. Each function switches on the report's status and fills a translated sentence with
 * counts or the system's error text. What has no sentence here falls back to the core's own
 * wording, converted by Reason. Success gives an empty string in LoadReason and SaveReason.
 */
#include "shell/file_texts.h"

#include "match/entrants.h"
#include "match/replay_file.h"
#include "programs/atomic_file.h"
#include "programs/player_file.h"
#include "programs/program_codec.h"

#include <QCoreApplication>
#include <QFile>

#include <system_error>

namespace file_texts {

namespace {

// Qt's extraction tool cannot see a text passed in a variable, so callers wrap each literal in
// QT_TRANSLATE_NOOP. The context there must be the same FileTexts as here, or the lookup finds
// nothing and the English text is shown.
QString Tr(const char* text)
{
    return QCoreApplication::translate("FileTexts", text);
}

// Takes an errno value; the message is left as the C++ library words it and is not looked up in
// the game's translations.
QString SystemText(int error)
{
    return QString::fromLocal8Bit(std::generic_category().message(error));
}

}  // namespace

std::string LocalPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

QString LoadReason(const LoadReport& report)
{
    // Used only by the sentences that follow a successful read of the program count.
    const QString read = QString::number(report.programsRead);
    const QString announced = QString::number(report.announced);
    switch (report.status) {
    case LoadStatus::Ok:
        return {};
    case LoadStatus::CannotOpen:
        return Tr(QT_TRANSLATE_NOOP("FileTexts", "cannot open (%1)")).arg(SystemText(report.error));
    case LoadStatus::Empty:
        return Tr(QT_TRANSLATE_NOOP("FileTexts", "not a program file (empty)"));
    // The prefix is added after toUpper, so its x stays small: byte 10 becomes "a", then "A",
    // padded to "0A", and reads "0x0A".
    case LoadStatus::BadMagic: {
        const auto hex = [](unsigned byte) {
            return QStringLiteral("0x") +
                   QString::number(byte, 16).toUpper().rightJustified(2, QLatin1Char('0'));
        };
        return Tr(QT_TRANSLATE_NOOP("FileTexts", "not a program file (first byte %1, expected %2)"))
            .arg(hex(report.firstByte), hex(kProgramFileMagic));
    }
    // Without a count there is no total to name, hence two sentences. With 3 programs read of 10
    // announced, the text is "cut short after 3 of 10 programs".
    case LoadStatus::CutShort:
        return report.countRead
                   ? Tr(QT_TRANSLATE_NOOP("FileTexts", "cut short after %1 of %2 programs"))
                         .arg(read, announced)
                   : Tr(QT_TRANSLATE_NOOP("FileTexts", "cut short before the program count"));
    // All values go into one arg call, which fills the markers in a single pass; a percent sign in
    // the system's text is therefore not taken for a marker.
    case LoadStatus::ReadFailed:
        return report.countRead
                   ? Tr(QT_TRANSLATE_NOOP("FileTexts", "read error after %1 of %2 programs (%3)"))
                         .arg(read, announced, SystemText(report.error))
                   : Tr(QT_TRANSLATE_NOOP("FileTexts", "read error (%1)"))
                         .arg(SystemText(report.error));
    case LoadStatus::CloseFailed:
        return Tr(QT_TRANSLATE_NOOP("FileTexts", "close failed (%1)"))
            .arg(SystemText(report.error));
    }
    // Reached only by a status without a case above. With no default label, compilers can warn
    // when a new enumerator is left out.
    return Reason(DescribeLoadReport(report));
}

// Only the binary format carries a LoadReport to translate; for other formats the reader's own
// reason is passed through.
QString LoadReason(const PlayerFileReport& report)
{
    if (report.ok())
        return {};
    return report.format == PlayerFileFormat::Binary ? LoadReason(report.binary)
                                                     : Reason(report.reason);
}

// A nonzero openError decides first; otherwise the text comes from what the reader found inside
// the file.
QString ReplayReason(const ReplayReadReport& report)
{
    if (report.openError != 0)
        return Tr(QT_TRANSLATE_NOOP("FileTexts", "cannot open (%1)"))
            .arg(SystemText(report.openError));
    return Reason(report.error);
}

QString SaveReason(const SaveReport& report)
{
    switch (report.status) {
    case SaveStatus::Ok:
        return {};
    case SaveStatus::TooLarge:
        return Tr(QT_TRANSLATE_NOOP(
            "FileTexts",
            "too large for a program file (more than 65535 programs, descendants or cells)"));
    // This case names its error itself through EISDIR and does not read report.error.
    case SaveStatus::IsDirectory:
        return Tr(QT_TRANSLATE_NOOP("FileTexts", "cannot write (%1)")).arg(SystemText(EISDIR));
    case SaveStatus::CannotCreate:
        return Tr(QT_TRANSLATE_NOOP("FileTexts", "cannot create (%1)"))
            .arg(SystemText(report.error));
    case SaveStatus::WriteFailed:
        return Tr(QT_TRANSLATE_NOOP("FileTexts", "write failed (%1)"))
            .arg(SystemText(report.error));
    case SaveStatus::CloseFailed:
        return Tr(QT_TRANSLATE_NOOP("FileTexts", "close failed (%1)"))
            .arg(SystemText(report.error));
    case SaveStatus::RenameFailed:
        return Tr(QT_TRANSLATE_NOOP("FileTexts", "cannot replace (%1)"))
            .arg(SystemText(report.error));
    }
    return Reason(DescribeSaveReport(report));
}

// A damaged program file gets the same wording as a failed load in the window. The Described kind
// leaves the switch and uses the reason already stored in the file entry.
QString DamageReason(const DamagedFile& file)
{
    switch (file.kind) {
    case DamageKind::Load:
        return LoadReason(file.load);
    case DamageKind::UnreadableFolder:
        return Tr(QT_TRANSLATE_NOOP("FileTexts", "cannot read folder (%1)"))
            .arg(QString::fromLocal8Bit(file.systemText));
    case DamageKind::NoProgramFiles:
        return Tr(QT_TRANSLATE_NOOP("FileTexts", "holds no .prg file"));
    case DamageKind::Described:
        break;
    }
    return Reason(file.reason);
}

QString Reason(const std::string& text)
{
    return QString::fromLocal8Bit(text);
}

// Looked up under CPlayersFiles instead of FileTexts, so it needs its entry in that context.
QString PlayerName(int nPlayer)
{
    return QCoreApplication::translate("CPlayersFiles", "Player %1's programs").arg(nPlayer);
}

}  // namespace file_texts
