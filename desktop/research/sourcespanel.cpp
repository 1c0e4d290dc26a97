/*
 * Lists the project's sources by title with a citation preview, and turns buttons, menu entries
 * and keys into operations on them. Changes go through app::research functions, and sourcesChanged
 * is emitted when one succeeds; the editing methods do not rebuild the list themselves, so refresh
 * has to be called from outside, as ResearchModule does. Sources are handed around by ContentId
 * and looked up again when needed, because a pointer may not outlast a change to the project. The
 * widgets exist only after build, so methods that touch them call ensureBuilt first.
 */
#include "desktop/research/sourcespanel.h"

#include "app/publishing/bibliography.h"
#include "app/publishing/citations.h"
#include "app/research/sourceoperations.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "core/research/source.h"
#include "core/undo/undostack.h"
#include "desktop/research/sourcedialog.h"
#include "desktop/theme/emptystatewidget.h"
#include "desktop/theme/listitemsync.h"
#include "desktop/theme/themedicons.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeySequence>
#include <QtGui/QShortcut>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QToolButton>

#include <algorithm>

namespace iw::desktop::research {

using app::publishing::CitationStyle;
using core::foundation::ContentId;
using core::research::Source;

namespace {

// What the dialog states of a source.
app::research::SourceRecord recordOf(const SourceDialog &dialog)
{
    // The order follows the members of SourceRecord. fields() includes the entries the dialog has
    // no row for, so an edit does not lose an attached file.
    return { dialog.sourceType(), dialog.title(), dialog.citationKey(), dialog.fields() };
}

// The button has no parent yet; the layout in build gives it one. The tip carries the explanation,
// while the accessible name stays short for screen readers.
QToolButton *toolButton(std::uint32_t icon, const QString &tip, const QString &name)
{
    auto *button = new QToolButton;
    button->setAutoRaise(true);
    button->setIcon(theme::themedIcon(icon));
    button->setToolTip(tip);
    button->setAccessibleName(name);
    return button;
}

} // namespace

SourcesPanel::SourcesPanel(QWidget *parent) : LazyPanel(parent)
{ }

void SourcesPanel::build()
{
    auto *addButton = toolButton(theme::Add, tr("Add Source — add a bibliographic source"), tr("Add Source"));
    auto *importButton
        = toolButton(theme::Import, tr("Import BibTeX… — import references from a .bib file"), tr("Import BibTeX"));
    auto *copyButton = toolButton(
        theme::Copy, tr("Copy Bibliography — copy the whole formatted bibliography"), tr("Copy Bibliography"));
    m_styleCombo = new QComboBox;
    // The style's value travels as item data, which refresh and the copy methods cast back to
    // CitationStyle.
    for (const CitationStyle style : { CitationStyle::Apa, CitationStyle::Mla, CitationStyle::Chicago })
        m_styleCombo->addItem(app::publishing::citationStyleName(style), static_cast<int>(style));
    m_styleCombo->setToolTip(tr("Citation style for previews and bibliography"));
    m_styleCombo->setAccessibleName(tr("Citation style"));
    auto *row = new QHBoxLayout;
    row->addWidget(addButton);
    row->addWidget(importButton);
    row->addWidget(copyButton);
    row->addStretch();
    row->addWidget(new QLabel(tr("Style:")));
    row->addWidget(m_styleCombo);

    m_list = new QListWidget;
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setAccessibleName(tr("Sources"));
    auto *empty = new theme::EmptyStateWidget(tr("No sources yet."), tr("Add Source"));
    m_stack = new QStackedWidget;
    // Page 0 is the list and page 1 the empty state; refresh switches between them by these
    // numbers.
    m_stack->addWidget(m_list);
    m_stack->addWidget(empty);
    m_stack->setCurrentIndex(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(row);
    layout->addWidget(m_stack, 1);

    connect(addButton, &QToolButton::clicked, this, &SourcesPanel::addSource);
    connect(importButton, &QToolButton::clicked, this, &SourcesPanel::importBibTeXFile);
    connect(copyButton, &QToolButton::clicked, this, &SourcesPanel::copyBibliography);
    // Connected only after the combo is filled. The first addItem changes the current index, and
    // would otherwise call refresh before m_list and m_stack exist.
    connect(m_styleCombo, &QComboBox::currentIndexChanged, this, &SourcesPanel::refresh);
    connect(empty, &theme::EmptyStateWidget::actionTriggered, this, &SourcesPanel::addSource);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { editSource(selectedSourceId()); });
    auto *deleteShortcut = new QShortcut(QKeySequence::Delete, m_list);
    // Limits the Delete key to the moments when the list itself has the focus, so it does not fire
    // from the style combo or another panel.
    deleteShortcut->setContext(Qt::WidgetShortcut);
    connect(deleteShortcut, &QShortcut::activated, this, [this] { deleteSource(selectedSourceId()); });
    connect(m_list, &QWidget::customContextMenuRequested, this, &SourcesPanel::showContextMenu);
    // Catches up on a setWorkspace call that came before the widgets existed and could only store
    // its pointer. This stays last because refresh uses the combo, the list and the stack.
    if (m_workspaceGiven)
        refresh();
}

SourcesPanel::~SourcesPanel() = default;

// Does not force the widgets into being: refresh would call ensureBuilt, so an unbuilt panel only
// remembers the workspace and build fills the list later. Null is accepted and leads to the empty
// state.
void SourcesPanel::setWorkspace(app::workspace::Workspace *workspace)
{
    m_workspace = workspace;
    m_workspaceGiven = true;
    if (isBuilt())
        refresh();
}

// Walks the project's object ids and keeps those that resolve to a Source, in the project's order.
// The pointers are borrowed from the project, so use them at once and do not store them. Without a
// workspace the result is empty.
std::vector<const Source *> SourcesPanel::collectSources() const
{
    std::vector<const Source *> sources;
    if (!m_workspace)
        return sources;
    const core::project::Project &project = m_workspace->project();
    for (const ContentId &id : project.objectIds()) {
        if (const auto *source = project.objectAs<Source>(id))
            sources.push_back(source);
    }
    return sources;
}

// Gives null without a workspace, for a null id and for an id that does not resolve to a Source. A
// non-null result therefore also proves that m_workspace is set, which duplicateSource and
// attachPdf rely on.
Source *SourcesPanel::projectSource(ContentId id) const
{
    if (!m_workspace || id.isNull())
        return nullptr;
    return m_workspace->project().objectAs<Source>(id);
}

void SourcesPanel::refresh()
{
    ensureBuilt();
    const auto style = static_cast<CitationStyle>(m_styleCombo->currentData().toInt());
    std::vector<const Source *> sources = collectSources();
    // Sorts by the real title in the user's locale; the "(untitled)" label is applied later and
    // has no part in the order.
    std::sort(sources.begin(), sources.end(),
        [](const Source *a, const Source *b) { return QString::localeAwareCompare(a->title(), b->title()) < 0; });
    // keys[i] and sources[i] must describe the same source, because the callback below uses the
    // row index to pick from sources. Build the keys after sorting, never before.
    QStringList keys;
    keys.reserve(qsizetype(sources.size()));
    for (const Source *source : sources)
        keys.append(source->id().toString());
    // Row by row: the source the writer is on, and the place the list is
    // scrolled to, stay across an undo or another program's change.
    theme::syncListItems(m_list, keys, [&](QListWidgetItem *item, int index) {
        const Source *source = sources[std::size_t(index)];
        const QString label = source->title().isEmpty() ? tr("(untitled)") : source->title();
        item->setText(
            label + QStringLiteral("  —  ") + app::publishing::formatInTextCitation(*source, style, QString()));
    });
    m_stack->setCurrentIndex(m_list->count() > 0 ? 0 : 1);
}

ContentId SourcesPanel::selectedSourceId() const
{
    ensureBuilt();
    const QListWidgetItem *item = m_list->currentItem();
    // The id is read back from the item's Qt::UserRole in its string form. With no current row the
    // result is a null id, which the methods taking an id turn away.
    return item ? ContentId::fromString(item->data(Qt::UserRole).toString()) : ContentId();
}

void SourcesPanel::addSource()
{
    ensureBuilt();
    if (!m_workspace)
        return;
    SourceDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The dialog is read after it has closed but before it is destroyed. A refused addition emits
    // nothing.
    if (app::research::addSource(m_workspace->undoStack(), m_workspace->project(), recordOf(dialog)))
        Q_EMIT sourcesChanged();
}

void SourcesPanel::editSource(ContentId id)
{
    ensureBuilt();
    Source *source = projectSource(id);
    if (!source)
        return;
    SourceDialog dialog(this);
    // The dialog works on its own copies from here on. The source pointer is not used after exec,
    // since the event loop that runs meanwhile could let the project change.
    dialog.setSource(source->sourceType(), source->title(), source->citationKey(), source->fields());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The project may have changed while the dialog was open: the edit finds
    // the source again, and an unchanged one makes no step.
    const int steps = m_workspace->undoStack().undoCount();
    // The count was taken after the dialog closed, so steps made while it was open do not matter.
    // Going from 4 to 5 announces a change; staying at 4 means nothing was edited.
    if (app::research::editSource(m_workspace->undoStack(), m_workspace->project(), id, recordOf(dialog))
        && m_workspace->undoStack().undoCount() != steps)
        Q_EMIT sourcesChanged();
}

void SourcesPanel::duplicateSource(ContentId id)
{
    ensureBuilt();
    if (!projectSource(id))
        return;
    if (app::research::duplicateSource(m_workspace->undoStack(), m_workspace->project(), id))
        Q_EMIT sourcesChanged();
}

void SourcesPanel::deleteSource(ContentId id)
{
    ensureBuilt();
    // Pressing Delete with no current row arrives here with a null id and ends before the question
    // is asked.
    if (!m_workspace || id.isNull())
        return;
    const auto answer = QMessageBox::question(this, tr("Delete Source"),
        tr("Delete this source? This cannot be redone across a reload."), QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    if (app::research::deleteSource(m_workspace->undoStack(), m_workspace->project(), id))
        Q_EMIT sourcesChanged();
}

void SourcesPanel::attachPdf(ContentId id)
{
    ensureBuilt();
    if (!projectSource(id))
        return;
    // Asked before the file dialog: a project never saved cannot take a copy.
    if (!m_workspace->hasSaveLocation()) {
        QMessageBox::warning(this, tr("Attach PDF"), tr("Save the project before attaching a PDF."));
        return;
    }
    const QString chosen = QFileDialog::getOpenFileName(this, tr("Attach PDF"), QString(), tr("PDF documents (*.pdf)"));
    if (chosen.isEmpty())
        return;
    // Takes the whole workspace, unlike the other operations, which get the undo stack and the
    // project. The result holds either a string or a failure whose message is shown to the user.
    const core::foundation::Result<QString> attached
        = app::research::attachSourceFile(*m_workspace, id, QFileInfo(chosen).absoluteFilePath());
    if (!attached) {
        QMessageBox::warning(this, tr("Attach PDF"), attached.message());
        return;
    }
    Q_EMIT sourcesChanged();
}

void SourcesPanel::copyCitation(ContentId id)
{
    ensureBuilt();
    const Source *source = projectSource(id);
    if (!source)
        return;
    const auto style = static_cast<CitationStyle>(m_styleCombo->currentData().toInt());
    // The same call and style as in refresh, so the clipboard receives the text shown after the
    // dash in the row.
    QGuiApplication::clipboard()->setText(app::publishing::formatInTextCitation(*source, style, QString()));
}

void SourcesPanel::copyBibliography()
{
    ensureBuilt();
    if (!m_workspace)
        return;
    // These come in the project's order, not in the sorted order of the list. With no sources the
    // method stops at the message and leaves the clipboard as it was.
    const std::vector<const Source *> sources = collectSources();
    if (sources.empty()) {
        QMessageBox::information(this, tr("Bibliography"), tr("There are no sources to include yet."));
        return;
    }
    const auto style = static_cast<CitationStyle>(m_styleCombo->currentData().toInt());
    QGuiApplication::clipboard()->setText(app::publishing::formatBibliography(sources, style));
}

void SourcesPanel::importBibTeXFile()
{
    ensureBuilt();
    if (!m_workspace)
        return;
    const QString path
        = QFileDialog::getOpenFileName(this, tr("Import BibTeX"), QString(), tr("BibTeX files (*.bib);;All files (*)"));
    if (path.isEmpty())
        return;
    QFile file(QFileInfo(path).absoluteFilePath());
    // Text mode turns Windows line ends into plain newlines on reading. The whole file is then
    // decoded as UTF-8 and passed on in a single call.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QMessageBox::warning(this, tr("Import BibTeX"), tr("Could not open the selected file."));
        return;
    }
    // The one refusal is a text without entries, here a file without them.
    if (!app::research::importBibTeXSources(
            m_workspace->undoStack(), m_workspace->project(), QString::fromUtf8(file.readAll()))) {
        QMessageBox::information(this, tr("Import BibTeX"), tr("No sources were found in the file."));
        return;
    }
    Q_EMIT sourcesChanged();
}

void SourcesPanel::showContextMenu(const QPoint &position)
{
    // The menu acts on the current row; the position serves only to place it. The actions capture
    // the id by value, so they keep their target even if the list is rebuilt while the menu is
    // open.
    const ContentId id = selectedSourceId();
    const bool current = m_list->currentItem() != nullptr;
    QMenu menu(this);
    menu.addAction(tr("Add Source…"), this, &SourcesPanel::addSource);
    // Without a current row the menu offers only Add Source.
    if (current) {
        menu.addAction(tr("Edit…"), this, [this, id] { editSource(id); });
        menu.addAction(tr("Copy Citation"), this, [this, id] { copyCitation(id); });
        menu.addAction(tr("Duplicate"), this, [this, id] { duplicateSource(id); });
        // Attaching needs an id that still resolves to a source in the project.
        if (const Source *source = projectSource(id)) {
            menu.addAction(tr("Attach PDF…"), this, [this, id] { attachPdf(id); });
            // Opening is offered only when the source has a "file" field. The panel opens nothing
            // itself: it emits openSourcePdf, which ResearchModule connects to the navigation
            // service.
            if (source->hasField(u"file"))
                menu.addAction(tr("Open PDF"), this, [this, id] { Q_EMIT openSourcePdf(id); });
        }
        menu.addSeparator();
        menu.addAction(tr("Delete"), this, [this, id] { deleteSource(id); });
    }
    menu.exec(m_list->mapToGlobal(position));
}

} // namespace iw::desktop::research
