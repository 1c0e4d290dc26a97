#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <vector>

// The EPUB 3 export: the compiled manuscript as a book of one XHTML file per
// chapter (a section of level 1 or less opens a chapter, deeper sections join
// the one before), a navigation document, a package document and the images
// the text shows. Bodies are rendered by the dialect's HTML converter, so
// footnotes, links and tables survive. Pure functions on the caller's
// thread; nothing fails.
namespace iw::app::publishing {

struct ManuscriptSection;

// One image file as the Markdown refers to it, with its bytes.
struct EpubImage
{
    QString path; // relative path of the file, as collectSectionImages names it
    QByteArray data; // empty: the file could not be read
};

// One chapter file of the book.
struct EpubChapter
{
    QString title; // shown in the navigation; never empty
    QString fileName; // inside "OEBPS/"
    QString id; // manifest id
    std::vector<std::reference_wrapper<const ManuscriptSection>> sections;
};

// The book's bytes. An empty title becomes "Untitled". Images with empty
// data, with a path that could leave the book's folder, or of a type other
// than PNG, JPEG, GIF and SVG are left out, and so is every image that is
// not packaged (addresses on the web included): its tag in the text becomes
// its alt text. Paths are stored once normalised ("\" to "/", no "." or
// empty parts, "#" and "?" made "_", a taken name numbered) and referred to
// percent-encoded, so spaces and non-ASCII names work.
QByteArray buildEpub(
    const std::vector<ManuscriptSection> &sections, const QString &title, const std::vector<EpubImage> &images);
// The distinct safe relative paths of the image files the sections' bodies
// and synopses show (escapes and percent escapes of the targets decoded), in
// order of first use; the callers read these files.
QStringList collectSectionImages(const std::vector<ManuscriptSection> &sections);
// Chapters with unique file names slugged from their titles; an empty title
// is shown as "Chapter %1".
std::vector<EpubChapter> planEpubChapters(const std::vector<ManuscriptSection> &sections);
// The XHTML body of a chapter: per section a heading, the synopsis as a
// quote and the rendered body, footnote ids kept apart per section.
QString epubChapterBody(const EpubChapter &chapter);
// A complete XHTML page.
QString xhtmlPage(const QString &title, const QString &body);
// Rewrites every "<img src=... alt=.../>" of the page: a source whose file
// is in packaged (keyed by the normalised file path; the source is read with
// its character references and percent escapes decoded) gets the packaged
// reference, any other image becomes its alt text.
QString filterEpubImages(const QString &page, const QHash<QString, QString> &packaged);
// Rewrites every link to the project ("inkwell://...", which no reading
// system can follow): a link to a document ("inkwell://object/<id>") goes to
// the chapter file holding that document when it is in chapterFiles (the
// document's id as text -> the chapter's file name); any other becomes its
// text alone.
QString linkEpubChapters(const QString &page, const QHash<QString, QString> &chapterFiles);
// By the path's ending: image/png, image/jpeg, image/gif, image/svg+xml,
// image/webp, else application/octet-stream.
QString epubImageMediaType(const QString &path);
// The image types every EPUB reading system must show.
bool isEpubCoreImageType(const QString &mediaType);
// The path with "\" made "/" and "." and empty parts dropped.
QString normalizeEpubPath(const QString &path);

} // namespace iw::app::publishing
