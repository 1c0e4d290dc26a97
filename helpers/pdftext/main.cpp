// inkwarden-pdftext <file.pdf>
// inkwarden-pdftext --page-count <file.pdf>
//
// Writes the text layer of the PDF to standard output as UTF-8: each page's
// text, trimmed, the non-empty pages joined by a blank line; or, with
// --page-count, only the number of pages in decimal digits. Exit status 0
// when the file was read (a PDF without a text layer gives no output), 2 when
// Qt PDF cannot load it, 1 for wrong arguments.
//
// The programs start it as a child process (iw::app::import::extractPdfText)
// because a damaged or hostile PDF can end the process that parses it; here
// that ends only this program, which the caller reports as a failure.

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <QtPdf/QPdfDocument>
#include <QtPdf/QPdfSelection>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const bool pageCountOnly = arguments.size() == 3 && arguments.at(1) == QStringLiteral("--page-count");
    if (arguments.size() != 2 && !pageCountOnly)
        return 1;
    QPdfDocument document;
    if (document.load(arguments.last()) != QPdfDocument::Error::None)
        return 2;
    QByteArray bytes;
    if (pageCountOnly) {
        bytes = QByteArray::number(document.pageCount());
    } else {
        QStringList pages;
        for (int page = 0; page < document.pageCount(); ++page) {
            const QString text = document.getAllText(page).text().trimmed();
            if (!text.isEmpty())
                pages.append(text);
        }
        bytes = pages.join(QStringLiteral("\n\n")).toUtf8();
    }
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        return 3;
    if (out.write(bytes) != bytes.size() || !out.flush())
        return 3;
    return 0;
}
