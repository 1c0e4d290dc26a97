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

// One part of a version: a sign and the decimal digits without leading
// zeros (none for 0). Kept as digits rather than an int, so that a part past
// the int range ("99999999999") counts as the large number it is instead of
// reading as 0, which would make any release look older.
struct VersionNumber
{
    bool negative = false;
    QString digits;
};

// The part at `i` read as a decimal number (white space around it and one
// sign allowed); a missing, empty or non-numeric part is 0.
VersionNumber versionNumberAt(const QStringList &parts, qsizetype i)
{
    if (i >= parts.size())
        return {};
    QStringView part = QStringView(parts.at(i)).trimmed();
    VersionNumber number;
    if (part.startsWith(u'+') || part.startsWith(u'-')) {
        number.negative = part.front() == u'-';
        part = part.mid(1);
    }
    if (part.isEmpty() || !std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return {};
    while (part.startsWith(u'0'))
        part = part.mid(1);
    number.digits = part.toString();
    if (number.digits.isEmpty())
        number.negative = false; // -0 is 0
    return number;
}

// Below zero, zero or above zero as x is smaller than, equal to or larger than y.
int compareVersionNumbers(const VersionNumber &x, const VersionNumber &y)
{
    if (x.negative != y.negative)
        return x.negative ? -1 : 1;
    int magnitude = 0;
    if (x.digits.size() != y.digits.size())
        magnitude = x.digits.size() < y.digits.size() ? -1 : 1;
    else
        magnitude = x.digits.compare(y.digits);
    magnitude = magnitude < 0 ? -1 : (magnitude > 0 ? 1 : 0);
    return x.negative ? -magnitude : magnitude;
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
    const qsizetype count = std::max(left.size(), right.size());
    for (qsizetype i = 0; i < count; ++i) {
        const VersionNumber x = versionNumberAt(left, i);
        const VersionNumber y = versionNumberAt(right, i);
        if (const int order = compareVersionNumbers(x, y); order != 0)
            return order < 0;
    }
    return false;
}

} // namespace iw::app::settings
