/*
 * Keeps a combo box of languages and the editor beneath it in step with the project. refresh()
 * lists the project's languages again, restores the choice and hands it to the editor through
 * showSelectedLanguage(). A change of choice takes the same last step through
 * onLanguageIndexChanged(). Creating, deriving and deleting each run one operation on the undo
 * stack, then refresh() and emit languagesChanged(). m_languageCount marks where the language
 * entries end and the action entries begin, while m_shownLanguage remembers the choice for an
 * editor not yet built.
 */
#include "desktop/conlang/languagespanel.h"

#include "app/conlang/languageoperations.h"
#include "app/content/objectdeletion.h"
#include "app/workspace/workspace.h"
#include "core/conlang/language.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"
#include "desktop/conlang/languageeditor.h"
#include "desktop/theme/emptystatewidget.h"
#include "desktop/theme/themedicons.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QUuid>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace iw::desktop::conlang {

using core::conlang::Language;
using core::foundation::ContentId;

namespace {

// Stands as item data where a language entry carries its id, so onLanguageIndexChanged() can tell
// the action from a language whatever the translated label says.
const QString &newActionKey()
{
    static const QString key = QStringLiteral("__action_new__");
    return key;
}

const QString &daughterActionKey()
{
    static const QString key = QStringLiteral("__action_daughter__");
    return key;
}

} // namespace

// Leaves the chooser empty: entries appear with the first refresh(), which setWorkspace() runs.
LanguagesPanel::LanguagesPanel(std::vector<frame::LanguagePageContribution> pages, QWidget *parent)
    : QWidget(parent), m_contributedPages(std::move(pages))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    m_languageChooser = new QComboBox;
    m_languageChooser->setToolTip(tr("Which language you are working on"));
    m_languageChooser->setAccessibleName(tr("Language"));
    // Equal minimum and maximum pin the width, so long names and rebuilt lists do not move the
    // buttons beside it.
    m_languageChooser->setMinimumWidth(320);
    m_languageChooser->setMaximumWidth(320);
    m_languageChooser->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    auto *newButton = theme::iconToolButton(theme::Add, tr("New Language — create a constructed language"));
    auto *deriveButton = theme::iconToolButton(theme::Import,
        tr("Derive a daughter language by applying one of this language's sound-change rulesets to every word"));
    auto *deleteButton = theme::iconToolButton(theme::Delete, tr("Delete the current language"));
    row->addWidget(m_languageChooser);
    row->addWidget(newButton);
    row->addWidget(deriveButton);
    row->addWidget(deleteButton);
    row->addStretch();
    outer->addLayout(row);
    // The language editor is a large tree of tabs and tables; a hidden
    // dock builds it only when it is first shown or asked for.
    m_pages = new QStackedWidget;
    // The placeholder takes page 0 so that the empty state is page 1 from the start; refresh()
    // switches between the two by number.
    m_editorPlace = new QWidget;
    m_pages->addWidget(m_editorPlace);
    auto *empty = new theme::EmptyStateWidget(tr("No languages yet."), tr("New Language"));
    m_pages->addWidget(empty);
    outer->addWidget(m_pages, 1);

    connect(empty, &theme::EmptyStateWidget::actionTriggered, this, &LanguagesPanel::newLanguage);
    connect(newButton, &QToolButton::clicked, this, &LanguagesPanel::newLanguage);
    connect(deleteButton, &QToolButton::clicked, this, &LanguagesPanel::deleteCurrentLanguage);
    connect(deriveButton, &QToolButton::clicked, this, [this] { deriveDaughter(currentLanguageId()); });
    // This signal also fires when code changes the index, so selectLanguage() alone is enough to
    // make the editor follow.
    connect(m_languageChooser, &QComboBox::currentIndexChanged, this, &LanguagesPanel::onLanguageIndexChanged);
}

