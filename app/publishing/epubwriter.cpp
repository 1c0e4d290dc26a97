/*
 * Turns compiled manuscript sections and image files into the bytes of an EPUB 3 book. Sections
 * are first grouped into chapters, one XHTML page each; then the images are chosen and named,
 * which completes the manifest; then the pages are written and their image and link targets
 * rewritten to the packaged names. Two maps built along the way drive that rewriting: image path
 * to reference, and section id to chapter file. Images and links that resolve to nothing shrink to
 * their text, so a page does not point outside the package through them.
 */
#include "app/publishing/epubwriter.h"

#include "app/markup/markdownhtml.h"
#include "app/markup/markdowninline.h"
#include "app/persistence/zipwriter.h"
#include "app/publishing/exporthelpers.h"
#include "app/publishing/manuscriptcompile.h"
#include "core/content/objectlink.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QUrl>

#include <algorithm>

namespace iw::app::publishing {

namespace {

const QString kEpubXhtmlNamespace = QStringLiteral("http://www.w3.org/1999/xhtml");

QString epubBookTitle(const QString &title)
{
    return title.isEmpty() ? QCoreApplication::translate("EpubWriter", "Untitled") : title;
}

// The reference to a packaged file from a page or the manifest: the path
// percent-encoded (a "#" would start a fragment, a space is no URL
// character), its "/" kept.
QString epubHref(const QString &normalizedPath)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(normalizedPath, QByteArrayLiteral("/")));
}

// The full-path here has to match the entry name buildEpub gives the package document. That
// document sits in "OEBPS/", and the references inside it are relative to that folder, so entry
// names carry the "OEBPS/" prefix while hrefs leave it out.
QString epubContainerXml()
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
                          "<rootfiles>\n"
                          "<rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>\n"
                          "</rootfiles>\n"
                          "</container>\n");
}

// manifest and spine are inserted as they are and must be finished XML lines; only the identifier
// and title are escaped here. The four values go in with one arg call, so a title containing "%3"
// stays plain text instead of being taken for a placeholder.
QString epubPackageXml(const QString &identifier, const QString &title, const QString &manifest, const QString &spine)
{
    return QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"pub-id\">\n"
        "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
        "<dc:identifier id=\"pub-id\">%1</dc:identifier>\n"
        "<dc:title>%2</dc:title>\n"
        "<dc:language>en</dc:language>\n"
        "<meta property=\"dcterms:modified\">2026-01-01T00:00:00Z</meta>\n"
        "</metadata>\n"
        "<manifest>\n"
        "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>\n"
        "%3</manifest>\n"
        "<spine>\n"
        "%4</spine>\n"
        "</package>\n")
        .arg(xmlEscape(identifier), xmlEscape(title), manifest, spine);
}

// items is ready-made "<li>" markup and is not escaped. The title fills both places marked %1, the
// page title and the heading.
QString epubNavigationXml(const QString &title, const QString &items)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\" "
                          "xml:lang=\"en\" lang=\"en\">\n"
                          "<head>\n"
                          "<meta charset=\"utf-8\"/>\n"
                          "<title>%1</title>\n"
                          "</head>\n"
                          "<body>\n"
                          "<nav epub:type=\"toc\" id=\"toc\">\n"
                          "<h1>%1</h1>\n"
                          "<ol>\n"
                          "%2</ol>\n"
                          "</nav>\n"
                          "</body>\n"
                          "</html>\n")
        .arg(xmlEscape(title), items);
}

// A name the package can be read back by: validators and some reading
// systems split a reference at "#" or "?" even when it is percent-encoded,
// so those two become "_" in the stored name.
QString epubEntryName(const QString &normalizedPath)
{
    QString name = normalizedPath;
    name.replace(u'#', u'_');
    name.replace(u'?', u'_');
    return name;
}

// name, or name with "-2", "-3", ... before its extension when taken.
QString uniqueEpubEntryName(const QString &name, const QSet<QString> &taken)
{
    // The caller adds the returned name to taken; this function only looks it up.
    if (!taken.contains(name))
        return name;
    // A dot counts as the start of an extension only inside the last path part and not as its
    // first character. "pics/a.png" gives "pics/a-2.png", while "a.b/c" has its last dot before
    // the slash and gives "a.b/c-2".
    const qsizetype slash = name.lastIndexOf(u'/');
    qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= slash + 1)
        dot = name.size();
    // Ends because taken is finite, so some number is always free.
    for (int suffix = 2;; ++suffix) {
        const QString candidate = name.left(dot) + u'-' + QString::number(suffix) + name.mid(dot);
        if (!taken.contains(candidate))
            return candidate;
    }
}

