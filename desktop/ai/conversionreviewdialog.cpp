/*
 * Lets the user untick parts of a conversion proposal and returns a proposal reduced to what
 * stayed ticked. The constructor builds a tab for each group that has content and gives every
 * checkable row a kind and an index into that kind's list in the proposal. After the dialog is
 * accepted, reviewedProposal() gathers the ticked indices of each kind through checkedIndices()
 * and filters the matching lists. The dialog itself creates nothing in a project. A row's kind,
 * its index and the filter line for that kind have to agree, or a tick would act on the wrong
 * entry.
 */
#include "desktop/ai/conversionreviewdialog.h"

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace iw::desktop::ai {

namespace {

// Each row stores its kind and its index as item data. The row number would not do, because one
// tab can mix several kinds: with two events and one era, the era sits in row 2 but has index 0.
constexpr int kKindRole = Qt::UserRole;
constexpr int kIndexRole = Qt::UserRole + 1;

// Keeps the items whose positions are in the set, in their original order. From a, b, c with the
// set {0, 2} it returns a, c; an empty set gives an empty list, and positions past the end are
// ignored.
QStringList filterByIndices(const QStringList &items, const QSet<int> &keep)
{
    QStringList kept;
    for (int i = 0; i < items.size(); ++i) {
        if (keep.contains(i))
            kept.append(items.at(i));
    }
    return kept;
}

// The same rule for the proposal's vectors, whose size_t positions are converted to int to match
// the set.
template <typename T> std::vector<T> filterByIndices(const std::vector<T> &items, const QSet<int> &keep)
{
    std::vector<T> kept;
    for (size_t i = 0; i < items.size(); ++i) {
        if (keep.contains(int(i)))
            kept.push_back(items[i]);
    }
    return kept;
}

} // namespace

ConversionReviewDialog::ConversionReviewDialog(const app::conversion::ConversionProposal &proposal, QWidget *parent)
    : QDialog(parent), m_proposal(proposal)
{
    setWindowTitle(tr("Review the Conversion"));
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(tr("Everything checked below will be created; uncheck what you do not want. Each stage "
                                "applies as its own undoable step."),
        this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    m_tabs = new QTabWidget(this);
    layout->addWidget(m_tabs, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("Apply Checked"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(700, 560);

    const auto &p = proposal;
    // A group with no entries gets no tab. The same test guards the groups below, and a tab shared
    // by several lists appears as soon as one of them has an entry.
    if (!p.entities.empty()) {
        QListWidget *list = addSection(tr("Entities"));
        for (size_t i = 0; i < p.entities.size(); ++i) {
            const auto &entity = p.entities[i];
            addCheckItem(list, ReviewItemKind::Entity, int(i),
                tr("%1 (%2) — %3").arg(entity.name, entity.category, elideOneLine(entity.summary, 90)));
        }
    }
    if (!p.details.empty()) {
        QListWidget *list = addSection(tr("Details"));
        for (size_t i = 0; i < p.details.size(); ++i) {
            const auto &details = p.details[i];
            // The counts are turned into strings so that all four values go into one arg() call.
            // That fills the places in one pass, so a "%2" within a name is left as it is.
            addCheckItem(list, ReviewItemKind::EntityDetails, int(i),
                tr("%1 — %2 references, born '%3', %4 timed values")
                    .arg(details.name, QString::number(qsizetype(details.references.size())), details.born,
                        QString::number(qsizetype(details.timedValues.size()))));
        }
    }
    // Five lists share this tab, so the condition names all five. A list left out of it would show
    // no rows when it is the only one with entries, and having no ticked rows it would then be
    // filtered down to nothing.
    if (!p.documentFiles.isEmpty() || !p.convertedTexts.empty() || !p.screenplayFiles.isEmpty()
        || !p.noteFiles.isEmpty() || !p.gmOnlyFiles.empty()) {
        QListWidget *list = addSection(tr("Documents"));
        for (int i = 0; i < p.documentFiles.size(); ++i) {
            addCheckItem(list, ReviewItemKind::ManuscriptFile, i,
                tr("%1 — import as manuscript/notes").arg(p.documentFiles.at(i)));
        }
        for (size_t i = 0; i < p.convertedTexts.size(); ++i) {
            addCheckItem(list, ReviewItemKind::PdfText, int(i),
                tr("%1 — extracted PDF text becomes a document").arg(p.convertedTexts[i].file));
        }
        for (int i = 0; i < p.screenplayFiles.size(); ++i) {
            addCheckItem(list, ReviewItemKind::ScreenplayFile, i,
                tr("%1 — import as a screenplay").arg(p.screenplayFiles.at(i)));
        }
        for (int i = 0; i < p.noteFiles.size(); ++i)
            addCheckItem(list, ReviewItemKind::NoteFile, i, tr("%1 — import as a plain Note").arg(p.noteFiles.at(i)));
        // The restriction is a row of its own, apart from the import rows above. Unticking it
        // drops the restriction and leaves the imports ticked.
        for (size_t i = 0; i < p.gmOnlyFiles.size(); ++i) {
            addCheckItem(list, ReviewItemKind::GmRestriction, int(i),
                tr("Restrict '%1' to the GM audience — %2")
                    .arg(p.gmOnlyFiles[i].file, elideOneLine(p.gmOnlyFiles[i].reason, 90)));
        }
    }
    if (!p.events.empty() || !p.eras.empty()) {
        QListWidget *list = addSection(tr("Timeline"));
        for (size_t i = 0; i < p.events.size(); ++i) {
            addCheckItem(
                list, ReviewItemKind::Event, int(i), tr("Event: %1 — %2").arg(p.events[i].title, p.events[i].when));
        }
        for (size_t i = 0; i < p.eras.size(); ++i) {
            addCheckItem(list, ReviewItemKind::Era, int(i),
                tr("Era: %1 (%2 – %3)").arg(p.eras[i].name, p.eras[i].from, p.eras[i].to));
        }
    }
    if (!p.tables.empty() || !p.spreadsheetFiles.isEmpty()) {
        QListWidget *list = addSection(tr("Spreadsheets"));
        for (size_t i = 0; i < p.tables.size(); ++i) {
            addCheckItem(list, ReviewItemKind::Table, int(i),
                tr("%1 — %2 columns × %3 rows")
                    .arg(p.tables[i].title, QString::number(p.tables[i].headers.size()),
                        QString::number(qsizetype(p.tables[i].rows.size()))));
        }
        for (int i = 0; i < p.spreadsheetFiles.size(); ++i) {
            addCheckItem(
                list, ReviewItemKind::TableFile, i, tr("%1 — ingest the table directly").arg(p.spreadsheetFiles.at(i)));
        }
    }
    if (!p.imagePlacements.empty() || !p.assetFiles.isEmpty()) {
        QListWidget *list = addSection(tr("Media"));
        for (size_t i = 0; i < p.imagePlacements.size(); ++i) {
            const auto &image = p.imagePlacements[i];
            QString line;
            // The order of the tests decides what is shown when several fields are set. A map
            // title wins over an entity, so an image with both is listed as a map; the cover flag
            // counts only for an image that has an entity and no map title.
            if (!image.mapTitle.isEmpty())
                line = tr("%1 — becomes the map '%2'").arg(image.image, image.mapTitle);
            else if (image.entity.isEmpty())
                line = tr("%1 — media library").arg(image.image);
            else if (image.cover)
                line = tr("%1 — cover image for %2").arg(image.image, image.entity);
            else
                line = tr("%1 — gallery image for %2").arg(image.image, image.entity);
            addCheckItem(list, ReviewItemKind::ImagePlacement, int(i), line);
        }
        for (int i = 0; i < p.assetFiles.size(); ++i) {
            addCheckItem(
                list, ReviewItemKind::AssetFile, i, tr("%1 — copy into the project's assets").arg(p.assetFiles.at(i)));
        }
    }
    if (!p.sources.empty() || !p.tasks.empty() || !p.plotThreads.empty()) {
        // A single "&" in a tab title marks a shortcut key, so it is doubled to show one "&".
        QListWidget *list = addSection(tr("Research && Planning"));
        for (size_t i = 0; i < p.sources.size(); ++i) {
            addCheckItem(list, ReviewItemKind::Source, int(i),
                tr("Source: %1 %2").arg(p.sources[i].title, elideOneLine(p.sources[i].author, 40)));
        }
        for (size_t i = 0; i < p.tasks.size(); ++i) {
            addCheckItem(list, ReviewItemKind::Task, int(i),
                p.tasks[i].done ? tr("Task (done): %1").arg(p.tasks[i].title) : tr("Task: %1").arg(p.tasks[i].title));
        }
        for (size_t i = 0; i < p.plotThreads.size(); ++i)
            addCheckItem(list, ReviewItemKind::PlotThread, int(i), tr("Plot thread: %1").arg(p.plotThreads[i].name));
    }
    if (!p.tabletopNotes.empty()) {
        QListWidget *list = addSection(tr("Game Tools"));
        for (size_t i = 0; i < p.tabletopNotes.size(); ++i) {
            const auto &notes = p.tabletopNotes[i];
            addCheckItem(list, ReviewItemKind::GameNotes, int(i),
                tr("%1 — %2 lexicon words, %3 stat blocks, %4 roll tables")
                    .arg(notes.file, QString::number(qsizetype(notes.lexicon.size())),
                        QString::number(qsizetype(notes.statBlocks.size())),
                        QString::number(qsizetype(notes.rollTables.size()))));
        }
    }
    if (!p.questions.empty()) {
        // The questions are shown for information, without checkboxes. This list is not made by
        // addSection() and so is not in m_lists, which keeps checkedIndices() from reading its
        // rows as if they carried a kind.
        auto *list = new QListWidget(m_tabs);
        for (const app::conversion::ConversionQuestion &question : p.questions) {
            // An answer outside the choices shows as an empty text after the arrow. With two
            // choices, 0 and 1 are shown by name, while -1 and 2 leave it blank.
            const QString chosen = question.answer >= 0 && question.answer < question.choices.size()
                ? question.choices.at(question.answer)
                : QString();
            list->addItem(tr("%1 → %2").arg(question.file, chosen));
        }
        m_tabs->addTab(list, tr("Questions"));
    }
}

ConversionReviewDialog::~ConversionReviewDialog() = default;

// Turns line feeds into spaces, trims the ends and shortens the result to at most maxLength
// characters, the ellipsis included. With a limit of 40, a line of 45 keeps 39 characters plus the
// ellipsis, and a line of exactly 40 is unchanged.
QString ConversionReviewDialog::elideOneLine(const QString &text, int maxLength)
{
    QString line = QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')).trimmed();
    if (line.size() > maxLength)
        line = line.left(maxLength - 1) + QChar(0x2026);
    return line;
}

// Builds a tab holding an empty list and its two selection buttons, and returns the list for the
// caller to fill. The widgets belong to the tab page, so the caller does not delete the list.
QListWidget *ConversionReviewDialog::addSection(const QString &title)
{
    auto *page = new QWidget(m_tabs);
    auto *layout = new QVBoxLayout(page);
    auto *list = new QListWidget(page);
    list->setAccessibleName(title);
    layout->addWidget(list, 1);
    auto *row = new QHBoxLayout;
    auto *all = new QPushButton(tr("Select All"), page);
    auto *none = new QPushButton(tr("Select None"), page);
    row->addWidget(all);
    row->addWidget(none);
    row->addStretch();
    layout->addLayout(row);
    // Reads the row count when a button is clicked, so it covers rows added after this method
    // returns. It changes the whole tab, whatever kinds are mixed in it.
    const auto checkAll = [list](Qt::CheckState state) {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(state);
    };
    connect(all, &QPushButton::clicked, list, [checkAll] { checkAll(Qt::Checked); });
    connect(none, &QPushButton::clicked, list, [checkAll] { checkAll(Qt::Unchecked); });
    m_tabs->addTab(page, title);
    // checkedIndices() looks through m_lists alone, so a list missing here would have its entries
    // dropped from the reviewed proposal even while ticked.
    m_lists.push_back(list);
    return list;
}

// The index is the entry's position in the proposal list of that kind, not its row in the tab.
// Rows start ticked, so accepting the dialog untouched keeps every listed entry.
void ConversionReviewDialog::addCheckItem(QListWidget *list, ReviewItemKind kind, int index, const QString &text)
{
    auto *item = new QListWidgetItem(text, list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
    item->setData(kKindRole, int(kind));
    item->setData(kIndexRole, index);
}

// Searches all the section lists, since the caller does not say which tab holds a kind. Rows of
// other kinds are skipped, as their indices count through a different list and could have the same
// numbers.
QSet<int> ConversionReviewDialog::checkedIndices(ReviewItemKind kind) const
{
    QSet<int> indices;
    for (const QListWidget *list : m_lists) {
        for (int i = 0; i < list->count(); ++i) {
            const QListWidgetItem *item = list->item(i);
            if (item->data(kKindRole).toInt() == int(kind) && item->checkState() == Qt::Checked)
                indices.insert(item->data(kIndexRole).toInt());
        }
    }
    return indices;
}

// Starts from a full copy, so parts without checkboxes, such as the questions, pass through
// unchanged. Each list is filtered from m_proposal, whose positions are the ones stored in the
// rows. The lists are independent of each other: unticking an entity does not remove a details
// entry of the same name. A new ReviewItemKind needs its own line here, or unticking its rows
// would have no effect.
app::conversion::ConversionProposal ConversionReviewDialog::reviewedProposal() const
{
    app::conversion::ConversionProposal reviewed = m_proposal;
    const auto keep = [this](ReviewItemKind kind) { return checkedIndices(kind); };
    reviewed.entities = filterByIndices(m_proposal.entities, keep(ReviewItemKind::Entity));
    reviewed.details = filterByIndices(m_proposal.details, keep(ReviewItemKind::EntityDetails));
    reviewed.documentFiles = filterByIndices(m_proposal.documentFiles, keep(ReviewItemKind::ManuscriptFile));
    reviewed.convertedTexts = filterByIndices(m_proposal.convertedTexts, keep(ReviewItemKind::PdfText));
    reviewed.screenplayFiles = filterByIndices(m_proposal.screenplayFiles, keep(ReviewItemKind::ScreenplayFile));
    reviewed.noteFiles = filterByIndices(m_proposal.noteFiles, keep(ReviewItemKind::NoteFile));
    reviewed.events = filterByIndices(m_proposal.events, keep(ReviewItemKind::Event));
    reviewed.eras = filterByIndices(m_proposal.eras, keep(ReviewItemKind::Era));
    reviewed.tables = filterByIndices(m_proposal.tables, keep(ReviewItemKind::Table));
    reviewed.spreadsheetFiles = filterByIndices(m_proposal.spreadsheetFiles, keep(ReviewItemKind::TableFile));
    reviewed.imagePlacements = filterByIndices(m_proposal.imagePlacements, keep(ReviewItemKind::ImagePlacement));
    reviewed.assetFiles = filterByIndices(m_proposal.assetFiles, keep(ReviewItemKind::AssetFile));
    reviewed.sources = filterByIndices(m_proposal.sources, keep(ReviewItemKind::Source));
    reviewed.tasks = filterByIndices(m_proposal.tasks, keep(ReviewItemKind::Task));
    reviewed.plotThreads = filterByIndices(m_proposal.plotThreads, keep(ReviewItemKind::PlotThread));
    reviewed.tabletopNotes = filterByIndices(m_proposal.tabletopNotes, keep(ReviewItemKind::GameNotes));
    reviewed.gmOnlyFiles = filterByIndices(m_proposal.gmOnlyFiles, keep(ReviewItemKind::GmRestriction));
    return reviewed;
}

} // namespace iw::desktop::ai
