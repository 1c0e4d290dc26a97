/*
 * Builds a column of cards showing one document's metadata and writes each edited field back to
 * that document. The document is held by id and looked up at each use. refresh() carries data from
 * the document into the fields, and the commit methods carry it back through functions that take
 * the workspace's undo stack. Word counts arrive from refresh(), from a background run or from
 * setWordCount(), and a shared serial number decides which of them may still be shown. The order
 * of the addCard() calls matters, since the card summaries are matched to the cards by position.
 */
#include "desktop/editor/documentdetails.h"

#include "app/document/documentoperations.h"
#include "app/document/plaintext.h"
#include "app/workspace/workspace.h"
#include "core/calendar/calendar.h"
#include "core/document/document.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"
#include "desktop/theme/elidinglabel.h"
#include "desktop/theme/flowlayout.h"
#include "desktop/theme/growingtextedit.h"
#include "desktop/theme/propertycard.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QToolButton>

#include <memory>
#include <set>

namespace iw::desktop::editor {

using core::document::Document;

DocumentInspector::DocumentInspector(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);

    auto *header = new QWidget;
    header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(4, 0, 0, 0);
    headerLayout->setSpacing(8);
    m_titleLabel = new theme::ElidingLabel;
    QFont bold = m_titleLabel->font();
    bold.setWeight(QFont::Bold);
    m_titleLabel->setFont(bold);
    m_kindLabel = new theme::ElidingLabel;
    m_kindLabel->setForegroundRole(QPalette::PlaceholderText);
    m_expandCollapseButton = new QToolButton;
    m_expandCollapseButton->setAutoRaise(true);
    m_expandCollapseButton->setToolTip(tr("Show every property as a single line, or open them all again"));
    headerLayout->addWidget(m_titleLabel);
    headerLayout->addWidget(m_kindLabel, 1);
    headerLayout->addWidget(m_expandCollapseButton);
    layout->addWidget(header);

    m_statusCombo = new QComboBox;
    m_statusCombo->setEditable(true);
    m_statusCombo->addItems({ tr("To Do"), tr("Draft"), tr("Revised"), tr("Final") });
    m_statusCombo->setAccessibleName(tr("Status"));
    addCard(tr("Status"), m_statusCombo);

    m_povCombo = new QComboBox;
    m_povCombo->setEditable(true);
    // Pressing Enter must not add the typed text as an entry, because rebuildPointOfViewChoices()
    // makes the list from the documents themselves.
    m_povCombo->setInsertPolicy(QComboBox::NoInsert);
    m_povCombo->setAccessibleName(tr("Point of view"));
    addCard(tr("Point of view"), m_povCombo);

    m_tensionSpin = new QSpinBox;
    m_tensionSpin->setRange(0, 10);
    // A spin box shows its special text at its minimum, so a stored 0 reads as unrated and real
    // ratings run from 1 to 10. The target box below treats 0 the same way.
    m_tensionSpin->setSpecialValueText(tr("Unrated"));
    m_tensionSpin->setAccessibleName(tr("Tension"));
    addCard(tr("Tension"), m_tensionSpin);

    // The date's parts wrap onto a second row in a narrow dock rather than
    // run past its edge.
    auto *dateRow = new QWidget;
    auto *dateLayout = new theme::FlowLayout(dateRow, 4);
    m_sceneDateBox = new QCheckBox;
    m_sceneDateBox->setAccessibleName(tr("Has a scene date"));
    m_yearSpin = new QSpinBox;
    m_yearSpin->setRange(-1000000, 1000000);
    m_yearSpin->setValue(1);
    m_yearSpin->setAccessibleName(tr("Year"));
    m_monthCombo = new QComboBox;
    m_monthCombo->setAccessibleName(tr("Month"));
    m_daySpin = new QSpinBox;
    m_daySpin->setRange(1, 31);
    m_daySpin->setAccessibleName(tr("Day"));
    for (QWidget *part :
        { static_cast<QWidget *>(m_yearSpin), static_cast<QWidget *>(m_monthCombo), static_cast<QWidget *>(m_daySpin) })
        part->setEnabled(false);
    dateLayout->addWidget(m_sceneDateBox);
    dateLayout->addWidget(m_yearSpin);
    dateLayout->addWidget(m_monthCombo);
    dateLayout->addWidget(m_daySpin);
    addCard(tr("Scene date"), dateRow);