// Matches only tags with src first, alt second and nothing else, so a change in how the HTML
// writer prints images must be followed here. Any other form passes through filterEpubImages
// untouched.
const QRegularExpression &epubImageTagPattern()
{
    static const QRegularExpression pattern(QStringLiteral("<img src=\"([^\"]*)\" alt=\"([^\"]*)\"/>"));
    return pattern;
}

} // namespace

QByteArray buildEpub(
    const std::vector<ManuscriptSection> &sections, const QString &title, const std::vector<EpubImage> &images)
{
    const QString bookTitle = epubBookTitle(title);
    const QString identifier = u"urn:inkwarden:" + slugify(bookTitle, QStringLiteral("untitled"));
    const std::vector<EpubChapter> chapters = planEpubChapters(sections);

    QString manifest;
    QString spine;
    QString navItems;
    for (const EpubChapter &chapter : chapters) {
        manifest += QStringLiteral("<item id=\"%1\" href=\"%2\" media-type=\"application/xhtml+xml\"/>\n")
                        .arg(chapter.id, chapter.fileName);
        spine += QStringLiteral("<itemref idref=\"%1\"/>\n").arg(chapter.id);
        navItems += QStringLiteral("<li><a href=\"%1\">%2</a></li>\n").arg(chapter.fileName, xmlEscape(chapter.title));
    }
    if (chapters.empty()) {
        manifest += QLatin1String(
            "<item id=\"placeholder\" href=\"placeholder.xhtml\" media-type=\"application/xhtml+xml\"/>\n");
        spine += QLatin1String("<itemref idref=\"placeholder\"/>\n");
        navItems += QStringLiteral("<li><a href=\"placeholder.xhtml\">%1</a></li>\n").arg(xmlEscape(bookTitle));
    }

    // Normalised path of the image file -> reference to the packaged file.
    QHash<QString, QString> packaged;
    QHash<QString, QString> storedFor; // normalised source path -> entry name inside "OEBPS/"
    QSet<QString> taken;
    std::vector<persistence::ZipFileEntry> imageEntries;
    int imageNumber = 0;
    // This loop has to finish before the package document and the pages are built: it appends to
    // the manifest and fills the map the pages are filtered with. An image skipped here shows up
    // in the pages as its alternative text.
    for (const EpubImage &image : images) {
        if (image.data.isEmpty() || !isSafeRelativePath(image.path))
            continue;
        const QString mediaType = epubImageMediaType(image.path);
        if (!isEpubCoreImageType(mediaType))
            continue;
        const QString normalized = normalizeEpubPath(image.path);
        if (normalized.isEmpty())
            continue;
        QString stored = storedFor.value(normalized);
        const bool known = !stored.isEmpty(); // "a.png" and "./a.png" are one file
        if (!known) {
            // Two different sources can end up with one name once "#" and "?" are replaced:
            // "a#b.png" is stored as "a_b.png", and "a?b.png" after it as "a_b-2.png".
            stored = uniqueEpubEntryName(epubEntryName(normalized), taken);
            taken.insert(stored);
            storedFor.insert(normalized, stored);
        }
        packaged.insert(normalized, epubHref(stored));
        // A repeated path adds no second manifest item or archive entry, so the data of its first
        // appearance is kept.
        if (known)
            continue;
        // Counts only the images that are packaged, so the ids run "img1", "img2" without gaps and
        // cannot clash with the "ch" ids of chapters.
        ++imageNumber;
        manifest += QStringLiteral("<item id=\"img%1\" href=\"%2\" media-type=\"%3\"/>\n")
                        .arg(QString::number(imageNumber), xmlEscape(epubHref(stored)), mediaType);
        imageEntries.push_back({ u"OEBPS/" + stored, image.data });
    }

    std::vector<persistence::ZipFileEntry> entries;
    // The 5 covers the four fixed entries below and the possible placeholder page.
    entries.reserve(chapters.size() + imageEntries.size() + 5);
    // The EPUB container format requires this entry to be the first in the archive, so nothing may
    // be pushed before it.
    entries.push_back({ QStringLiteral("mimetype"), QByteArrayLiteral("application/epub+zip") });
    entries.push_back({ QStringLiteral("META-INF/container.xml"), epubContainerXml().toUtf8() });
    entries.push_back(
        { QStringLiteral("OEBPS/content.opf"), epubPackageXml(identifier, bookTitle, manifest, spine).toUtf8() });
    entries.push_back({ QStringLiteral("OEBPS/nav.xhtml"), epubNavigationXml(bookTitle, navItems).toUtf8() });
    // Where each compiled document lands, for the links between them.
    QHash<QString, QString> chapterFiles;
    // Every section of a chapter maps to the chapter's file, so a link to a subsection opens the
    // page that holds it, at its top. All chapters are entered before the first page is written
    // because links can point forward.
    for (const EpubChapter &chapter : chapters) {
        for (const ManuscriptSection &section : chapter.sections) {
            if (!section.id.isNull())
                chapterFiles.insert(section.id.toString(), chapter.fileName);
        }
    }
    for (const EpubChapter &chapter : chapters) {
        const QString page = linkEpubChapters(
            filterEpubImages(xhtmlPage(chapter.title, epubChapterBody(chapter)), packaged), chapterFiles);
        entries.push_back({ u"OEBPS/" + chapter.fileName, page.toUtf8() });
    }
    for (persistence::ZipFileEntry &entry : imageEntries)
        entries.push_back(std::move(entry));
    if (chapters.empty()) {
        const QString body
            = QStringLiteral("<h1>%1</h1>\n<p>%2</p>\n")
                  .arg(xmlEscape(bookTitle),
                      xmlEscape(QCoreApplication::translate("EpubWriter", "This publication has no content.")));
        entries.push_back({ QStringLiteral("OEBPS/placeholder.xhtml"), xhtmlPage(bookTitle, body).toUtf8() });
    }
    return persistence::writeZip(entries);
}