// Swaps the placeholder for the real editor, once, and brings it up to the workspace and language
// chosen while it did not exist.
void LanguagesPanel::buildEditor()
{
    if (m_editor)
        return;
    m_editor = new LanguageEditor(m_contributedPages);
    // Inserting at 0 and deleting the placeholder both shift the stack's current index. The number
    // is saved here and set again at the end, so page 0 now shows the editor and page 1 still
    // shows the empty state.
    const int page = m_pages->currentIndex();
    m_pages->insertWidget(0, m_editor);
    delete m_editorPlace;
    m_editorPlace = nullptr;
    // An edit can alter the name or word count in the chooser's labels, so the list is rebuilt;
    // that also leads back to the editor's reload().
    connect(m_editor, &LanguageEditor::languageChanged, this, [this] {
        refresh();
        Q_EMIT languagesChanged();
    });
    m_editor->setWorkspace(m_workspace);
    m_editor->setLanguage(m_shownLanguage);
    m_pages->setCurrentIndex(page);
}

// Builds the whole editor on the first call. Code that should only act on an editor already there
// tests m_editor instead, as setWorkspace() does.
LanguageEditor *LanguagesPanel::editor() const
{
    // Building the editor changes nothing a caller can see but the editor.
    const_cast<LanguagesPanel *>(this)->buildEditor();
    return m_editor;
}

void LanguagesPanel::showEvent(QShowEvent *event)
{
    buildEditor();
    QWidget::showEvent(event);
}

void LanguagesPanel::setWorkspace(app::workspace::Workspace *workspace)
{
    m_workspace = workspace;
    // The chooser still holds its old entries here. refresh() looks for the old choice among the
    // new workspace's languages and falls back to the first one.
    m_shownLanguage = ContentId();
    if (m_editor)
        m_editor->setWorkspace(workspace);
    refresh();
}

ContentId LanguagesPanel::currentLanguageId() const
{
    const int index = m_languageChooser->currentIndex();
    // With three languages, indexes 0 to 2 are languages, 3 is the separator, and 4 and 5 are the
    // actions, so anything from 3 up gives a null id.
    if (index < 0 || index >= m_languageCount)
        return {};
    const QUuid uuid = QUuid::fromString(m_languageChooser->itemData(index).toString());
    return uuid.isNull() ? ContentId() : ContentId(uuid);
}

