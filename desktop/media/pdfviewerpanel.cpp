/*
 * Shows a PDF under a row of tool buttons and hands quotes from it on as a signal. Opening a file
 * makes the document and view through ensureView, loads the file and jumps to its first page. From
 * then on the view's navigator is the source of the current page, and its page changes drive the
 * page label. The page, zoom and capture actions can be triggered before the view exists and then
 * do nothing. Pages count from 0 in the code and from 1 in visible text.
 */
#include "desktop/media/pdfviewerpanel.h"

#include "desktop/theme/themedicons.h"

#include <QtPdf/QPdfDocument>
#include <QtPdf/QPdfPageNavigator>
#include <QtPdfWidgets/QPdfView>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <algorithm>

namespace iw::desktop::media {

PdfViewerPanel::PdfViewerPanel(QWidget *parent) : QWidget(parent)
{
    m_titleLabel = new QLabel(tr("No PDF open"));
    m_pageLabel = new QLabel;

    auto *toolRow = new QHBoxLayout;
    toolRow->addWidget(m_titleLabel);
    toolRow->addStretch();
    QToolButton *previous = makeToolButton(theme::PreviousPage, tr("Previous page"), this);
    connect(previous, &QToolButton::clicked, this, &PdfViewerPanel::goToPreviousPage);
    toolRow->addWidget(previous);
    toolRow->addWidget(m_pageLabel);
    QToolButton *next = makeToolButton(theme::NextPage, tr("Next page"), this);
    connect(next, &QToolButton::clicked, this, &PdfViewerPanel::goToNextPage);
    toolRow->addWidget(next);
    toolRow->addSpacing(12);
    QToolButton *out = makeToolButton(theme::ZoomOut, tr("Zoom out"), this);
    connect(out, &QToolButton::clicked, this, &PdfViewerPanel::zoomOut);
    toolRow->addWidget(out);
    QToolButton *in = makeToolButton(theme::ZoomIn, tr("Zoom in"), this);
    connect(in, &QToolButton::clicked, this, &PdfViewerPanel::zoomIn);
    toolRow->addWidget(in);
    QToolButton *fit = makeToolButton(theme::FitWidth, tr("Fit width"), this);
    connect(fit, &QToolButton::clicked, this, &PdfViewerPanel::fitWidth);
    toolRow->addWidget(fit);
    toolRow->addSpacing(12);
    QToolButton *capture = makeToolButton(theme::BlockQuote, tr("Capture a quote from this page as a note"), this);
    connect(capture, &QToolButton::clicked, this, &PdfViewerPanel::captureCurrentPage);
    toolRow->addWidget(capture);

    // The document and its view come with the first file: the PDF engine and
    // a view with its navigator cost memory a writer who never reads a PDF
    // here should not pay.
    m_pageArea = new QWidget;
    auto *pageLayout = new QVBoxLayout(m_pageArea);
    pageLayout->setContentsMargins(0, 0, 0, 0);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(toolRow);
    layout->addWidget(m_pageArea, 1);
    // With no document yet, this leaves the page label blank.
    updatePageLabel();
}

PdfViewerPanel::~PdfViewerPanel()
{
    // The view and its navigator outlive this destructor's body; their last
    // page change must not reach a half-destroyed panel.
    if (m_pdfView)
        m_pdfView->pageNavigator()->disconnect(this);
}

// Makes the document and its view as a pair: both pointers are null or both are set, and other
// methods rely on this when they test just one of them. Later calls change nothing.
void PdfViewerPanel::ensureView()
{
    if (m_pdfView)
        return;
    m_document = new QPdfDocument(this);
    m_pdfView = new QPdfView;
    m_pdfView->setDocument(m_document);
    m_pdfView->setPageMode(QPdfView::PageMode::MultiPage);
    m_pdfView->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    m_pdfView->setAccessibleName(tr("PDF pages"));
    m_pageArea->layout()->addWidget(m_pdfView);
    connect(m_pdfView->pageNavigator(), &QPdfPageNavigator::currentPageChanged, this, &PdfViewerPanel::updatePageLabel);
}

// Asking for the document makes the view too, and hasDocument() then returns true even if no file
// was loaded.
QPdfDocument *PdfViewerPanel::document()
{
    ensureView();
    return m_document;
}

QPdfView *PdfViewerPanel::pdfView()
{
    ensureView();
    return m_pdfView;
}

QToolButton *PdfViewerPanel::makeToolButton(std::uint32_t icon, const QString &toolTip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(theme::themedIcon(icon));
    button->setToolTip(toolTip);
    button->setAccessibleName(toolTip);
    button->setAutoRaise(true);
    return button;
}

// Without a view the answer is 0, so goToPreviousPage computes -1 and stops there.
int PdfViewerPanel::currentPage() const
{
    return m_pdfView ? m_pdfView->pageNavigator()->currentPage() : 0;
}

void PdfViewerPanel::openFile(const QString &path, const QString &title)
{
    if (path.isEmpty())
        return;
    const QString name = title.isEmpty() ? path : title;
    ensureView();
    // A failed load leaves the document empty, so the view shows no pages of
    // the file before.
    const QPdfDocument::Error error = m_document->load(path);
    if (error != QPdfDocument::Error::None) {
        m_document->close();
        m_titleLabel->setText(tr("Could not open PDF: %1").arg(name));
    } else {
        m_titleLabel->setText(name);
        // A zoom chosen for the previous file does not carry over: a successful open starts at
        // full width on the first page.
        m_pdfView->setZoomMode(QPdfView::ZoomMode::FitToWidth);
        m_pdfView->pageNavigator()->jump(0, QPointF(0, 0), 0);
    }
    // Needed even after the jump: the navigator signals only a changed page, so a file opened
    // while page 0 was showing could keep the old page count in the label. After a failed load
    // this blanks the label.
    updatePageLabel();
}

void PdfViewerPanel::updatePageLabel()
{
    const int count = m_document ? m_document->pageCount() : 0;
    if (count > 0)
        m_pageLabel->setText(tr("Page %1 of %2").arg(currentPage() + 1).arg(count));
    else
        m_pageLabel->clear();
}

// Expects the view to exist. Both callers ensure it: stepping back needs a current page of at
// least 1, which a missing view never reports, and stepping forward tests m_document, which is
// made with the view. The navigator's zoom is passed back so that a page step does not alter it.
void PdfViewerPanel::jumpTo(int page)
{
    QPdfPageNavigator *navigator = m_pdfView->pageNavigator();
    navigator->jump(page, QPointF(0, 0), navigator->currentZoom());
}

void PdfViewerPanel::goToPreviousPage()
{
    const int page = currentPage() - 1;
    if (page >= 0)
        jumpTo(page);
}

void PdfViewerPanel::goToNextPage()
{
    const int page = currentPage() + 1;
    if (m_document && page < m_document->pageCount())
        jumpTo(page);
}

void PdfViewerPanel::zoomIn()
{
    if (!m_pdfView)
        return;
    // The factor takes effect only in Custom mode, hence the switch. From 1.0 the steps give 1.25,
    // 1.5625 and so on; the tenth would reach about 9.31 and is held at 8.0.
    m_pdfView->setZoomMode(QPdfView::ZoomMode::Custom);
    m_pdfView->setZoomFactor(std::min(m_pdfView->zoomFactor() * 1.25, 8.0));
}

void PdfViewerPanel::zoomOut()
{
    if (!m_pdfView)
        return;
    m_pdfView->setZoomMode(QPdfView::ZoomMode::Custom);
    // From 1.0 the first step gives 0.8; the eighth would give about 0.17 and is held at 0.2.
    m_pdfView->setZoomFactor(std::max(m_pdfView->zoomFactor() / 1.25, 0.2));
}

void PdfViewerPanel::fitWidth()
{
    if (m_pdfView)
        m_pdfView->setZoomMode(QPdfView::ZoomMode::FitToWidth);
}

void PdfViewerPanel::captureCurrentPage()
{
    if (!m_document || m_document->status() != QPdfDocument::Status::Ready)
        return;
    // Read once before the dialog opens, so the text, the prompt and the emitted signal refer to
    // the same page.
    const int page = currentPage();
    const QString pageText = m_document->getAllText(page).text();
    QDialog dialog(this);
    dialog.setWindowTitle(tr("Capture Quote"));
    dialog.resize(520, 420);
    auto *layout = new QVBoxLayout(&dialog);
    auto *label
        = new QLabel(tr("Select the quote from page %1 (or edit the text), then choose Capture.").arg(page + 1));
    label->setWordWrap(true);
    layout->addWidget(label);
    auto *editor = new QPlainTextEdit(pageText);
    editor->setAccessibleName(tr("Page text"));
    layout->addWidget(editor, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("Capture"));
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A selection wins over the whole text; with nothing selected the full editor content, edits
    // included, becomes the quote.
    const QString selected = editor->textCursor().selectedText();
    QString quote = selected.isEmpty() ? editor->toPlainText() : selected;
    // selectedText() separates paragraphs with U+2029 where toPlainText() uses a newline; after
    // this both sources have plain line breaks.
    quote.replace(QChar(0x2029), QLatin1Char('\n'));
    quote = quote.trimmed();
    if (!quote.isEmpty())
        Q_EMIT captureQuote(quote, page);
}

} // namespace iw::desktop::media