// Lists the distinct image targets in order of first appearance, a section's body before its
// synopsis. Targets are compared as written, so "a.png" and "./a.png" are both listed; buildEpub
// folds them into one file.
QStringList collectSectionImages(const std::vector<ManuscriptSection> &sections)
{
    QStringList paths;
    QSet<QString> seen;
    auto take = [&](const QString &markdown) {
        for (const QString &target : markup::markdownImageUrls(markdown)) {
            if (!isSafeRelativePath(target) || seen.contains(target))
                continue;
            seen.insert(target);
            paths.append(target);
        }
    };
    for (const ManuscriptSection &section : sections) {
        take(section.markdown);
        take(section.synopsis);
    }
    return paths;
}

// A section of level 1 or less opens a chapter and deeper ones join the chapter before them, so
// levels 1, 2, 2, 1 give two chapters of three and one sections. The very first section opens a
// chapter whatever its level. The chapters hold references into sections, which must outlive them
// and not be resized meanwhile.
std::vector<EpubChapter> planEpubChapters(const std::vector<ManuscriptSection> &sections)
{
    std::vector<EpubChapter> chapters;
    // Names the package uses itself are taken from the start: a chapter whose base is "nav"
    // becomes "nav-2.xhtml".
    QSet<QString> used { QStringLiteral("nav.xhtml"), QStringLiteral("placeholder.xhtml") };
    for (const ManuscriptSection &section : sections) {
        if (section.level > 1 && !chapters.empty()) {
            chapters.back().sections.push_back(std::cref(section));
            continue;
        }
        const QString number = QString::number(chapters.size() + 1);
        const QString base = slugify(section.title, u"chapter-" + number);
        QString fileName = base + u".xhtml";
        for (int suffix = 2; used.contains(fileName); ++suffix)
            fileName = base + u'-' + QString::number(suffix) + u".xhtml";
        used.insert(fileName);
        // An empty title element and an empty navigation link are errors in
        // a book; the chapter's number stands in.
        const QString shownTitle = section.title.trimmed().isEmpty()
            ? QCoreApplication::translate("EpubWriter", "Chapter %1").arg(number)
            : section.title;
        chapters.push_back({ shownTitle, fileName, u"ch" + number, { std::cref(section) } });
    }
    return chapters;
}

QString epubChapterBody(const EpubChapter &chapter)
{
    QString body;
    // Sections are converted separately but share one page, so their footnote ids could collide.
    // The position keeps the prefixes apart: the third section uses "s2syn-" for its synopsis and
    // "s2-" for its body.
    int position = 0;
    for (const ManuscriptSection &section : chapter.sections) {
        // HTML has headings h1 to h6 only, so level 0 becomes h1 and level 8 becomes h6.
        const QString level = QString::number(std::clamp(section.level, 1, 6));
        body += u"<h" + level + u'>' + xmlEscape(section.title) + u"</h" + level + u">\n";
        const QString synopsis = section.synopsis.trimmed();
        if (!synopsis.isEmpty()) {
            body += u"<blockquote>"
                + prefixFootnoteIds(markup::markdownToHtml(synopsis), u's' + QString::number(position) + u"syn-")
                + u"</blockquote>\n";
        }
        body += prefixFootnoteIds(markup::markdownToHtml(section.markdown), u's' + QString::number(position) + u'-');
        ++position;
    }
    // The pages are XML, where an unclosed "<hr>" would make the whole page unreadable.
    body.replace(QLatin1String("<hr>"), QLatin1String("<hr/>"));
    return body;
}

