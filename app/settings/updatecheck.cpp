#include "app/settings/updatecheck.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>

#include <algorithm>

namespace iw::app::settings {

namespace {

QString lowerCaseHostOf(const QUrl &url)
{
    return url.host(QUrl::FullyDecoded).toLower();
}

// A tolerant parse that is valid and https, or no value.
std::optional<QUrl> httpsUrl(const QString &address)
{
    const QUrl url(address, QUrl::TolerantMode);
    if (address.isEmpty() || !url.isValid() || url.scheme() != u"https")
        return std::nullopt;
    return url;
}

QString feedText(const QJsonObject &feed, const char *key)
{
    return feed.value(QLatin1String(key)).toString().trimmed();
}

} // namespace

UpdateHosts productUpdateHosts()
{
    return { QStringLiteral("downloads.brackenfold.games"), QStringLiteral("downloads.inkwell-app.net"),
        QStringLiteral("brackenfold.games"), QStringLiteral("inkwell-app.net") };
}

QString updateFeedUrl(const UpdateHosts &hosts)
{
    return QStringLiteral("https://") + hosts.vendorDownloadHost + QStringLiteral("/latest.json");
}

QString legacyUpdateFeedUrl(const UpdateHosts &hosts)
{
    return QStringLiteral("https://") + hosts.formerDownloadHost + QStringLiteral("/latest.json");
}

QStringList updateDownloadHosts(const UpdateHosts &hosts)
{
    return { hosts.vendorDownloadHost, hosts.formerDownloadHost };
}

std::optional<UpdateInfo> parseUpdateFeed(const QByteArray &body, const UpdateHosts &hosts)
{
    static const QRegularExpression versionPattern(QStringLiteral(R"(^\d+(\.\d+){0,3}$)"));
    static const QRegularExpression digestPattern(QStringLiteral("^[0-9A-F]{64}$"));
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject feed = document.object();
    UpdateInfo info { feedText(feed, "version"), feedText(feed, "installerUrl"), feedText(feed, "sha256").toUpper(),
        feedText(feed, "notesUrl") };
    if (!versionPattern.match(info.version).hasMatch() || !digestPattern.match(info.sha256).hasMatch())
        return std::nullopt;
    const std::optional<QUrl> installer = httpsUrl(info.installerUrl);
    if (!installer)
        return std::nullopt;
    const QString installerHost = lowerCaseHostOf(*installer);
    if (installerHost.isEmpty() || !updateDownloadHosts(hosts).contains(installerHost))
        return std::nullopt;
    if (!info.notesUrl.isEmpty() && !isAllowedUpdateUrl(info.notesUrl, hosts))
        info.notesUrl.clear();
    return info;
}

bool isAllowedUpdateUrl(const QString &address, const UpdateHosts &hosts)
{
    const std::optional<QUrl> url = httpsUrl(address);
    if (!url)
        return false;
    const QString host = lowerCaseHostOf(*url);
    const QString www = QStringLiteral("www.");
    const QStringList allowed = { hosts.vendorDownloadHost, hosts.formerDownloadHost, hosts.vendorWebDomain,
        www + hosts.vendorWebDomain, hosts.formerWebDomain, www + hosts.formerWebDomain };
    // An unset host name must not let an address without a host through.
    return !host.isEmpty() && allowed.contains(host);
}

bool isVersionOlder(const QString &a, const QString &b)
{
    const QStringList left = a.split(u'.');
    const QStringList right = b.split(u'.');
    const auto numberAt = [](const QStringList &parts, qsizetype i) {
        bool ok = false;
        const int number = i < parts.size() ? parts.at(i).toInt(&ok) : 0;
        return ok ? number : 0;
    };
    const qsizetype count = std::max(left.size(), right.size());
    for (qsizetype i = 0; i < count; ++i) {
        const int x = numberAt(left, i);
        const int y = numberAt(right, i);
        if (x != y)
            return x < y;
    }
    return false;
}

} // namespace iw::app::settings