    auto *words = new QWidget;
    words->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *wordsLayout = new QVBoxLayout(words);
    wordsLayout->setContentsMargins(0, 0, 0, 0);
    wordsLayout->setSpacing(4);
    m_wordCountLabel = new QLabel;
    m_targetProgress = new QProgressBar;
    m_targetProgress->setTextVisible(true);
    m_targetProgress->hide();
    wordsLayout->addWidget(m_wordCountLabel);
    wordsLayout->addWidget(m_targetProgress);
    addCard(tr("Words"), words);

    m_targetSpin = new QSpinBox;
    m_targetSpin->setRange(0, 100000000);
    m_targetSpin->setSingleStep(100);
    m_targetSpin->setSuffix(tr(" words"));
    m_targetSpin->setSpecialValueText(tr("No target"));
    m_targetSpin->setAccessibleName(tr("Target"));
    // The cards' fields take the dock's width, whatever the length of the
    // longest choice or value, so a narrow dock cuts none of them off.
    for (QWidget *field : { static_cast<QWidget *>(m_statusCombo), static_cast<QWidget *>(m_povCombo),
             static_cast<QWidget *>(m_targetSpin) })
        field->setSizePolicy(QSizePolicy::Ignored, field->sizePolicy().verticalPolicy());
    addCard(tr("Target"), m_targetSpin);

    m_synopsisEdit = new theme::GrowingTextEdit;
    m_synopsisEdit->setPlaceholderText(tr("A short synopsis of this document…"));
    m_synopsisEdit->setAccessibleName(tr("Synopsis"));
    addCard(tr("Synopsis"), m_synopsisEdit);

    layout->addStretch(1);
    m_expandCollapseButton->setText(theme::PropertyCard::expandCollapseLabel(m_cards));

    connect(m_expandCollapseButton, &QToolButton::clicked, this, [this] {
        // One open card is enough to make the click collapse them all. Only when every card is
        // already collapsed does it open them.
        theme::PropertyCard::setAllCollapsed(m_cards, theme::PropertyCard::anyExpanded(m_cards));
        m_expandCollapseButton->setText(theme::PropertyCard::expandCollapseLabel(m_cards));
    });
    connect(m_synopsisEdit, &theme::GrowingTextEdit::editingFinished, this, &DocumentInspector::commitSynopsis);
    connect(m_statusCombo, &QComboBox::activated, this, &DocumentInspector::commitStatus);
    // A line edit exists only once the box has been made editable, so this must come after
    // setEditable(true). Picking an entry and then leaving the field can call commitStatus()
    // twice; the second call finds the text already stored and does nothing.
    connect(m_statusCombo->lineEdit(), &QLineEdit::editingFinished, this, &DocumentInspector::commitStatus);
    connect(m_povCombo, &QComboBox::activated, this, &DocumentInspector::commitPointOfView);
    connect(m_povCombo->lineEdit(), &QLineEdit::editingFinished, this, &DocumentInspector::commitPointOfView);
    connect(m_tensionSpin, &QSpinBox::editingFinished, this, &DocumentInspector::commitTension);
    connect(m_sceneDateBox, &QCheckBox::toggled, this, [this](bool checked) {
        m_yearSpin->setEnabled(checked);
        m_monthCombo->setEnabled(checked);
        m_daySpin->setEnabled(checked);
        commitSceneDate();
    });
    connect(m_yearSpin, &QSpinBox::editingFinished, this, &DocumentInspector::commitSceneDate);
    connect(m_daySpin, &QSpinBox::editingFinished, this, &DocumentInspector::commitSceneDate);
    connect(m_monthCombo, &QComboBox::activated, this, &DocumentInspector::commitSceneDate);
    // The display follows each change while only the end of editing stores it. Typing 1500 passes
    // through 1, 15, 150 and 1500, redrawing the progress each time, yet leads to a single commit.
    connect(m_targetSpin, &QSpinBox::valueChanged, this, &DocumentInspector::updateWordCount);
    connect(m_targetSpin, &QSpinBox::editingFinished, this, &DocumentInspector::commitTarget);
    refresh();
}

// The function that receives a background count uses this object's members, so the run is dropped
// or joined before they are destroyed.
DocumentInspector::~DocumentInspector()
{
    m_countRun.dropOrJoin();
}

