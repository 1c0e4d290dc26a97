#pragma once

#include <QtWidgets/QWidget>

#include <cstdint>

class QLabel;
class QPdfDocument;
class QPdfView;
class QToolButton;

namespace iw::desktop::media {

// The "PDF" dock: a reader for one PDF file at a time, with page steps, zoom
// and a dialog that turns text of the current page into a quote. It does not
// touch the project; a captured quote leaves as captureQuote. Pages are
// rendered on demand as they scroll into view, so a long file opens at once.
// GUI thread only.
class PdfViewerPanel : public QWidget
{
    Q_OBJECT

public:
    explicit PdfViewerPanel(QWidget *parent = nullptr);
    ~PdfViewerPanel() override;

    // Shows the file under the title (the path when the title is empty); a
    // file that cannot be read is named in the title row instead.
    void openFile(const QString &path, const QString &title);

    void goToPreviousPage();
    void goToNextPage();
    void zoomIn();
    void zoomOut();
    void fitWidth();
    void captureCurrentPage();
    // The 0-based page the navigator shows.
    int currentPage() const;

    // The document and its view are made on first use: by the first file
    // opened, or by asking for them here.
    QPdfDocument *document();
    QPdfView *pdfView();
    bool hasDocument() const { return m_document != nullptr; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *pageLabel() const { return m_pageLabel; }

Q_SIGNALS:
    // `page` counts from 0.
    void captureQuote(const QString &text, int page);

private:
    void ensureView();
    void updatePageLabel();
    void jumpTo(int page);
    QToolButton *makeToolButton(std::uint32_t icon, const QString &toolTip, QWidget *parent);

    QPdfDocument *m_document = nullptr;
    QPdfView *m_pdfView = nullptr;
    QWidget *m_pageArea = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_pageLabel = nullptr;
};

} // namespace iw::desktop::media
