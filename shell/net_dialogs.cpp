/*
 * Builds the dialogs around a network game: one asks for a port and a spectator limit, one shows
 * the addresses and codes to pass on, one takes an address and a code. Each constructor makes its
 * labels empty and then calls Retranslate, which changeEvent runs again when the language changes.
 * The accessors read straight from the widgets, so these hold the state, and nothing here opens a
 * connection.
 */
#include "shell/net_dialogs.h"

#include "shell/net_game.h"
#include "shell/net_host_server.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QLabel* WrappedLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setWordWrap(true);
    return label;
}

// A line edit rather than a label, so the text can be selected and copied but not changed.
QLineEdit* ReadOnlyField(const QString& text, QWidget* parent)
{
    auto* field = new QLineEdit(text, parent);
    field->setReadOnly(true);
    // A new line edit has its cursor at the end; moved to the start, a text too long for the field
    // shows its beginning.
    field->setCursorPosition(0);
    return field;
}

}  // namespace

CHostNetDialog::CHostNetDialog(QWidget* parent) : QDialog(parent)
{
    auto* layout = new QVBoxLayout(this);
    m_pIntro = WrappedLabel(this);
    layout->addWidget(m_pIntro);
    auto* form = new QFormLayout;
    m_pPort = new QSpinBox(this);
    // Object names let findChild reach the boxes whatever language the labels are in.
    m_pPort->setObjectName(QStringLiteral("port"));
    // The range fits quint16, so the cast in Port() loses nothing, and it keeps out 0, which would
    // ask the system to pick a port.
    m_pPort->setRange(1, 65535);
    m_pPort->setValue(CNetHostServer::kDefaultPort);
    m_pSpectators = new QSpinBox(this);
    m_pSpectators->setObjectName(QStringLiteral("spectators"));
    m_pSpectators->setRange(0, 1000);
    m_pSpectators->setValue(CNetGame::kDefaultSpectators);
    m_pPortLabel = new QLabel(this);
    m_pSpectatorsLabel = new QLabel(this);
    // A row added with a ready-made label gets no buddy from the form layout; without this the &
    // shortcut in the label's text would not focus the box.
    m_pPortLabel->setBuddy(m_pPort);
    m_pSpectatorsLabel->setBuddy(m_pSpectators);
    form->addRow(m_pPortLabel, m_pPort);
    form->addRow(m_pSpectatorsLabel, m_pSpectators);
    layout->addLayout(form);
    m_pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(m_pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(m_pButtons);
    // Has to come after the widgets are made: Retranslate writes to the labels and buttons without
    // a null check.
    Retranslate();
}

quint16 CHostNetDialog::Port() const
{
    return static_cast<quint16>(m_pPort->value());
}

int CHostNetDialog::Spectators() const
{
    return m_pSpectators->value();
}

void CHostNetDialog::changeEvent(QEvent* event)
{
    // Qt sends LanguageChange when a translator is installed or removed. The base class still gets
    // the event, whatever its type.
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QDialog::changeEvent(event);
}

void CHostNetDialog::Retranslate()
{
    setWindowTitle(tr("Host Network Game"));
    m_pIntro->setText(tr("You play Player 1 with your own programs; the one who joins plays "
                         "Player 2 with theirs. Others may watch."));
    m_pPortLabel->setText(tr("&Port:"));
    m_pSpectatorsLabel->setText(tr("&Spectators at most:"));
    m_pButtons->button(QDialogButtonBox::Ok)->setText(tr("&Host"));
    m_pButtons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
}

// The port is kept as a member because Retranslate builds the intro from it again. The addresses
// and codes need no translation, so they are set once here.
CNetCodesDialog::CNetCodesDialog(quint16 port, const QStringList& addresses,
                                 const QString& joinCode, const QString& watchCode, QWidget* parent)
    : QDialog(parent), m_nPort(port)
{
    auto* layout = new QVBoxLayout(this);
    m_pIntro = WrappedLabel(this);
    layout->addWidget(m_pIntro);
    auto* form = new QFormLayout;
    QStringList withPort;
    // An IPv6 address has colons of its own, so it goes in brackets to set the port apart: with
    // port 4000, "::1" becomes "[::1]:4000", while an address without a colon just gets ":4000"
    // added.
    for (const QString& address : addresses)
        withPort << (address.contains(QLatin1Char(':')) ? QStringLiteral("[%1]:%2")
                                                        : QStringLiteral("%1:%2"))
                        .arg(address)
                        .arg(port);
    m_pAddresses = ReadOnlyField(withPort.join(QStringLiteral(", ")), this);
    m_pAddresses->setObjectName(QStringLiteral("addresses"));
    m_pJoin = ReadOnlyField(joinCode, this);
    m_pJoin->setObjectName(QStringLiteral("joinCode"));
    m_pWatch = ReadOnlyField(watchCode, this);
    m_pWatch->setObjectName(QStringLiteral("watchCode"));
    m_pAddressesLabel = new QLabel(this);
    m_pJoinLabel = new QLabel(this);
    m_pWatchLabel = new QLabel(this);
    form->addRow(m_pAddressesLabel, m_pAddresses);
    form->addRow(m_pJoinLabel, m_pJoin);
    form->addRow(m_pWatchLabel, m_pWatch);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role, so it arrives as rejected; this dialog has no button that
    // accepts.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setMinimumWidth(420);
    Retranslate();
}

QString CNetCodesDialog::JoinCode() const
{
    // The codes have no members of their own; the read-only fields keep them as the constructor
    // set them.
    return m_pJoin->text();
}

QString CNetCodesDialog::WatchCode() const
{
    return m_pWatch->text();
}

void CNetCodesDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QDialog::changeEvent(event);
}