// Counts the words of a long body in the background and shows the result if it is still wanted.
// The caller raises m_countSerial first, and the value captured here identifies this count. Only
// the id, kind, body and body format are put into the copy, so if rendering comes to depend on
// another property, that has to be copied here too.
void DocumentInspector::countWordsOnPool(const Document &document)
{
    // The pool counts a copy of the body: the document may change or go
    // meanwhile.
    auto copy = std::make_shared<Document>(document.id(), document.kind(), QString());
    copy->setBody(document.body());
    copy->setBodyFormat(document.bodyFormat());
    const quint64 serial = m_countSerial;
    m_countRun = frame::runOnPool<int>(
        this, [copy] { return core::document::countWords(app::document::documentRenderedText(*copy)); },
        [this, serial](int words) {
            // If this count started at serial 5 and setWordCount() has since raised it to 6, the
            // result is for an older state and is discarded. Without the check, a slow count could
            // overwrite a newer number or the count of another document.
            if (serial != m_countSerial)
                return;
            m_wordCount = words;
            updateWordCount();
        });
}

// Wraps a field in a card and appends it to both the layout and m_cards. The cast needs the
// QVBoxLayout that the constructor installs first, and a card added after the constructor's final
// stretch would land below it.
void DocumentInspector::addCard(const QString &title, QWidget *widget)
{
    auto *card = new theme::PropertyCard(title);
    card->setBody(widget);
    connect(card, &theme::PropertyCard::collapsedChanged, this,
        [this] { m_expandCollapseButton->setText(theme::PropertyCard::expandCollapseLabel(m_cards)); });
    static_cast<QVBoxLayout *>(layout())->addWidget(card);
    m_cards.push_back(card);
}

// Finds the document anew at each call, so no pointer is kept that could outlive it. Callers have
// to handle null, which is the answer without a workspace or with a null id.
Document *DocumentInspector::currentDocument() const
{
    if (!m_workspace || m_documentId.isNull())
        return nullptr;
    return m_workspace->project().objectAs<Document>(m_documentId);
}

void DocumentInspector::setWorkspace(app::workspace::Workspace *workspace)
{
    m_workspace = workspace;
    refresh();
}

void DocumentInspector::setDocument(core::foundation::ContentId id)
{
    // This must run before the id changes: commitSynopsis() writes to whatever currentDocument()
    // returns, so afterwards the old document's text would go into the new one.
    commitSynopsis();
    m_documentId = id;
    refresh();
}

void DocumentInspector::setWordCount(int words)
{
    // Makes any background count still running out of date, so that it cannot replace this number
    // when it finishes.
    ++m_countSerial;
    m_wordCount = words;
    updateWordCount();
}

// Stores the status if it differs from the document's. The comparison keeps a field that was
// merely visited from adding an undo step, and documentChanged is emitted only when the operation
// reports success. The other commit methods follow the same pattern.
void DocumentInspector::commitStatus()
{
    Document *document = currentDocument();
    const QString text = m_statusCombo->currentText();
    if (!document || text == document->status())
        return;
    if (app::document::setDocumentStatus(m_workspace->undoStack(), m_workspace->project(), document->id(), text))
        Q_EMIT documentChanged();
}

void DocumentInspector::commitPointOfView()
{
    Document *document = currentDocument();
    const QString text = m_povCombo->currentText();
    if (!document || text == document->pointOfView())
        return;
    if (app::document::setDocumentPointOfView(m_workspace->undoStack(), m_workspace->project(), document->id(), text))
        Q_EMIT documentChanged();
}

void DocumentInspector::commitTension()
{
    Document *document = currentDocument();
    const int value = m_tensionSpin->value();
    if (!document || value == document->tensionLevel())
        return;
    if (app::document::setDocumentTension(m_workspace->undoStack(), m_workspace->project(), document->id(), value))
        Q_EMIT documentChanged();
}

// Builds one date from the three fields and stores it whole. With the box unticked the optional
// stays empty, so unticking removes the stored date, and an undated document that stays undated
// compares equal and is left alone.
void DocumentInspector::commitSceneDate()
{
    Document *document = currentDocument();
    if (!document)
        return;
    std::optional<qint64> date;
    if (m_sceneDateBox->isChecked()) {
        core::calendar::CalendarDate parts;
        parts.year = m_yearSpin->value();
        // List positions start at 0 and calendar months at 1, so the third entry, index 2, becomes
        // month 3. refresh() subtracts the 1 again.
        parts.month = m_monthCombo->currentIndex() + 1;
        parts.day = m_daySpin->value();
        date = m_workspace->project().calendar().toInstant(parts);
    }
    if (date == document->sceneInstant())
        return;
    if (app::document::setDocumentSceneDate(m_workspace->undoStack(), m_workspace->project(), document->id(), date))
        Q_EMIT documentChanged();
}

