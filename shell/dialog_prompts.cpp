/*
 * Asks the player through modal Qt dialogs, so both methods block their caller until the dialog
 * closes. A cancelled file dialog gives an empty path, which callers must take as no choice.
 */
#include "shell/dialog_prompts.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Looks a text up under the same context that QT_TRANSLATE_NOOP marks it with; if the two
// differed, the text would stay untranslated.
QString Tr(const char* text)
{
    return QCoreApplication::translate("CDialogPrompts", text);
}

}  // namespace

QString CDialogPrompts::AskFile(FileKind kind, const QString& lastPath)
{
    // The dialog starts in the folder that holds the last file: "/a/b.prg" opens "/a".
    if (kind == FileKind::Folder) {
        return QFileDialog::getExistingDirectory(
            m_pParent, Tr(QT_TRANSLATE_NOOP("CDialogPrompts", "Folder of program files")),
            QFileInfo(lastPath).absolutePath());
    }
    QFileDialog dialog(m_pParent);
    const bool replay = kind == FileKind::OpenReplay || kind == FileKind::SaveReplay;
    const bool text = kind == FileKind::ExportText;
    dialog.setNameFilter(
        replay ? Tr(QT_TRANSLATE_NOOP("CDialogPrompts", "Brawlino replays (*.brawlreplay)"))
        : text ? Tr(QT_TRANSLATE_NOOP("CDialogPrompts", "Brawlino program text (*.brawl)"))
               : Tr(QT_TRANSLATE_NOOP("CDialogPrompts", "Brawlino programs (*.prg *.brawl)")));
    // Added only to a typed name without a suffix: "duel" becomes "duel.prg" when saving programs,
    // while "duel.brawl" stays as typed.
    dialog.setDefaultSuffix(replay ? QStringLiteral("brawlreplay")
                            : text ? QStringLiteral("brawl")
                                   : QStringLiteral("prg"));
    if (kind == FileKind::Open || kind == FileKind::OpenReplay) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // Keeps Qt's question before an existing file is overwritten.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    }
    if (!lastPath.isEmpty() && !replay)
        dialog.selectFile(lastPath);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

bool CDialogPrompts::ShowMessage(MessageKind kind, const QString& text)
{
    const QString title = QStringLiteral("Brawlino");
    // A plain warning offers no choice, so it returns true; the other box returns true only for
    // "Close anyway".
    if (kind == MessageKind::Warning) {
        QMessageBox::warning(m_pParent, title, text);
        return true;
    }
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, m_pParent);
    QPushButton* closeAnyway = box.addButton(
        Tr(QT_TRANSLATE_NOOP("CDialogPrompts", "Close anyway")), QMessageBox::DestructiveRole);
    // Cancel is the default and also answers Escape, so neither Enter nor Escape confirms closing
    // by accident.
    box.setDefaultButton(box.addButton(QMessageBox::Cancel));
    box.exec();
    return box.clickedButton() == closeAnyway;
}
