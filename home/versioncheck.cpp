/*
 * Supplies the update check with its addresses and time limit, extracts the version from the reply
 * and compares it. Host and timeout live in function statics handed out by reference; the setters
 * overwrite them for the whole process, so they must run before a check reads the values.
 */
#include "home/versioncheck.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace {

QString &updateServer()
{
    static QString host = QStringLiteral(TABLORA_UPDATE_HOST);
    return host;
}

int &updateTimeout()
{
    static int timeoutMs = 15000;
    return timeoutMs;
}

} // namespace

bool isNewerVersion(const QString &published, const QString &current)
{
    return QString::compare(published, current, Qt::CaseSensitive) > 0;
}

QString publishedVersion(const QByteArray &replyBody)
{
    // A missing or non-string version becomes an empty string, which isNewerVersion never ranks
    // above current.
    const QJsonDocument document = QJsonDocument::fromJson(replyBody);
    // object() of an array or of a null document is empty, so both end up without a version.
    return document.object().value(QStringLiteral("version")).toString();
}

QUrl updateCheckUrl()
{
    return QUrl(QStringLiteral("https://") + updateServer()
                    + QStringLiteral("/updates/tablora/version.json"),
                QUrl::TolerantMode);
}

QUrl productPageUrl()
{
    return QUrl(QStringLiteral("https://" TABLORA_PRODUCT_HOST "/tablora"));
}

void setUpdateServerForTesting(const QString &hostAndPort)
{
    updateServer() = hostAndPort;
}

int updateCheckTimeoutMs()
{
    return updateTimeout();
}

void setUpdateCheckTimeoutForTesting(int timeoutMs)
{
    updateTimeout() = timeoutMs;
}
