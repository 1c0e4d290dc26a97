/*
 * Checks the parts of the update check that need no network: building the feed addresses,
 * validating a downloaded feed, filtering links by host and ordering versions. The tests mostly
 * run tables of inputs against one set of made-up hosts, which is passed to the functions
 * explicitly. The feed tests start from goodFeed(), change it and hand the JSON to
 * parseUpdateFeed(), which gives either cleaned values or nothing. A bad installer address or
 * digest refuses the whole feed, whereas a notes link to a foreign host is dropped and the rest is
 * kept.
 */
#include "app/settings/updatecheck.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace iw::app::settings;

// Host names that can never resolve, standing in for the vendor's.
UpdateHosts testUpdateHosts()
{
    return { QStringLiteral("downloads.vendor.invalid"), QStringLiteral("downloads.former.invalid"),
        QStringLiteral("vendor.invalid"), QStringLiteral("former.invalid") };
}

// 64 hex digits in upper case, the form the parser hands back. The tests derive the lower-case,
// 63-digit and 65-digit variants from it.
const QString kDigest = QStringLiteral("0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF");

// Every value passes validation as it stands, so a test that changes one field knows that this
// field decides the outcome. A fresh object is returned on each call and can be edited freely.
QJsonObject goodFeed()
{
    return { { QStringLiteral("version"), QStringLiteral("1.4.2") },
        { QStringLiteral("installerUrl"), QStringLiteral("https://downloads.vendor.invalid/Inkwarden-1.4.2.exe") },
        { QStringLiteral("sha256"), kDigest },
        { QStringLiteral("notesUrl"), QStringLiteral("https://www.vendor.invalid/releases/1.4.2") } };
}

TEST(UpdateFeed, AddressesFollowTheConfiguredHosts)
{
    EXPECT_EQ(updateFeedUrl(testUpdateHosts()), QStringLiteral("https://downloads.vendor.invalid/latest.json"));
    EXPECT_EQ(legacyUpdateFeedUrl(testUpdateHosts()), QStringLiteral("https://downloads.former.invalid/latest.json"));
    EXPECT_EQ(updateDownloadHosts(testUpdateHosts()),
        (QStringList { QStringLiteral("downloads.vendor.invalid"), QStringLiteral("downloads.former.invalid") }));
    // The product's own feed is https on its first download host.
    EXPECT_EQ(updateFeedUrl(),
        QStringLiteral("https://") + productUpdateHosts().vendorDownloadHost + QStringLiteral("/latest.json"));
}

TEST(UpdateFeed, ValidationTable)
{
    struct Case
    {
        const char *name;
        // Edits a fresh good feed in place. A function rather than a key and a value, because a
        // row may also remove a key or change nothing.
        std::function<void(QJsonObject &)> change;
        bool accepted;
    };
    // Returns an edit that overwrites one field. The key is captured as a pointer, which holds
    // because the callers pass string literals that live as long as the program. The value is
    // captured by copy.
    const auto set = [](const char *key, const QJsonValue &value) {
        return [key, value](QJsonObject &feed) { feed.insert(QLatin1String(key), value); };
    };
    const Case cases[] = {
        { "a good feed", [](QJsonObject &) {}, true },
        { "four version numbers", set("version", QStringLiteral("1.2.3.4")), true },
        { "one version number", set("version", QStringLiteral("7")), true },
        { "five version numbers", set("version", QStringLiteral("1.2.3.4.5")), false },
        { "a pre-release suffix", set("version", QStringLiteral("1.2-beta")), false },
        { "a leading letter", set("version", QStringLiteral("v1.2")), false },
        { "an empty version", set("version", QString()), false },
        { "a version that is a number", set("version", 1.2), false },
        { "white space around the texts", set("version", QStringLiteral("  2.0\n")), true },
        { "a lower-case digest", set("sha256", kDigest.toLower()), true },
        { "63 digits", set("sha256", kDigest.left(63)), false },
        { "65 digits", set("sha256", QString(kDigest + u'0')), false },
        { "a digit beyond F", set("sha256", QString(kDigest.left(63) + u'G')), false },
        { "no digest", [](QJsonObject &feed) { feed.remove(QStringLiteral("sha256")); }, false },
        { "an installer on the former download host",
            set("installerUrl", QStringLiteral("https://downloads.former.invalid/setup.exe")), true },
        { "a host in capitals", set("installerUrl", QStringLiteral("https://DOWNLOADS.Vendor.invalid/setup.exe")),
            true },
        { "an installer on a web domain", set("installerUrl", QStringLiteral("https://www.vendor.invalid/setup.exe")),
            false },
        { "an http installer", set("installerUrl", QStringLiteral("http://downloads.vendor.invalid/setup.exe")),
            false },
        { "a look-alike host",
            set("installerUrl", QStringLiteral("https://downloads.vendor.invalid.example.com/setup.exe")), false },
        { "a host only named in the user part",
            set("installerUrl", QStringLiteral("https://downloads.vendor.invalid@evil.example/setup.exe")), false },
        { "no installer", set("installerUrl", QString()), false },
        { "notes on a foreign host are only blanked", set("notesUrl", QStringLiteral("https://evil.example/notes")),
            true },
    };
    for (const Case &c : cases) {
        // Rebuilt for each row, so that one row's edit cannot leak into the next.
        QJsonObject feed = goodFeed();
        c.change(feed);
        const std::optional<UpdateInfo> info = parseUpdateFeed(QJsonDocument(feed).toJson(), testUpdateHosts());
        EXPECT_EQ(info.has_value(), c.accepted) << c.name;
    }
}

