#pragma once

#include <QDialog>
#include <QString>

class QTextBrowser;

/// The Help dialog (template 135): how the game is played, in Russian, read-only but
/// selectable, with an OK button. Each showing is a fresh dialog, scrolled to the top.
class CHelpDlg : public QDialog {
    Q_OBJECT

public:
    explicit CHelpDlg(QWidget* parent = nullptr);

    /// The text the dialog shows.
    static QString HelpText();

    QString m_strHelp;

    QTextBrowser* TextControl() const { return m_pText; }

private:
    QTextBrowser* m_pText = nullptr;
};