// An id that is not listed leaves the choice as it was. Call refresh() first for a language just
// created.
void LanguagesPanel::selectLanguage(ContentId id)
{
    const int index
        = m_languageChooser->findData(id.toString(), Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        m_languageChooser->setCurrentIndex(index);
}

void LanguagesPanel::refresh()
{
    // Has to be read before clear() empties the chooser.
    ContentId keep = currentLanguageId();
    if (keep.isNull())
        keep = m_shownLanguage;
    // Filling a combo box moves its current index. Unblocked, a project without languages would
    // open the New Language dialog, because the first item added to an empty box becomes current.
    const bool wasBlocked = m_languageChooser->blockSignals(true);
    m_languageChooser->clear();
    if (m_workspace) {
        std::vector<const Language *> languages;
        const core::project::Project &project = m_workspace->project();
        for (const ContentId &id : project.objectIds()) {
            if (const auto *language = dynamic_cast<const Language *>(project.object(id)))
                languages.push_back(language);
        }
        // Sorts by the stored name, so unnamed languages are placed by their empty name and not by
        // the label shown for them.
        std::sort(languages.begin(), languages.end(),
            [](const Language *a, const Language *b) { return QString::localeAwareCompare(a->name(), b->name()) < 0; });
        for (const Language *language : languages) {
            const QString name = language->name().isEmpty() ? tr("(unnamed)") : language->name();
            m_languageChooser->addItem(tr("%1  —  %2 words").arg(name, QString::number(language->lexicon().size())),
                language->id().toString());
        }
    }
    // Counted before the separator and the actions are added, so it covers languages only.
    m_languageCount = m_languageChooser->count();
    if (m_languageCount > 0)
        m_languageChooser->insertSeparator(m_languageCount);
    m_languageChooser->addItem(tr("New Language…"), newActionKey());
    m_languageChooser->addItem(tr("Derive Daughter Language…"), daughterActionKey());
    const int found = keep.isNull()
        ? -1
        : m_languageChooser->findData(keep.toString(), Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A language that has gone gives way to the first in the list. With none left the index is -1,
    // since index 0 would then be the New Language action.
    if (found >= 0 && found < m_languageCount)
        m_languageChooser->setCurrentIndex(found);
    else
        m_languageChooser->setCurrentIndex(m_languageCount >= 1 ? 0 : -1);
    m_languageChooser->blockSignals(wasBlocked);
    m_pages->setCurrentIndex(m_languageCount != 0 ? 0 : 1);
    // The chooser's signals were blocked, so the editor has to be told directly.
    showSelectedLanguage();
}

// Records the choice even without an editor, for buildEditor() to pick up. The id is null when no
// language is chosen.
void LanguagesPanel::showSelectedLanguage()
{
    const ContentId id = currentLanguageId();
    m_shownLanguage = id;
    if (!m_editor)
        return;
    // The same language may have changed in the project, so it is read again.
    if (id == m_editor->currentLanguageId())
        m_editor->reload();
    else
        m_editor->setLanguage(id);
}

void LanguagesPanel::onLanguageIndexChanged()
{
    const QString key = m_languageChooser->currentData().toString();
    if (key == newActionKey()) {
        // Moves the chooser back to the shown language before the dialog opens, so cancelling
        // leaves that language chosen. The move re-enters this method through the signal and takes
        // the last branch.
        selectLanguage(m_shownLanguage);
        newLanguage();
    } else if (key == daughterActionKey()) {
        selectLanguage(m_shownLanguage);
        // The id is read after the move back; on the action entry it would be null and
        // deriveDaughter() would return at once.
        deriveDaughter(currentLanguageId());
    } else {
        showSelectedLanguage();
    }
}

void LanguagesPanel::newLanguage()
{
    if (!m_workspace)
        return;
    bool ok = false;
    const QString typed
        = QInputDialog::getText(this, tr("New Language"), tr("Name:"), QLineEdit::Normal, tr("New Language"), &ok);
    if (!ok)
        return;
    // A blank name falls back to the default here, whereas deriveDaughter() treats one as a
    // cancel.
    QString name = typed.trimmed();
    if (name.isEmpty())
        name = tr("New Language");
    core::conlang::LanguageData fresh;
    fresh.name = name;
    const core::foundation::Result<ContentId> created
        = app::conlang::createLanguage(m_workspace->undoStack(), m_workspace->project(), std::move(fresh));
    if (!created) {
        QMessageBox::warning(this, tr("New Language"), created.message());
        return;
    }
    refresh();
    selectLanguage(*created);
    // Emitted last, so that a listener asking for currentLanguageId() gets the new language.
    Q_EMIT languagesChanged();
}

void LanguagesPanel::deriveDaughter(ContentId parentId)
{
    if (!m_workspace || parentId.isNull())
        return;
    const auto *parent = dynamic_cast<const Language *>(m_workspace->project().object(parentId));
    if (!parent)
        return;
    const QString title = tr("Derive Daughter Language");
    if (parent->soundChanges().empty()) {
        QMessageBox::information(this, title,
            tr("This language has no sound changes yet. Add a sound-change ruleset in the language's Sound Changes "
               "tab first."),
            QMessageBox::Ok);
        return;
    }
    QStringList items;
    for (size_t i = 0; i < parent->soundChanges().size(); ++i) {
        const QString &setName = parent->soundChanges()[i].name;
        // The number keeps the entries distinct, so the chosen text leads back to one position:
        // two rulesets named "Shift" read "1. Shift" and "2. Shift".
        items.append(tr("%1. %2").arg(QString::number(i + 1), setName.isEmpty() ? tr("(unnamed ruleset)") : setName));
    }
    bool ok = false;
    const QString chosen
        = QInputDialog::getItem(this, title, tr("Apply which sound-change ruleset?"), items, 0, false, &ok);
    if (!ok)
        return;
    const qsizetype position = items.indexOf(chosen);
    if (position < 0)
        return;
    const QString typed = QInputDialog::getText(
        this, title, tr("Name for the new language:"), QLineEdit::Normal, tr("%1 (daughter)").arg(parent->name()), &ok);
    const QString name = typed.trimmed();
    if (!ok || name.isEmpty())
        return;
    // The dialogs ran an event loop: the parent may have changed or gone.
    parent = dynamic_cast<const Language *>(m_workspace->project().object(parentId));
    // The ruleset list may have shrunk meanwhile, so the position is checked against its present
    // size before it is used.
    if (!parent || static_cast<size_t>(position) >= parent->soundChanges().size())
        return;
    const core::foundation::Result<app::conlang::DerivedLanguage> derived
        = app::conlang::deriveLanguage(m_workspace->undoStack(), m_workspace->project(), parentId,
            parent->soundChanges()[static_cast<size_t>(position)], name);
    if (!derived) {
        QMessageBox::warning(this, title, derived.message());
        return;
    }
    refresh();
    selectLanguage(derived->id);
    Q_EMIT languagesChanged();
}

void LanguagesPanel::deleteCurrentLanguage()
{
    const ContentId id = currentLanguageId();
    if (!m_workspace || id.isNull())
        return;
    if (QMessageBox::question(this, tr("Delete Language"),
            tr("Delete this language? This cannot be redone across a reload."), QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    const auto deleted = app::content::deleteObject(m_workspace->undoStack(), m_workspace->project(), id);
    if (!deleted) {
        QMessageBox::warning(this, tr("Delete Language"), deleted.message());
        return;
    }
    // The deleted id is no longer found, so refresh() chooses the first remaining language or
    // shows the empty page.
    refresh();
    Q_EMIT languagesChanged();
}

bool LanguagesPanel::runLiveEditSelfTest()
{
    if (!m_workspace) {
        qWarning().noquote() << "selftest: the Languages dock has no workspace, so live editing proves nothing";
        return false;
    }
    const ContentId seedId(QUuid::createUuid());
    m_workspace->project().addObject(std::make_unique<Language>(seedId, QStringLiteral("Selftest Live Tongue")));
    refresh();
    selectLanguage(seedId);
    if (currentLanguageId() != seedId) {
        qWarning().noquote() << "selftest: the Languages picker did not select the seeded language";
        return false;
    }
    // Taken after seeding, so only what the typed edit adds to the stack is measured.
    const int before = m_workspace->undoStack().undoCount();
    const QString notes = QStringLiteral("Verb-final, evidential.");
    // editor() builds the editor if the panel was never shown, so the test also runs on a hidden
    // dock.
    if (!editor()->selftestTypeGrammarNotes(notes))
        return false;
    const auto *seed = dynamic_cast<const Language *>(m_workspace->project().object(seedId));
    if (!seed || seed->grammarNotes() != notes) {
        qWarning().noquote() << "selftest: an edit in the Languages dock never reached the project -- the editor is "
                                "holding the work the way the dialog it replaced did";
        return false;
    }
    // The text arriving is not enough: the undo count must have grown too, which tells an edit
    // made through a command from a direct write.
    if (m_workspace->undoStack().undoCount() > before) {
        qInfo().noquote() << "selftest: an edit in the Languages dock reaches the project undoably, with no OK";
        return true;
    }
    qWarning().noquote() << "selftest: the edit reached the project WITHOUT a command, so it cannot be undone";
    return false;
}

} // namespace iw::desktop::conlang