void DocumentInspector::commitTarget()
{
    Document *document = currentDocument();
    const int value = m_targetSpin->value();
    if (!document || value == document->wordCountTarget())
        return;
    if (app::document::setDocumentTarget(m_workspace->undoStack(), m_workspace->project(), document->id(), value))
        Q_EMIT documentChanged();
}

void DocumentInspector::commitSynopsis()
{
    Document *document = currentDocument();
    if (!document)
        return;
    // A field that still shows an older synopsis (an undo or a command
    // changed it meanwhile) must not put that text back.
    const QString text = m_synopsisEdit->toPlainText();
    // Suppose the field was filled with "A" and an undo has made the stored synopsis "B". The
    // field differs from the document but still equals m_shownSynopsis, so nothing is written; had
    // the writer changed it to "C", that would be stored.
    if (text == document->synopsis() || text == m_shownSynopsis)
        return;
    // Set before the command, so that another call with the same text arriving while it runs stops
    // at the check above.
    m_shownSynopsis = text;
    if (app::document::setDocumentSynopsis(m_workspace->undoStack(), m_workspace->project(), document->id(), text))
        Q_EMIT documentChanged();
}

// Refills the list with the distinct points of view in sorted order. Documents with Anna, Bo, Anna
// and none give an empty entry, Anna and Bo. Clearing also wipes the box's text, so refresh() sets
// the current value afterwards.
void DocumentInspector::rebuildPointOfViewChoices()
{
    // refresh() has already blocked this box. A QSignalBlocker restores the state it found, so the
    // box is still blocked when this returns.
    const QSignalBlocker blocker(m_povCombo);
    std::set<QString> views;
    // The choices are the points of view of every document of the project:
    // a walk over all of it. With no document shown the box is disabled and
    // empty, so binding a project, which shows none at first, walks nothing.
    if (m_workspace && currentDocument()) {
        for (const auto &[id, object] : m_workspace->project().objects()) {
            // The object's kind names its class: cheaper than asking the
            // class itself of every object of a large project.
            if (object->kind() != core::content::ObjectKind::document)
                continue;
            const auto *document = static_cast<const Document *>(object.get());
            if (!document->pointOfView().isEmpty())
                views.insert(document->pointOfView());
        }
    }
    m_povCombo->clear();
    // The empty entry lets the writer choose no point of view from the list.
    m_povCombo->addItem(QString());
    for (const QString &view : views)
        m_povCombo->addItem(view);
}

