#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

// What the update check trusts: where the feed lives, the feed's format and
// its validation, the hosts that an installer or release notes may come
// from, and the order of version numbers. No networking happens here (see
// UpdateFeedCheck); every failure is silent and the caller words messages.
namespace iw::app::settings {

// The host names of the update service. They are deployment values of the
// vendor: productUpdateHosts() holds the built-in ones, and a caller (a test,
// a staging build) may pass others.
struct UpdateHosts
{
    QString vendorDownloadHost;
    QString formerDownloadHost;
    // Release notes may also come from these and their "www." forms.
    QString vendorWebDomain;
    QString formerWebDomain;
};

UpdateHosts productUpdateHosts();

// One release as the feed describes it.
struct UpdateInfo
{
    // One to four dot-separated decimal numbers.
    QString version;
    // https, on one of the download hosts.
    QString installerUrl;
    // 64 upper-case hexadecimal digits.
    QString sha256;
    // https on an allowed host, or empty.
    QString notesUrl;

    friend bool operator==(const UpdateInfo &, const UpdateInfo &) = default;
};

// "https://" + the vendor's download host + "/latest.json".
QString updateFeedUrl(const UpdateHosts &hosts = productUpdateHosts());
// The same on the former product's download host, asked once when the first
// request fails.
QString legacyUpdateFeedUrl(const UpdateHosts &hosts = productUpdateHosts());
// The vendor's download host, then the former product's.
QStringList updateDownloadHosts(const UpdateHosts &hosts = productUpdateHosts());

// The feed's release, or no value when the body is not a JSON object or its
// version, digest or installer address fails the rules. A release-notes
// address on a host that is not allowed is blanked rather than failing the
// feed.
std::optional<UpdateInfo> parseUpdateFeed(const QByteArray &body, const UpdateHosts &hosts = productUpdateHosts());
// Whether an address is https on a download host or on one of the two web
// domains (bare or with "www."); other subdomains are refused.
bool isAllowedUpdateUrl(const QString &address, const UpdateHosts &hosts = productUpdateHosts());
// Whether version a is lower than b, number by number; a missing, empty or
// non-numeric part counts as 0, so "1.2" equals "1.2.0". A number of any
// length compares by its value: "99999999999" is newer than "2".
bool isVersionOlder(const QString &a, const QString &b);

} // namespace iw::app::settings