void CNetCodesDialog::Retranslate()
{
    setWindowTitle(tr("Network Game"));
    // The port goes in after translation, so the lookup uses one fixed text and a translation may
    // place %1 where its grammar wants it.
    m_pIntro->setText(tr("This game is hosted on port %1. Tell the other player an address "
                         "and the join code; spectators get the watch code.")
                          .arg(m_nPort));
    m_pAddressesLabel->setText(tr("Addresses:"));
    m_pJoinLabel->setText(tr("Join code:"));
    m_pWatchLabel->setText(tr("Watch code:"));
}

// One dialog serves both player and spectator: `watch` alters only the wording chosen in
// Retranslate, while the fields and the check on OK are the same.
CJoinNetDialog::CJoinNetDialog(bool watch, QWidget* parent) : QDialog(parent), m_bWatch(watch)
{
    auto* layout = new QVBoxLayout(this);
    m_pIntro = WrappedLabel(this);
    layout->addWidget(m_pIntro);
    auto* form = new QFormLayout;
    m_pAddress = new QLineEdit(this);
    m_pAddress->setObjectName(QStringLiteral("address"));
    // Only a hint: placeholder text is not part of text(), so an untouched field still counts as
    // empty.
    m_pAddress->setPlaceholderText(
        QStringLiteral("192.168.1.20:%1").arg(CNetHostServer::kDefaultPort));
    m_pCode = new QLineEdit(this);
    m_pCode->setObjectName(QStringLiteral("code"));
    m_pCode->setPlaceholderText(QStringLiteral("XXXX-XXXX-XXXX-XXXX"));
    m_pAddressLabel = new QLabel(this);
    m_pCodeLabel = new QLabel(this);
    m_pAddressLabel->setBuddy(m_pAddress);
    m_pCodeLabel->setBuddy(m_pCode);
    form->addRow(m_pAddressLabel, m_pAddress);
    form->addRow(m_pCodeLabel, m_pCode);
    layout->addLayout(form);
    m_pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(m_pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // textChanged also fires for text set by code, so OK follows a field filled through
    // AddressEdit or CodeEdit too.
    connect(m_pAddress, &QLineEdit::textChanged, this, &CJoinNetDialog::UpdateOk);
    connect(m_pCode, &QLineEdit::textChanged, this, &CJoinNetDialog::UpdateOk);
    layout->addWidget(m_pButtons);
    setMinimumWidth(380);
    Retranslate();
    // No textChanged has fired yet, so OK would start enabled over empty fields without this call.
    UpdateOk();
}

QString CJoinNetDialog::HostAndPort() const
{
    // A bare host name or address ("[::1]" for IPv6) is reached on the usual port.
    const QString text = m_pAddress->text().trimmed();
    // "[::1]" has colons but ends in a bracket, so it gets the default port; "[::1]:4000" ends in
    // a digit and is returned as typed, as is "myhost:4000". The text is not checked further here.
    const bool bracketed = text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']'));
    if (bracketed || !text.contains(QLatin1Char(':')))
        return text + QStringLiteral(":%1").arg(CNetHostServer::kDefaultPort);
    return text;
}

QString CJoinNetDialog::Code() const
{
    return m_pCode->text().trimmed();
}

void CJoinNetDialog::UpdateOk()
{
    // Spaces alone count as empty, as both texts are trimmed the way the accessors trim them.
    // Without the check on the address, an empty one would leave HostAndPort as just a colon and
    // the default port.
    m_pButtons->button(QDialogButtonBox::Ok)
        ->setEnabled(!m_pAddress->text().trimmed().isEmpty() && !Code().isEmpty());
}

void CJoinNetDialog::changeEvent(QEvent* event)
{
    // New wording leaves the typed text and the state of OK alone, so UpdateOk is not needed here.
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QDialog::changeEvent(event);
}

void CJoinNetDialog::Retranslate()
{
    // The title, intro, code label and OK text depend on the role; the address label and Cancel
    // are shared and set after the branch.
    if (m_bWatch) {
        setWindowTitle(tr("Watch Network Game"));
        m_pIntro->setText(tr("Watch a bout hosted on another machine: its address and the "
                             "watch code its host gave you."));
        m_pCodeLabel->setText(tr("&Watch code:"));
        m_pButtons->button(QDialogButtonBox::Ok)->setText(tr("&Watch"));
    } else {
        setWindowTitle(tr("Join Network Game"));
        m_pIntro->setText(tr("Play Player 2 with your own programs in a game hosted on another "
                             "machine: its address and the join code its host gave you."));
        m_pCodeLabel->setText(tr("&Join code:"));
        m_pButtons->button(QDialogButtonBox::Ok)->setText(tr("&Join"));
    }
    m_pAddressLabel->setText(tr("&Host and port:"));
    m_pButtons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
}
