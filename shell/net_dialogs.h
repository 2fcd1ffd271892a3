#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QSpinBox;

/// Game > Host Network Game...: the port to listen on and how many may watch.
class CHostNetDialog : public QDialog {
    Q_OBJECT

public:
    explicit CHostNetDialog(QWidget* parent = nullptr);

    quint16 Port() const;
    int Spectators() const;
    QSpinBox& PortBox() const { return *m_pPort; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();

    QLabel* m_pIntro = nullptr;
    QLabel* m_pPortLabel = nullptr;
    QLabel* m_pSpectatorsLabel = nullptr;
    QSpinBox* m_pPort = nullptr;
    QSpinBox* m_pSpectators = nullptr;
    QDialogButtonBox* m_pButtons = nullptr;
};

/// Shown once hosting: where others reach this game and the two codes, to pass on.
class CNetCodesDialog : public QDialog {
    Q_OBJECT

public:
    CNetCodesDialog(quint16 port, const QStringList& addresses, const QString& joinCode,
                    const QString& watchCode, QWidget* parent = nullptr);

    QString JoinCode() const;
    QString WatchCode() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();

    quint16 m_nPort;
    QLabel* m_pIntro = nullptr;
    QLabel* m_pAddressesLabel = nullptr;
    QLabel* m_pJoinLabel = nullptr;
    QLabel* m_pWatchLabel = nullptr;
    QLineEdit* m_pAddresses = nullptr;
    QLineEdit* m_pJoin = nullptr;
    QLineEdit* m_pWatch = nullptr;
};

/// Game > Join Network Game... and Watch Network Game...: the host's address and port, and
/// the code the host gave.
class CJoinNetDialog : public QDialog {
    Q_OBJECT

public:
    /// `watch`: the spectator's dialog (it asks for the watch code).
    explicit CJoinNetDialog(bool watch, QWidget* parent = nullptr);

    QString HostAndPort() const;
    QString Code() const;
    QLineEdit& AddressEdit() const { return *m_pAddress; }
    QLineEdit& CodeEdit() const { return *m_pCode; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();
    void UpdateOk();

    bool m_bWatch;
    QLabel* m_pIntro = nullptr;
    QLabel* m_pAddressLabel = nullptr;
    QLabel* m_pCodeLabel = nullptr;
    QLineEdit* m_pAddress = nullptr;
    QLineEdit* m_pCode = nullptr;
    QDialogButtonBox* m_pButtons = nullptr;
};
