// Documents written by LibreOffice: one office process converts the source
// to both Word and RTF for every test of this file, since each start of the
// office costs many seconds.

#include "app/import/docximport.h"
#include "app/import/rtftext.h"
#include "importtesting.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Run through `python3 -c`, so argv[1] is the folder and the names after it are files in that
// folder. The office gets a pipe named after this process and a profile inside the folder, which
// keeps it apart from an office already open. Connecting is tried 600 times with half a second
// between, about five minutes, and ends early if the office exits. sys.exit with a text prints it
// to stderr and returns 1, which the fixture turns into its failure message.
const char *const kOfficeConversionScript = R"(
import os, subprocess, sys, time, uno
from com.sun.star.beans import PropertyValue

def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p

folder = os.path.abspath(sys.argv[1])
pipe = 'iwimport%d' % os.getpid()
office = subprocess.Popen(['soffice', '--headless', '--invisible', '--norestore', '--nologo',
    '-env:UserInstallation=file://' + folder + '/profile', '--accept=pipe,name=%s;urp;' % pipe],
    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
local = uno.getComponentContext()
resolver = local.ServiceManager.createInstanceWithContext('com.sun.star.bridge.UnoUrlResolver', local)
context = None
for _ in range(600):
    try:
        context = resolver.resolve('uno:pipe,name=%s;urp;StarOffice.ComponentContext' % pipe)
        break
    except Exception:
        if office.poll() is not None:
            sys.exit('soffice ended early')
        time.sleep(0.5)
if context is None:
    office.kill()
    sys.exit('no connection to soffice')
desktop = context.ServiceManager.createInstanceWithContext('com.sun.star.frame.Desktop', context)
try:
    for name in sys.argv[2:]:
        source = os.path.join(folder, name)
        stem = os.path.splitext(source)[0]
        doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(source), '_blank', 0,
            (prop('Hidden', True), prop('FilterName', 'HTML (StarWriter)')))
        doc.storeToURL(uno.systemPathToFileUrl(stem + '.docx'), (prop('FilterName', 'MS Word 2007 XML'),))
        doc.storeToURL(uno.systemPathToFileUrl(stem + '.rtf'), (prop('FilterName', 'Rich Text Format'),))
        doc.close(True)
finally:
    try:
        desktop.terminate()
    except Exception:
        pass
    try:
        office.wait(60)
    except Exception:
        office.kill()
)";

// The static members carry the outcome of the single conversion to the tests. A null s_dir means a
// tool is missing and the tests skip; a set s_dir with s_converted false means the conversion
// failed and they fail.
class LibreOfficeDocuments : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The uno module is looked for in the same interpreter that runs the script below.
        // Returning here leaves s_dir null.
        if (!iw::test::findTool(u"soffice"_qs) || !iw::test::systemPythonHas(u"uno"_qs))
            return;
        s_dir = std::make_unique<QTemporaryDir>();
        iw::test::writeImportFile(s_dir->path(), u"book.html"_qs,
            "<html><body><h1>Chapter One</h1><p>It was a <b>dark</b> night, and “cold”.</p>"
            "<h2>The Inn</h2><p>Rain fell on the café’s roof.</p><p>Second paragraph here.</p>"
            "<h3>Upstairs</h3><p>Quiet — at last.</p><h1>Chapter Two</h1><p>Morning came.</p></body></html>");
        const iw::test::ToolRun run = iw::test::runTool(u"/usr/bin/python3"_qs,
            { u"-c"_qs, QString::fromUtf8(kOfficeConversionScript), s_dir->path(), u"book.html"_qs });
        s_converted = run.exitCode == 0;
        if (!s_converted)
            ADD_FAILURE() << "LibreOffice conversion failed: " << run.err.toStdString();
    }
    // Destroying the directory object deletes the converted files and the office profile now
    // instead of at program exit.
    static void TearDownTestSuite() { s_dir.reset(); }

    // A skip or a fatal failure here keeps the test body from running, so the bodies may use s_dir
    // and the pandoc path without checking them.
    void SetUp() override
    {
        if (!s_dir)
            GTEST_SKIP() << "LibreOffice (soffice with Python UNO) is not installed";
        if (!iw::test::findTool(u"pandoc"_qs))
            GTEST_SKIP() << "pandoc is not installed";
        ASSERT_TRUE(s_converted);
    }

    // The script keeps the stem of the source, so book.html yields book.docx and book.rtf.
    static QString converted(const QString &name) { return s_dir->filePath(name); }
    static QString pandocPlain(const QString &format, const QString &path)
    {
        return iw::test::runToolText(
            *iw::test::findTool(u"pandoc"_qs), { u"-f"_qs, format, u"-t"_qs, u"plain"_qs, path });
    }

    static inline std::unique_ptr<QTemporaryDir> s_dir;
    static inline bool s_converted = false;
};

} // namespace

TEST_F(LibreOfficeDocuments, WordImportFollowsItsHeadings)
{
    const QString docx = converted(u"book.docx"_qs);
    const auto manuscript = iw::app::import::importDocx(docx);
    iw::test::expectWellFormed(manuscript);
    std::vector<std::tuple<QString, QString, int>> tree;
    for (const iw::test::ImportRow &row : iw::test::importRows(manuscript))
        tree.emplace_back(row.title, row.parent, row.sortOrder);
    // The heading level decides the parent: the second-level `The Inn` goes under `Chapter One`,
    // the third-level `Upstairs` under `The Inn`. Positions count among siblings, so only `Chapter
    // Two` has 1.
    EXPECT_EQ(tree,
        (std::vector<std::tuple<QString, QString, int>> { { u"book"_qs, {}, 0 }, { u"Chapter One"_qs, u"book"_qs, 0 },
            { u"The Inn"_qs, u"Chapter One"_qs, 0 }, { u"Upstairs"_qs, u"The Inn"_qs, 0 },
            { u"Chapter Two"_qs, u"book"_qs, 1 } }));
    // The root's title `book` is no text of the document, and importedText leaves it out by
    // default; otherwise the import would have one word more than pandoc.
    EXPECT_EQ(iw::test::readerWords(iw::test::importedText(manuscript)),
        iw::test::readerWords(pandocPlain(u"docx"_qs, docx)));
}

TEST_F(LibreOfficeDocuments, RtfReadsAsPandocReadsIt)
{
    const QString rtf = converted(u"book.rtf"_qs);
    const QString text = iw::app::import::rtfToPlainText(QString::fromUtf8(iw::test::readImportFixture(rtf)));
    // An accented letter read wrongly would change or split a word such as `café`, so this also
    // checks the character decoding.
    EXPECT_EQ(iw::test::readerWords(text), iw::test::readerWords(pandocPlain(u"rtf"_qs, rtf)));
}
