#pragma once

// Shared helpers of the importer tests: files written into a temporary
// folder, the imported tree as comparable rows, reader-visible words, and
// outside tools (pandoc, LibreOffice, Python) run as processes.

#include "app/import/importedmanuscript.h"
#include "app/markup/markdowninline.h"
#include "persistence/ziptools.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace iw::test {

// Writes `bytes` at `relativePath` below `root`, making the folders on the way.
inline QString writeImportFile(const QString &root, const QString &relativePath, const QByteArray &bytes)
{
    const QString path = QDir(root).filePath(relativePath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

inline QByteArray readImportFixture(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One imported document as the tests compare it: the parent is named by
// its title ("" for the root).
struct ImportRow
{
    QString title;
    QString parent;
    int sortOrder = 0;
    QString body;

    friend bool operator==(const ImportRow &, const ImportRow &) = default;
    friend void PrintTo(const ImportRow &row, std::ostream *os)
    {
        *os << "{" << row.title.toStdString() << " <- " << row.parent.toStdString() << " #" << row.sortOrder << " \""
            << row.body.toStdString() << "\"}";
    }
};

inline std::vector<ImportRow> importRows(const app::import::ImportedManuscript &manuscript)
{
    std::vector<ImportRow> rows;
    for (const auto &document : manuscript.documents) {
        QString parent;
        for (const auto &other : manuscript.documents) {
            if (other->id() == document->parentId())
                parent = other->title();
        }
        rows.push_back({ document->title(), parent, document->sortOrder(), document->body() });
    }
    return rows;
}

// Checks the record's own promises: root first without parent, parents
// earlier in the list, unique ids, one kind for all.
inline void expectWellFormed(const app::import::ImportedManuscript &manuscript)
{
    if (manuscript.documents.empty())
        return;
    EXPECT_TRUE(manuscript.documents.front()->parentId().isNull());
    EXPECT_EQ(manuscript.documents.front()->sortOrder(), 0);
    QSet<QString> seen;
    const auto kind = manuscript.documents.front()->kind();
    for (const auto &document : manuscript.documents) {
        EXPECT_FALSE(document->id().isNull());
        EXPECT_EQ(document->kind(), kind) << document->title().toStdString();
        if (document != manuscript.documents.front()) {
            EXPECT_TRUE(seen.contains(document->parentId().toString())) << document->title().toStdString();
        }
        seen.insert(document->id().toString());
    }
    EXPECT_EQ(seen.size(), qsizetype(manuscript.documents.size()));
}

// The words a reader sees, in order: link targets and backslash escapes
// dropped, letters and digits only.
inline QStringList readerWords(const QString &text)
{
    static const QRegularExpression word(QStringLiteral(R"([\p{L}\p{N}]+)"));
    QString visible = app::markup::stripMarkdownLinks(text);
    visible.remove(u'\\');
    QStringList words;
    QRegularExpressionMatchIterator it = word.globalMatch(visible);
    while (it.hasNext())
        words.append(it.next().captured());
    return words;
}

// Every title and body of the tree in list order, as one text.
inline QString importedText(const app::import::ImportedManuscript &manuscript, bool withRootTitle = false)
{
    QStringList parts;
    for (const auto &document : manuscript.documents) {
        if (document != manuscript.documents.front() || withRootTitle)
            parts.append(document->title());
        parts.append(document->body());
    }
    return parts.join(u'\n');
}

inline QString runToolText(const QString &program, const QStringList &arguments, const QString &workingDirectory = {})
{
    const ToolRun run = runTool(program, arguments, workingDirectory);
    EXPECT_EQ(run.exitCode, 0) << program.toStdString() << ": " << run.err.toStdString();
    return QString::fromUtf8(run.out);
}

// Debian's Python modules load only in the system interpreter.
inline bool systemPythonHas(const QString &module)
{
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/python3")))
        return false;
    return runTool(QStringLiteral("/usr/bin/python3"), { QStringLiteral("-c"), QStringLiteral("import ") + module })
               .exitCode
        == 0;
}

} // namespace iw::test
