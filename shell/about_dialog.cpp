#include "shell/about_dialog.h"

#include "res/resource_ids.h"
#include "widgets/artwork.h"
#include "widgets/dialog_units.h"

#include <QDesktopServices>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <QUrl>

#include <algorithm>

namespace {

/// Places a label on its template rectangle, widened where the font needs more room.
void Place(QLabel* label, QRect rect)
{
    rect.setWidth(std::max(rect.width(), label->sizeHint().width()));
    rect.setHeight(std::max(rect.height(), label->sizeHint().height()));
    label->setGeometry(rect);
}

QLabel* AddText(QWidget* parent, const QString& text, QRect rect)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    Place(label, rect);
    return label;
}

}  // namespace

QString CAboutDlg::MailTarget()
{
    return QStringLiteral("mailto:") + QString::fromLatin1(kMailAddress);
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("About Brawlino"));
    setWindowIcon(CArtwork::AppIcon());
    setFixedSize(dlu::Size(207, 89));  // template 100
    // The template's 8-point sans serif, in pixels so the layout does not depend on the DPI.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    setFont(font);

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("appIcon"));
    icon->setPixmap(CArtwork::AppIcon().pixmap(32, 32));
    icon->setGeometry(QRect(dlu::Rect(12, 12, 20, 20).topLeft(), QSize(32, 32)));

    AddText(this, tr("Brawlino Version 1.0"), dlu::Rect(74, 11, 67, 8))
        ->setObjectName(QStringLiteral("version"));
    AddText(this, tr("A fight game for two players"), dlu::Rect(66, 24, 85, 8));
    AddText(this, tr("(c) The Brawlino makers"), dlu::Rect(64, 38, 88, 10));
    AddText(this, tr("E-mail:"), dlu::Rect(62, 51, 23, 10));

    m_ctlMailLink = new QLabel(this);
    m_ctlMailLink->setObjectName(QStringLiteral("mailLink"));
    m_ctlMailLink->setProperty("controlId", res::IDC_MAIL_LINK);
    m_ctlMailLink->setTextFormat(Qt::RichText);
    m_ctlMailLink->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                               .arg(MailTarget(), QString::fromLatin1(kMailAddress)));
    // A static text that reacts to the mouse only: it never takes the focus from OK, so
    // Enter after a click on the link closes the dialog instead of opening the link again.
    m_ctlMailLink->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    m_ctlMailLink->setFocusPolicy(Qt::NoFocus);
    m_ctlMailLink->setOpenExternalLinks(false);
    m_ctlMailLink->setCursor(Qt::PointingHandCursor);
    m_ctlMailLink->setToolTip(MailTarget());
    Place(m_ctlMailLink, dlu::Rect(87, 51, 72, 10));
    connect(m_ctlMailLink, &QLabel::linkActivated, this, [this] { OnMailLink(); });

    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setProperty("controlId", res::IDOK);
    ok->setGeometry(dlu::Rect(78, 68, 50, 14));
    ok->setDefault(true);
    ok->setAutoDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    ok->setFocus();
}

void CAboutDlg::OnMailLink()
{
    // Whether a mail program exists is the desktop's business; the dialog stays open.
    QDesktopServices::openUrl(QUrl(MailTarget()));
}