// body must be finished markup and is inserted unescaped, in the same arg call as the title, so a
// "%1" in the text is left alone.
QString xhtmlPage(const QString &title, const QString &body)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<html xmlns=\"%1\" xml:lang=\"en\" lang=\"en\">\n"
                          "<head>\n"
                          "<meta charset=\"utf-8\"/>\n"
                          "<title>%2</title>\n"
                          "</head>\n"
                          "<body>\n"
                          "%3</body>\n"
                          "</html>\n")
        .arg(kEpubXhtmlNamespace, xmlEscape(title), body);
}

// Rebuilds the page from left to right: text between matches is copied verbatim, and each image
// tag is either pointed at its packaged file or replaced by its alternative text. That text comes
// from the page already escaped and must not be escaped again, unlike the reference from the map.
QString filterEpubImages(const QString &page, const QHash<QString, QString> &packaged)
{
    QString out;
    out.reserve(page.size());
    qsizetype copied = 0;
    QRegularExpressionMatchIterator it = epubImageTagPattern().globalMatch(page);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        out += QStringView(page).mid(copied, match.capturedStart(0) - copied);
        // The page names the file as the HTML writer encodes it: "&amp;" for
        // "&", "%20" for a space.
        const auto found = packaged.constFind(normalizeEpubPath(decodeHtmlSource(match.captured(1))));
        if (found != packaged.constEnd())
            out += u"<img src=\"" + xmlEscape(found.value()) + u"\" alt=\"" + match.captured(2) + u"\"/>";
        else
            out += match.captured(2);
        copied = match.capturedEnd(0);
    }
    out += QStringView(page).mid(copied);
    return out;
}

QString linkEpubChapters(const QString &page, const QHash<QString, QString> &chapterFiles)
{
    // The lazy group ends at the first "</a>", so two links in one paragraph stay separate, and
    // the option lets a link's text run over line breaks.
    static const QRegularExpression link(
        QStringLiteral("<a href=\"(inkwell://[^\"]*)\">(.*?)</a>"), QRegularExpression::DotMatchesEverythingOption);
    if (!page.contains(u"inkwell://"))
        return page;
    QString out;
    out.reserve(page.size());
    qsizetype copied = 0;
    QRegularExpressionMatchIterator it = link.globalMatch(page);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        out += QStringView(page).mid(copied, match.capturedStart(0) - copied);
        const core::foundation::ContentId id = core::content::parseObjectLink(match.captured(1));
        // An address that gives no id and an id outside this book are treated alike: the link goes
        // and its content stays, inner markup included.
        const auto file = id.isNull() ? chapterFiles.constEnd() : chapterFiles.constFind(id.toString());
        if (file != chapterFiles.constEnd())
            out += u"<a href=\"" + xmlEscape(file.value()) + u"\">" + match.captured(2) + u"</a>";
        else
            out += match.captured(2);
        copied = match.capturedEnd(0);
    }
    out += QStringView(page).mid(copied);
    return out;
}

// Judges by the ending of the path alone, ignoring case; the image data is not looked at.
QString epubImageMediaType(const QString &path)
{
    const QString lower = path.toLower();
    if (lower.endsWith(u".png"))
        return QStringLiteral("image/png");
    if (lower.endsWith(u".jpg") || lower.endsWith(u".jpeg"))
        return QStringLiteral("image/jpeg");
    if (lower.endsWith(u".gif"))
        return QStringLiteral("image/gif");
    if (lower.endsWith(u".svg"))
        return QStringLiteral("image/svg+xml");
    if (lower.endsWith(u".webp"))
        return QStringLiteral("image/webp");
    return QStringLiteral("application/octet-stream");
}

// WebP has a media type above but is not accepted here, so buildEpub leaves such images out.
bool isEpubCoreImageType(const QString &mediaType)
{
    return mediaType == u"image/png" || mediaType == u"image/jpeg" || mediaType == u"image/gif"
        || mediaType == u"image/svg+xml";
}

// Gives the key under which an image is stored and looked up, so both sides must go through it.
// Backslashes become slashes, and empty and "." parts drop out: ".\pics//a.png" becomes
// "pics/a.png". A ".." part is kept, and a path of only dots and slashes such as "./" gives an
// empty string, which buildEpub skips.
QString normalizeEpubPath(const QString &path)
{
    QString unified = path;
    unified.replace(u'\\', u'/');
    QStringList parts = unified.split(u'/', Qt::SkipEmptyParts);
    parts.removeAll(QStringLiteral("."));
    return parts.join(u'/');
}

} // namespace iw::app::publishing
