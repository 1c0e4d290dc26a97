#pragma once

#include "app/conversion/conversionproposal.h"
#include "app/import/pdftext.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

#include <vector>

// The first step of a folder conversion: every file of the folder, and what
// kind of material each one is, judged from its name and first bytes alone.
// Deterministic and local (no model is asked); reads files, never a project,
// and keeps no state, so any thread may call it.
namespace iw::app::conversion {

// The run routes files by these numbers.
enum class SourceFileKind {
    Prose = 0,
    Screenplay = 1,
    Image = 2,
    MapImage = 3,
    Spreadsheet = 4,
    Pdf = 5,
    Lexicon = 6,
    StatBlocks = 7,
    RollTables = 8,
    Tasks = 9,
    References = 10,
    Timeline = 11,
    Other = 12,
};

struct SourceFile
{
    // Relative to the scanned folder, with "/".
    QString relativePath;
    SourceFileKind kind = SourceFileKind::Other;
    qint64 sizeBytes = 0;

    friend bool operator==(const SourceFile &, const SourceFile &) = default;
};

struct SourceFolderScan
{
    // Absolute; empty when the folder does not exist.
    QString rootPath;
    // By relative path, UTF-16 code units, case-sensitive.
    std::vector<SourceFile> files;
    // Links inside the folder whose files lie outside it: left out, so that a
    // folder received from someone else cannot make the conversion read other
    // files of the writer. Relative paths, sorted like the files.
    QStringList outsideLinks;
};

// How many bytes of each file the classification reads.
inline constexpr qint64 sourceHeadBytes = 4096;

// Every regular file below the folder, at any depth: hidden entries (a path
// part that begins with ".") are skipped, links to folders are not followed,
// links to files are followed only when the file lies inside the folder.
SourceFolderScan scanSourceFolder(const QString &folderPath);

// The kind by the lower-cased relative path (suffix, then keyword groups
// tested as plain substrings, folders included) and, for an unremarkable text
// file, by checklist lines in its head.
SourceFileKind classifySourceFile(const QString &relativePath, const QByteArray &head);

// At least `minimum` lines that, trimmed, begin with "- [ ]", "- [x]",
// "* [ ]", "todo" or "[ ]" (callers pass lower-case text).
bool hasChecklistLines(const QString &text, int minimum);

// A PDF's page count, -1 when it cannot be loaded: the PDF importer's own,
// which parses the file in a bounded helper process.
using import::pdfPageCount;

// The words of a reference book's title: "rules", "rulebook", "handbook",
// "manual", "reference", "guide", "compendium", "sourcebook", "srd",
// "bestiary", "almanac", "atlas".
QStringList referenceBookWords();

// Whether to convert a PDF's text or keep it as a reference; the
// recommendation is to keep books of 50 pages or more and files whose name
// holds a reference-book word, else to convert.
ConversionQuestion pdfQuestion(const QString &relativePath, int pageCount);
// True for the choice index 1 only.
bool isKeepAsReference(int answerIndex);

// The source record of a file kept as a reference: its trimmed complete base
// name (or whole file name) as the title, nothing else.
ProposedSource sourceForFile(const QString &path);

} // namespace iw::app::conversion