void DocumentInspector::refresh()
{
    const Document *document = currentDocument();
    const bool shown = document != nullptr;
    // The year, month and day fields are absent here because they depend on whether the document
    // has a date, which is handled below.
    for (QWidget *field : std::initializer_list<QWidget *> { m_titleLabel, m_kindLabel, m_statusCombo, m_povCombo,
             m_tensionSpin, m_sceneDateBox, m_wordCountLabel, m_targetSpin, m_synopsisEdit })
        field->setEnabled(shown);

    // The blockers must be in place before any field is filled. Otherwise ticking the date box
    // would run commitSceneDate() while the year and day still showed the previous document's
    // values, and store those in this one.
    const QSignalBlocker blockStatus(m_statusCombo);
    const QSignalBlocker blockView(m_povCombo);
    const QSignalBlocker blockTension(m_tensionSpin);
    const QSignalBlocker blockDateBox(m_sceneDateBox);
    const QSignalBlocker blockYear(m_yearSpin);
    const QSignalBlocker blockMonth(m_monthCombo);
    const QSignalBlocker blockDay(m_daySpin);
    const QSignalBlocker blockTarget(m_targetSpin);
    const QSignalBlocker blockSynopsis(m_synopsisEdit);

    rebuildPointOfViewChoices();
    m_monthCombo->clear();
    if (m_workspace) {
        for (const core::calendar::CalendarMonth &month : m_workspace->project().calendar().months())
            m_monthCombo->addItem(month.name);
    }

    const bool dated = document && document->sceneInstant().has_value();
    m_sceneDateBox->setChecked(dated);
    // With its signals blocked, the date box does not run the handler that enables these fields,
    // so it is done by hand.
    m_yearSpin->setEnabled(dated);
    m_monthCombo->setEnabled(dated);
    m_daySpin->setEnabled(dated);
    if (dated && m_workspace) {
        const core::calendar::CalendarDate date
            = m_workspace->project().calendar().fromInstant(*document->sceneInstant());
        m_yearSpin->setValue(static_cast<int>(date.year));
        m_monthCombo->setCurrentIndex(date.month - 1);
        m_daySpin->setValue(date.day);
    }

    if (document) {
        m_titleLabel->setText(document->title());
        m_kindLabel->setText(core::document::documentKindName(document->kind()));
        // Both boxes are editable, so a value that is not in the list is still shown as text.
        m_statusCombo->setCurrentText(document->status());
        m_povCombo->setCurrentText(document->pointOfView());
        m_tensionSpin->setValue(document->tensionLevel());
        m_targetSpin->setValue(document->wordCountTarget());
        m_synopsisEdit->setPlainText(document->synopsis());
        m_shownSynopsis = document->synopsis();
        // Raised even when the words are counted right here, because a background count for the
        // previous document may still be on its way. The branch without a document does so for the
        // same reason.
        ++m_countSerial;
        if (document->body().size() > kCountOnPoolFrom) {
            // Zero stands in until the background count arrives; the previous document's number
            // must not stay on display.
            m_wordCount = 0;
            countWordsOnPool(*document);
        } else {
            m_wordCount = core::document::countWords(app::document::documentRenderedText(*document));
        }
    } else {
        ++m_countSerial;
        m_titleLabel->clear();
        m_kindLabel->clear();
        m_statusCombo->setCurrentText(QString());
        m_povCombo->setCurrentText(QString());
        m_tensionSpin->setValue(0);
        m_targetSpin->setValue(0);
        m_synopsisEdit->clear();
        m_shownSynopsis.clear();
        m_wordCount = 0;
    }
    // The target box's signals were blocked above, so its change did not update the count, the
    // progress bar or the summaries.
    updateWordCount();
}

// Shows the count against the target in the spin box, which may not be stored yet. Without a
// target the bar is hidden; a range of 0 to 0 would turn it into a busy indicator.
void DocumentInspector::updateWordCount()
{
    const int target = m_targetSpin->value();
    if (target < 1) {
        m_wordCountLabel->setText(tr("%1 words").arg(QString::number(m_wordCount)));
        m_targetProgress->hide();
    } else {
        m_wordCountLabel->setText(tr("%1 / %2 words").arg(QString::number(m_wordCount), QString::number(target)));
        m_targetProgress->setRange(0, target);
        // QProgressBar ignores a value outside its range, so the count is capped. With 1800 words
        // and a target of 1500 the bar is full, while the label still reads 1800 / 1500.
        m_targetProgress->setValue(std::min(target, m_wordCount));
        m_targetProgress->show();
    }
    updateCardSummaries();
}

// Describes the date as the fields show it, stored or not, and returns an empty string when the
// box is unticked. The three texts are filled in by one arg() call, so a percent sign in a month
// name is not taken for a placeholder.
QString DocumentInspector::sceneDateSummary() const
{
    if (!m_sceneDateBox->isChecked())
        return {};
    const QString year = m_workspace ? m_workspace->project().calendar().formatYear(m_yearSpin->value())
                                     : QString::number(m_yearSpin->value());
    //: a scene date: day, month name, year
    return tr("%1 %2, %3").arg(QString::number(m_daySpin->value()), m_monthCombo->currentText(), year);
}

void DocumentInspector::updateCardSummaries()
{
    // The entries must stand in the order of the constructor's addCard() calls. Taking text()
    // rather than value() from the spin boxes yields the wording for 0 and the suffix as
    // displayed.
    const QString summaries[] = { m_statusCombo->currentText(), m_povCombo->currentText(), m_tensionSpin->text(),
        sceneDateSummary(), m_wordCountLabel->text(), m_targetSpin->text(), m_synopsisEdit->toPlainText() };
    for (std::size_t index = 0; index < m_cards.size() && index < std::size(summaries); ++index)
        m_cards[index]->setTitle(summaries[index]);
}

} // namespace iw::desktop::editor
