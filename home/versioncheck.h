#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// The program's own version, compared with the one the update server publishes.
inline const QString currentVersion = QStringLiteral("1.0.2026");

// True when published sorts after current as plain text, code unit by code unit, case-sensitively;
// "1.0.10000" therefore counts as older than "1.0.2026", the way the server's numbers are compared.
bool isNewerVersion(const QString &published, const QString &current = currentVersion);

// The string member "version" of the server's JSON reply; empty for anything else (no JSON, an
// array, a missing member or one that is not a string), which never counts as newer.
QString publishedVersion(const QByteArray &replyBody);

// Where the program asks for the latest version: the compiled-in update host over HTTPS.
QUrl updateCheckUrl();

// The product's web page, which the update advisor opens in the browser.
QUrl productPageUrl();

// The update check's bounds: a longer reply, or none within the time, ends it like any failure.
constexpr qint64 maxUpdateReplySize = 64 * 1024;
int updateCheckTimeoutMs();

// Points the update check at another server ("host:port"); only tests call it, before the home
// window is built. The program never does, nor reads such a setting from anywhere.
void setUpdateServerForTesting(const QString &hostAndPort);

// Shortens the update check's time limit; only tests call it, before the home window is built.
void setUpdateCheckTimeoutForTesting(int timeoutMs);
