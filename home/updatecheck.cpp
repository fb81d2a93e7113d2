#include "home/mainwindow.h"
#include "ui_mainwindow.h"

#include "app/platform.h"
#include "home/versioncheck.h"
#include "ui/opacityfade.h"

#include <QDesktopServices>
#include <QGraphicsOpacityEffect>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPropertyAnimation>
#include <QTimer>

namespace {

constexpr int advisorFadeMs = 150;

} // namespace

void MainWindow::checkVersion()
{
    // Asynchronous: a slow or silent server delays nothing, and failures stay silent. The reply
    // is bounded in size and time, and stays with the update server's host.
    QNetworkRequest request(updateCheckUrl());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::SameOriginRedirectPolicy);
    QNetworkReply *reply = networkManager.get(request);
    // One byte more than allowed is enough to know the reply is too long.
    reply->setReadBufferSize(maxUpdateReplySize + 1);
    connect(reply, &QNetworkReply::readyRead, this, [reply] {
        if (reply->bytesAvailable() > maxUpdateReplySize)
            reply->abort();
    }, Qt::DirectConnection);
    QTimer::singleShot(updateCheckTimeoutMs(), reply, &QNetworkReply::abort);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        const bool newer = reply->error() == QNetworkReply::NoError
                           && reply->bytesAvailable() <= maxUpdateReplySize
                           && isNewerVersion(publishedVersion(reply->readAll()));
        if (newer)
            showUpdateMessage();
        reply->deleteLater();
    }, Qt::DirectConnection);
}

void MainWindow::launchUpdater()
{
    // The page is the updater; whether the desktop could open it changes nothing.
    QDesktopServices::openUrl(productPageUrl());
    close();
    Platform::forceEndProgram();
}

void MainWindow::initializeUpdateAdvisorEffect()
{
    // Not kept in a member: the advisor owns it and the fades find it as its graphics effect.
    ui->UpdateAdvisor->setGraphicsEffect(new QGraphicsOpacityEffect(this));
    ui->UpdateAdvisor->hide();
}

void MainWindow::showUpdateMessage()
{
    ui->UpdateAdvisor->show();
    fadeOpacity(opacityEffectOf(ui->UpdateAdvisor), 0.0, 1.0, advisorFadeMs);
}

void MainWindow::closeUpdateMessage()
{
    QPropertyAnimation *fade = fadeOpacity(opacityEffectOf(ui->UpdateAdvisor), 1.0, 0.0, advisorFadeMs);
    connect(fade, &QPropertyAnimation::finished, ui->UpdateAdvisor, &QWidget::hide,
            Qt::DirectConnection);
}
