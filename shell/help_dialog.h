#pragma once

#include <QDialog>
#include <QString>

class QTextBrowser;

/// The Help dialog (template 135): how the game is played, in the window's language (the
/// original Russian or English), read-only but
/// selectable, with an OK button. Each showing is a fresh dialog, scrolled to the top.
class CHelpDlg : public QDialog {
    Q_OBJECT

public:
    explicit CHelpDlg(QWidget* parent = nullptr);

    /// The text as it was written, in Russian.
    static QString HelpText();
    /// The text in `language`: the Russian text for "ru", an English version of the same
    /// paragraphs, with the same line feeds, otherwise.
    static QString HelpText(const QString& language);

    /// What follows the text: every cell picture with its name, the buttons by their
    /// captions, how a bout ends, how hits and games count, and the editing keys.
    static QString LegendHtml();

    QString m_strHelp;

    QTextBrowser* TextControl() const { return m_pText; }

private:
    QTextBrowser* m_pText = nullptr;
};
