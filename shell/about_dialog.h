#pragma once

#include <QDialog>
#include <QString>

class QLabel;

/// The About dialog (template 100): icon, name and version, two credit lines and the
/// maker's mail address as a link that opens a new message in the desktop's mail program.
/// The dialog stays open after the link is used.
class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    /// The maker's address, shown and used as the link's target.
    static constexpr const char* kMailAddress = "maker@example.org";

    explicit CAboutDlg(QWidget* parent = nullptr);

    /// "mailto:" followed by the maker's address.
    static QString MailTarget();

    QLabel* MailLink() const { return m_ctlMailLink; }

private:
    /// Hands the target to the desktop (its "open" action for mailto: links).
    void OnMailLink();

    QLabel* m_ctlMailLink = nullptr;
};