// Acceptance also normalises: the padded version loses its spaces, the lower-case digest comes
// back equal to the upper-case kDigest, and a key the parser does not know is ignored rather than
// refused.
TEST(UpdateFeed, AcceptedFeedIsTrimmedWithItsDigestInUpperCase)
{
    QJsonObject feed = goodFeed();
    feed.insert(QStringLiteral("version"), QStringLiteral(" 1.4.2 "));
    feed.insert(QStringLiteral("sha256"), kDigest.toLower());
    feed.insert(QStringLiteral("extra"), 3);
    const std::optional<UpdateInfo> info = parseUpdateFeed(QJsonDocument(feed).toJson(), testUpdateHosts());
    ASSERT_TRUE(info);
    EXPECT_EQ(*info,
        (UpdateInfo { QStringLiteral("1.4.2"), QStringLiteral("https://downloads.vendor.invalid/Inkwarden-1.4.2.exe"),
            kDigest, QStringLiteral("https://www.vendor.invalid/releases/1.4.2") }));

    // Only www is accepted in front of a web domain, so news makes the notes link empty. The feed
    // itself must still be accepted, or there would be no value to take notesUrl from.
    feed.insert(QStringLiteral("notesUrl"), QStringLiteral("https://news.vendor.invalid/1.4.2"));
    EXPECT_EQ(parseUpdateFeed(QJsonDocument(feed).toJson(), testUpdateHosts())->notesUrl, QString());
}

TEST(UpdateFeed, RootsThatAreNotObjectsGiveNothing)
{
    // The last body is valid JSON, but a bare string. The parser needs an object at the root, not
    // merely text that parses.
    for (const QByteArray &body : { QByteArray("[]"), QByteArray("not json"), QByteArray(), QByteArray("\"1.2\"") })
        EXPECT_FALSE(parseUpdateFeed(body, testUpdateHosts())) << body.toStdString();
}

TEST(UpdateFeed, AllowListTable)
{
    struct Case
    {
        const char *address;
        bool allowed;
    };
    // Needs https and a host equal to a download host, a web domain or www plus a web domain, with
    // letter case ignored. The match is on the whole host: blog and a doubled www fail, and so
    // does an allowed name followed by more labels or placed in the query.
    const Case cases[] = {
        { "https://downloads.vendor.invalid/notes", true },
        { "https://downloads.former.invalid/notes", true },
        { "https://vendor.invalid/notes", true },
        { "https://www.vendor.invalid/notes", true },
        { "https://former.invalid/notes", true },
        { "https://www.former.invalid/notes", true },
        { "https://WWW.Vendor.INVALID/notes", true },
        { "https://blog.vendor.invalid/notes", false },
        { "https://www.www.vendor.invalid/notes", false },
        { "http://vendor.invalid/notes", false },
        { "ftp://vendor.invalid/notes", false },
        { "https://vendor.invalid.evil.example/notes", false },
        { "https://evil.example/?https://vendor.invalid", false },
        { "vendor.invalid/notes", false },
        { "https://", false },
        { "", false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(isAllowedUpdateUrl(QString::fromLatin1(c.address), testUpdateHosts()), c.allowed) << c.address;
    // An unset host name lets nothing through that has no host.
    EXPECT_FALSE(isAllowedUpdateUrl(QStringLiteral("https:///notes"), UpdateHosts()));
}

// Versions compare number by number from the left, not as text, so 0.2.0 is older than 0.10.0.
// Missing parts count as 0, which makes 1.2 and 1.2.0 equal, and equal versions are not older in
// either direction.
TEST(UpdateFeed, VersionOrderTable)
{
    struct Case
    {
        const char *a;
        const char *b;
        bool older;
    };
    // An empty or non-numeric part also counts as 0: 1..3 reads as 1.0.3, so it is not older than
    // 1.0.2 but is older than 1.0.4. Leading zeros do not matter, so 1.02 equals 1.2, and -1 sorts
    // below 0.
    const Case cases[] = {
        { "0.2.0", "0.10.0", true },
        { "0.10.0", "0.2.0", false },
        { "1.2", "1.2.0", false },
        { "1.2.0", "1.2", false },
        { "1.10", "1.9", false },
        { "1.9", "1.10", true },
        { "2.0.1", "2.0.1", false },
        { "1.2", "1.2.1", true },
        { "1.x", "1.0", false },
        { "1..3", "1.0.2", false },
        { "1..3", "1.0.4", true },
        { "", "0.0.1", true },
        // Numbers past the int (and 64-bit) range compare by value.
        { "0.2.0", "99999999999", true },
        { "99999999999", "0.2.0", false },
        { "1.0", "1.99999999999999999999999", true },
        { "1.99999999999", "1.100000000000", true },
        { "1.02", "1.2", false },
        { "1.-1", "1.0", true },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(isVersionOlder(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.older)
            << c.a << " against " << c.b;
    }
}

} // namespace
