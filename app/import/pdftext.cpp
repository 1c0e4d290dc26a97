#include "app/import/pdftext.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>
#include <QtPdf/QPdfDocument>
#include <QtPdf/QPdfSelection>

namespace iw::app::import {

QString extractPdfText(const QString &path, QString *errorMessage)
{
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None) {
        if (errorMessage)
            *errorMessage = QCoreApplication::translate("PdfText", "The PDF could not be opened: %1").arg(path);
        return {};
    }
    QStringList pages;
    for (int page = 0; page < document.pageCount(); ++page) {
        const QString text = document.getAllText(page).text().trimmed();
        if (!text.isEmpty())
            pages.append(text);
    }
    return pages.join(QStringLiteral("\n\n"));
}

} // namespace iw::app::import
