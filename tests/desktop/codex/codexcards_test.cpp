/*
 * Tests the inspector that shows one entity as a column of cards, or one category through the
 * properties editor. The fixture selects Aria; a test then either works the widgets with keys,
 * clicks and emitted signals, or changes the project directly and has the inspector select again,
 * rebuild or relabel. Direct changes add no undo step, so the undo counts measure what went
 * through commands. Several tests hold on to cards across selections to tell reuse from
 * rebuilding, and two compare an updated inspector with a newly built one. The model behind the
 * reference choices is also tested on its own.
 */
#include "desktop/codex/codexcards.h"

#include "codex/codexfixture.h"

#include "app/persistence/objectformats.h"
#include "core/document/document.h"
#include "core/entity/entitycommands.h"
#include "core/media/media.h"
#include "core/undo/undostack.h"
#include "desktop/codex/categorypropertieseditor.h"
#include "desktop/codex/entityheader.h"
#include "desktop/codex/referencechoicemodel.h"
#include "desktop/theme/growingtextedit.h"
#include "desktop/theme/propertycard.h"

#include <QtCore/QDir>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QHelpEvent>
#include <QtGui/QImage>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QToolTip>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>

namespace {

using iw::core::foundation::ContentId;
using iw::desktop::codex::CodexInspector;
using iw::desktop::codex::EntityHeader;
using iw::desktop::theme::GrowingTextEdit;
using iw::desktop::theme::PropertyCard;
using iw::test::CodexFixture;

// Matches the card's name, not its title, because a title can show the value instead, such as "No"
// for Alive or "Cole" for Friend. Returns null when there is no such card, which several tests use
// to check that a section is absent. Look the card up again after a selection or rebuild, since
// the old pointer may belong to a deleted card.
PropertyCard *cardNamed(const CodexInspector &inspector, const QString &name)
{
    for (PropertyCard *card : inspector.cards()) {
        if (card->name() == name)
            return card;
    }
    return nullptr;
}

QStringList comboTexts(const QComboBox &combo)
{
    QStringList texts;
    for (int row = 0; row < combo.count(); ++row)
        texts << combo.itemText(row);
    return texts;
}

// Types into a growing editor and leaves it, as the writer does.
void typeAndLeave(GrowingTextEdit *edit, const QString &text)
{
    // Selecting everything makes the first typed character replace the old text.
    edit->selectAll();
    // Typing an empty string sends no keys and would leave the selected text in place, so Delete
    // removes it.
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Return goes between lines and not after the last: "Tall\nquiet" splits into two lines
        // and gets one Return.
        if (i > 0)
            QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClicks(edit, lines[i]);
    }
    // The focus event is sent by hand because the test window may never hold the real keyboard
    // focus. Leaving the field is what makes the inspector store the text.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(edit, &out);
}

// Finds a card's button by its accessible name. Null means that the card has no such button.
QToolButton *headerButton(PropertyCard *card, const QString &name)
{
    for (QToolButton *button : card->findChildren<QToolButton *>()) {
        if (button->accessibleName() == name)
            return button;
    }
    return nullptr;
}

// Goes through the object's saved form, so a test also sees that a value reaches the "values"
// object that persistence writes. A missing key reads as an empty string here, the same as a
// stored empty value.
QString storedJsonValue(const iw::core::entity::Entity &entity, const QString &key)
{
    return iw::app::persistence::objectToJson(entity).value(u"values").toObject().value(key).toString();
}

struct InspectorTest : ::testing::Test
{
    void SetUp() override
    {
        // A fixed size, show() and one round of events give the cards real geometry, which the
        // tests of dragging and of the header's layout depend on.
        inspector.resize(520, 1400);
        inspector.setWorkspace(codex.workspace.get());
        inspector.setEntity(codex.aria->id());
        inspector.show();
        QApplication::processEvents();
    }

    // A prose document with the title and body, added without an undo step.
    void addDocument(const QString &title, const QString &body)
    {
        auto document = std::make_unique<iw::core::document::Document>(
            ContentId::create(), iw::core::document::DocumentKind::prose, title);
        document->setBody(body);
        codex.workspace->project().addObject(std::move(document));
    }

    // Comes before the inspector so that it is destroyed after it; the inspector works on the
    // workspace this fixture owns.
    CodexFixture codex;
    CodexInspector inspector;
};

// One row of the editor table: the label finds the card, the key reads the entity, and edit acts
// on the card's body as a user would. The expected value is a function because a reference stores
// Bram's id, which is known only from the running fixture.
struct EditorCase
{
    const char *name;
    QString label;
    QString key;
    std::function<void(QWidget *body)> edit;
    std::function<QString(const CodexFixture &)> expected;
};

TEST_F(InspectorTest, EveryValueEditorStoresItsValueAsOneUndoStep)
{
    // Builds an edit step that types a text. In some cards the body is the text editor itself, in
    // others it contains one, so children are searched first and the body is cast only if that
    // finds nothing.
    const auto text = [](const QString &typed) {
        return [typed](QWidget *body) {
            typeAndLeave(body->findChild<GrowingTextEdit *>() ? body->findChild<GrowingTextEdit *>()
                                                              : qobject_cast<GrowingTextEdit *>(body),
                typed);
        };
    };
    const auto literal = [](const QString &value) { return [value](const CodexFixture &) { return value; }; };
    const std::vector<EditorCase> cases = {
        { "text with a line break", QStringLiteral("Notes"), QStringLiteral("notes"),
            text(QStringLiteral("Tall\nquiet")), literal(QStringLiteral("Tall\nquiet")) },
        { "number with a decimal comma", QStringLiteral("Age"), QStringLiteral("age"), text(QStringLiteral("3,5")),
            literal(QStringLiteral("3,5")) },
        { "date as typed", QStringLiteral("Born"), QStringLiteral("born"), text(QStringLiteral("12 Frost 1203")),
            literal(QStringLiteral("12 Frost 1203")) },
        { "url", QStringLiteral("Site"), QStringLiteral("site"), text(QStringLiteral("https://evermere.example")),
            literal(QStringLiteral("https://evermere.example")) },
        { "boolean ticked", QStringLiteral("Alive"), QStringLiteral("alive"),
            [](QWidget *body) { QTest::keyClick(qobject_cast<QCheckBox *>(body), Qt::Key_Space); },
            literal(QStringLiteral("true")) },
        { "choice", QStringLiteral("Mood"), QStringLiteral("mood"),
            [](QWidget *body) { QTest::keyClick(qobject_cast<QComboBox *>(body), Qt::Key_Down); },
            literal(QStringLiteral("Calm")) },
        { "reference", QStringLiteral("Friend"), QStringLiteral("friend"),
            [](QWidget *body) { QTest::keyClick(body->findChild<QComboBox *>(), Qt::Key_Down); },
            [](const CodexFixture &fixture) { return fixture.bram->id().toString(); } },
    };
    // Each round ends with a redo, so the values of earlier rows stay set and the undo stack keeps
    // growing. The steps are therefore counted from the start of the round, and the signal spy is
    // new each time.
    for (const EditorCase &row : cases) {
        SCOPED_TRACE(row.name);
        PropertyCard *card = cardNamed(inspector, row.label);
        ASSERT_TRUE(card);
        QSignalSpy edited(&inspector, &CodexInspector::entityEdited);
        iw::core::undo::UndoStack &stack = codex.workspace->undoStack();
        const int steps = stack.undoCount();
        row.edit(card->body());
        const QString expected = row.expected(codex);
        EXPECT_EQ(codex.aria->value(row.key).value_or(QStringLiteral("<none>")), expected);
        EXPECT_EQ(storedJsonValue(*codex.aria, row.key), expected);
        EXPECT_EQ(stack.undoCount(), steps + 1);
        EXPECT_EQ(stack.undoText(), QStringLiteral("Set “%1” of Entity “Aria”").arg(row.label));
        EXPECT_EQ(edited.count(), 1);
        stack.undo();
        // Undoing the first edit removes the key altogether; an empty value left behind would fail
        // here.
        EXPECT_FALSE(codex.aria->hasValue(row.key));
        stack.redo();
        EXPECT_EQ(codex.aria->value(row.key).value_or(QString()), expected);
    }
}

TEST_F(InspectorTest, LeavingAnEditorUnchangedPushesNothing)
{
    // Written straight to the entity, so the inspector has to be rebuilt to show it and the undo
    // stack stays empty.
    codex.aria->setValue(QStringLiteral("notes"), QStringLiteral("Tall"));
    inspector.rebuild();
    auto *edit = qobject_cast<GrowingTextEdit *>(cardNamed(inspector, QStringLiteral("Notes"))->body());
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("Tall"));
    // The text is really replaced, key by key, and ends up the same. What counts is the final text
    // compared with the stored one, not whether the field was touched.
    typeAndLeave(edit, QStringLiteral("Tall"));
    EXPECT_EQ(codex.workspace->undoStack().undoCount(), 0);
}

TEST_F(InspectorTest, BooleanNeverSetReadsNoAndUntickingStoresFalse)
{
    PropertyCard *card = cardNamed(inspector, QStringLiteral("Alive"));
    EXPECT_EQ(card->title(), QStringLiteral("No"));
    auto *box = qobject_cast<QCheckBox *>(card->body());
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->isChecked());
    QTest::keyClick(box, Qt::Key_Space);
    QTest::keyClick(box, Qt::Key_Space);
    // The first press stores "true" and the second "false". The value does not go back to being
    // unset, and each press is an undo step of its own, which makes two.
    EXPECT_EQ(codex.aria->value(QStringLiteral("alive")), QStringLiteral("false"));
    EXPECT_EQ(codex.workspace->undoStack().undoCount(), 2);
}

TEST_F(InspectorTest, FixedPropertyShowsItsValueAsTextAndKeepsItsButtons)
{
    PropertyCard *card = cardNamed(inspector, QStringLiteral("Realm"));
    ASSERT_TRUE(card);
    // A fixed value has no editor: the body is a plain label. The header buttons are still there,
    // because the field can be moved or removed although its value cannot be changed.
    auto *label = qobject_cast<QLabel *>(card->body());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), QStringLiteral("Evermere"));
    EXPECT_EQ(card->summary(), QStringLiteral("fixed by People"));
    for (const QString &name :
        { QStringLiteral("Move field up"), QStringLiteral("Move field down"), QStringLiteral("Remove field") })
        EXPECT_TRUE(headerButton(card, name)) << name.toStdString();
    // The last property of its category cannot go further down.
    EXPECT_FALSE(headerButton(card, QStringLiteral("Move field down"))->isEnabled());
    EXPECT_TRUE(headerButton(card, QStringLiteral("Move field up"))->isEnabled());
    QSignalSpy removal(&inspector, &CodexInspector::removeFieldRequested);
    QTest::mouseClick(headerButton(card, QStringLiteral("Remove field")), Qt::LeftButton);
    ASSERT_EQ(removal.count(), 1);
    // The removal request carries the property's key, not its label "Realm".
    EXPECT_EQ(removal.first().first().toString(), QStringLiteral("realm"));
}

TEST_F(InspectorTest, OriginSummariesTellInheritedFromOwnCategory)
{
    EXPECT_EQ(cardNamed(inspector, QStringLiteral("Notes"))->summary(), QStringLiteral("from People"));
    EXPECT_EQ(cardNamed(inspector, QStringLiteral("Quest"))->summary(), QStringLiteral("from Heroes"));
    EXPECT_NE(cardNamed(inspector, QStringLiteral("Notes"))->findChildren<QLabel *>().size(), 0);
}

TEST_F(InspectorTest, ReferenceOutsideItsCategoryStaysSelectedUntilClearedToNone)
{
    // Cole is an entity outside the category this property points at, so this sets up a reference
    // that the normal candidates do not cover.
    codex.aria->setValue(QStringLiteral("friend"), codex.cole->id().toString());
    inspector.rebuild();
    PropertyCard *card = cardNamed(inspector, QStringLiteral("Friend"));
    EXPECT_EQ(card->title(), QStringLiteral("Cole"));
    auto *combo = card->body()->findChild<QComboBox *>();
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Cole (outside this property's category)"));
    // Candidates: Bram only (Aria is the shown entity, Cole lies outside).
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(1), QStringLiteral("Bram"));
    EXPECT_EQ(combo->toolTip(), QStringLiteral("Points at People, or anything filed beneath it."));
    // Home jumps to the first row, "none", as a user would from the keyboard. Clearing the
    // reference leaves an empty value on the entity.
    QTest::keyClick(combo, Qt::Key_Home);
    EXPECT_EQ(codex.aria->value(QStringLiteral("friend")), QString());
}

TEST_F(InspectorTest, MentionsLineLinksEachOtherEntityOnce)
{
    // The text names Aria twice and Bram twice. Aria is the entity being shown and gets no link,
    // and Bram's two mentions share one, so a single link is expected.
    codex.aria->setValue(QStringLiteral("notes"), QStringLiteral("Aria rides with Bram, and Bram with Aria."));
    inspector.setWorkspace(codex.workspace.get());
    PropertyCard *card = cardNamed(inspector, QStringLiteral("Notes"));
    QLabel *mentions = nullptr;
    for (QLabel *label : card->body()->findChildren<QLabel *>()) {
        if (label->text().startsWith(QStringLiteral("Mentions:")))
            mentions = label;
    }
    ASSERT_TRUE(mentions);
    EXPECT_EQ(mentions->text().count(QStringLiteral("<a href")), 1);
    EXPECT_TRUE(mentions->text().contains(codex.bram->id().toString()));
    QSignalSpy opened(&inspector, &CodexInspector::sourceActivated);
    // Emitting the label's signal stands in for a click on the link. The link's target is the
    // entity's id as text, and the inspector passes it on as a ContentId.
    Q_EMIT mentions->linkActivated(codex.bram->id().toString());
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.first().first().value<ContentId>(), codex.bram->id());
}

// What the inspector reads from the whole project is kept between selections;
// a change made meanwhile, even behind the undo stack's back, must show.
TEST_F(InspectorTest, ChangesMadeWhileAnotherEntityIsShownAreSeenAtTheNextSelection)
{
    // Bram is shown while the project changes, so what was read for Aria during the set-up is out
    // of date by the time she is selected again.
    inspector.setEntity(codex.bram->id());
    iw::core::entity::Entity *dana = iw::test::addEntity(codex.workspace->project(), codex.heroes, u"Dana"_qs);
    codex.bram->setName(u"Bramwell"_qs);
    // Uses the name Bram has just been given. The link to him below can appear only if the
    // mentions are searched with the new name.
    codex.aria->setValue(u"notes"_qs, u"Rides with Bramwell and Dana."_qs);
    inspector.setEntity(codex.aria->id());

    auto *combo = cardNamed(inspector, u"Friend"_qs)->body()->findChild<QComboBox *>();
    ASSERT_TRUE(combo);
    // Aria is missing as the entity shown and Cole because he lies outside the category; the
    // remaining names come in alphabetical order after the "none" row.
    EXPECT_EQ(comboTexts(*combo), QStringList({ u"— none —"_qs, u"Bramwell"_qs, u"Dana"_qs }));
    QLabel *mentions = nullptr;
    for (QLabel *label : cardNamed(inspector, u"Notes"_qs)->body()->findChildren<QLabel *>()) {
        if (label->text().startsWith(u"Mentions:"_qs))
            mentions = label;
    }
    ASSERT_TRUE(mentions);
    EXPECT_TRUE(mentions->text().contains(codex.bram->id().toString()));
    EXPECT_TRUE(mentions->text().contains(dana->id().toString()));
}

// The entities a reference may offer are kept across plain edits of texts
// and values, and read again once a name changes.
TEST_F(InspectorTest, ReferenceChoicesFollowRenamesBetweenPlainEdits)
{
    // One change to Bram and the choices Aria's Friend box must offer afterwards. The steps build
    // on each other: the third expects "Bramwell" because the rename in the second still stands.
    struct Step
    {
        const char *name;
        std::function<void()> change;
        QStringList offered;
    };
    const Step steps[] = {
        { "a value edited", [this] { codex.bram->setValue(u"notes"_qs, u"Quiet."_qs); },
            { u"— none —"_qs, u"Bram"_qs } },
        { "renamed", [this] { codex.bram->setName(u"Bramwell"_qs); }, { u"— none —"_qs, u"Bramwell"_qs } },
        { "a value edited after the rename", [this] { codex.bram->setValue(u"notes"_qs, u"Loud."_qs); },
            { u"— none —"_qs, u"Bramwell"_qs } },
    };
    inspector.setEntity(codex.aria->id());
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        // Selecting Bram and then Aria again makes the inspector fill Aria's cards anew after the
        // change.
        inspector.setEntity(codex.bram->id());
        inspector.setEntity(codex.aria->id());
        auto *combo = cardNamed(inspector, u"Friend"_qs)->body()->findChild<QComboBox *>();
        ASSERT_TRUE(combo);
        EXPECT_EQ(comboTexts(*combo), step.offered);
    }
}

// The entities a reference may point at are read once and shared: each
// entity's editor still leaves out that entity and shows its own value.
TEST_F(InspectorTest, SharedReferenceChoicesShowEachEntitysOwnValue)
{
    iw::core::entity::Entity *dana = iw::test::addEntity(codex.workspace->project(), codex.heroes, u"Dana"_qs);
    codex.aria->setValue(u"friend"_qs, codex.bram->id().toString());
    codex.bram->setValue(u"friend"_qs, dana->id().toString());
    // One entity to show, the choice its Friend box must have selected and the full list of rows.
    // The list differs in each case, because the entity shown is left out and the other two
    // remain.
    struct Case
    {
        const char *name;
        iw::core::entity::Entity *shown;
        QString current;
        QStringList offered;
    };
    const Case cases[] = {
        { "Aria points at Bram", codex.aria, u"Bram"_qs, { u"— none —"_qs, u"Bram"_qs, u"Dana"_qs } },
        { "Bram points at Dana", codex.bram, u"Dana"_qs, { u"— none —"_qs, u"Aria"_qs, u"Dana"_qs } },
        { "Dana points at nothing", dana, u"— none —"_qs, { u"— none —"_qs, u"Aria"_qs, u"Bram"_qs } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        inspector.setEntity(c.shown->id());
        auto *combo = cardNamed(inspector, u"Friend"_qs)->body()->findChild<QComboBox *>();
        ASSERT_TRUE(combo);
        EXPECT_EQ(combo->currentText(), c.current);
        EXPECT_EQ(comboTexts(*combo), c.offered);
    }
    // Choosing in the last editor stores that entity's choice on it alone.
    auto *combo = cardNamed(inspector, u"Friend"_qs)->body()->findChild<QComboBox *>();
    // Setting the index from code does not emit activated(), which Qt keeps for choices made by
    // the user, so the test emits it as well. Dana's rows are "none", Aria, Bram, which makes row
    // 1 Aria.
    combo->setCurrentIndex(1);
    Q_EMIT combo->activated(1);
    EXPECT_EQ(dana->value(u"friend"_qs), codex.aria->id().toString());
    // Bram's own reference still points at Dana. A choice stored on an entity shown earlier would
    // have changed it.
    EXPECT_EQ(codex.bram->value(u"friend"_qs), dana->id().toString());
}

// Reads the Notes text whichever form the card has: the body is the editor itself, or a container
// that holds it together with the mentions line. The card must exist and contain an editor, as
// neither is checked.
QString shownNotes(const CodexInspector &inspector)
{
    QWidget *body = cardNamed(inspector, u"Notes"_qs)->body();
    auto *edit = qobject_cast<GrowingTextEdit *>(body);
    return edit ? edit->toPlainText() : body->findChild<GrowingTextEdit *>()->toPlainText();
}

// Two heroes share every property, so moving between them keeps the cards:
// each must show its own values, sections and mentions, never the last one's.
TEST_F(InspectorTest, ReusedCardsShowEachEntitysOwnValues)
{
    iw::core::entity::Entity *dana = iw::test::addEntity(codex.workspace->project(), codex.heroes, u"Dana"_qs);
    codex.aria->setValue(u"notes"_qs, u"Rides with Bram."_qs);
    codex.aria->setValue(u"age"_qs, u"31"_qs);
    codex.aria->setValue(u"alive"_qs, u"true"_qs);
    codex.aria->setValue(u"mood"_qs, u"Angry"_qs);
    codex.aria->setValue(u"friend"_qs, codex.bram->id().toString());
    codex.aria->setAliases({ u"Ari"_qs });
    dana->setValue(u"notes"_qs, u"Quiet."_qs);
    dana->setValue(u"mood"_qs, u"Calm"_qs);
    // Naming Aria in a document gives her a "Mentioned in" card that Dana does not get, so this
    // card has to come and go while the others are reused.
    auto document = std::make_unique<iw::core::document::Document>(
        ContentId::create(), iw::core::document::DocumentKind::prose, u"Chapter One"_qs);
    document->setBody(u"Aria waits."_qs);
    codex.workspace->project().addObject(std::move(document));
    inspector.setEntity(codex.aria->id());
    // A QPointer turns null when its card is deleted. With a raw pointer, a new card that happened
    // to land at the same address would pass as the old one.
    const QPointer<PropertyCard> notesCard = cardNamed(inspector, u"Notes"_qs);

    // What the page must show for one entity. The two flags look in opposite directions:
    // mentionsLine is about the names in this entity's notes, mentionedIn about other objects that
    // name this entity.
    struct Shown
    {
        const char *name;
        iw::core::entity::Entity *entity;
        QString notes;
        bool mentionsLine;
        QString age;
        bool alive;
        QString mood;
        QString friendName;
        QString aliases;
        bool mentionedIn;
    };
    // Aria, Dana, then Aria again takes each reused editor from filled to empty or different and
    // back. Age, for example, goes from "31" to empty to "31", so a value left over from the
    // previous entity shows up in one of the steps.
    const Shown steps[] = {
        { "Aria", codex.aria, u"Rides with Bram."_qs, true, u"31"_qs, true, u"Angry"_qs, u"Bram"_qs, u"Ari"_qs, true },
        { "Dana after Aria", dana, u"Quiet."_qs, false, QString(), false, u"Calm"_qs, u"— none —"_qs, QString(),
            false },
        { "Aria again", codex.aria, u"Rides with Bram."_qs, true, u"31"_qs, true, u"Angry"_qs, u"Bram"_qs, u"Ari"_qs,
            true },
    };
    for (const Shown &step : steps) {
        SCOPED_TRACE(step.name);
        inspector.setEntity(step.entity->id());
        // If the first card had been deleted, data() would be null and differ from the card found
        // by name.
        ASSERT_EQ(cardNamed(inspector, u"Notes"_qs), notesCard.data());
        EXPECT_EQ(shownNotes(inspector), step.notes);
        bool mentions = false;
        // The whole card is searched, so a mentions label that was kept from Aria and still
        // carried her text would be found while Dana is shown.
        for (QLabel *label : notesCard->findChildren<QLabel *>())
            mentions = mentions || label->text().startsWith(u"Mentions:"_qs);
        EXPECT_EQ(mentions, step.mentionsLine);
        EXPECT_EQ(qobject_cast<GrowingTextEdit *>(cardNamed(inspector, u"Age"_qs)->body())->toPlainText(), step.age);
        EXPECT_EQ(qobject_cast<QCheckBox *>(cardNamed(inspector, u"Alive"_qs)->body())->isChecked(), step.alive);
        EXPECT_EQ(qobject_cast<QComboBox *>(cardNamed(inspector, u"Mood"_qs)->body())->currentText(), step.mood);
        auto *friendCombo = cardNamed(inspector, u"Friend"_qs)->body()->findChild<QComboBox *>();
        EXPECT_EQ(friendCombo->currentText(), step.friendName);
        // The shown entity is never offered as its own friend.
        EXPECT_EQ(friendCombo->findText(step.entity->name()), -1);
        EXPECT_EQ(
            qobject_cast<GrowingTextEdit *>(cardNamed(inspector, u"Aliases"_qs)->body())->toPlainText(), step.aliases);
        EXPECT_EQ(cardNamed(inspector, u"Mentioned in"_qs) != nullptr, step.mentionedIn);
        // "Mentioned in" comes last when it is present; without it the Gallery card ends the page.
        EXPECT_EQ(inspector.cards().back()->name(), step.mentionedIn ? u"Mentioned in"_qs : u"Gallery"_qs);
        const auto *header = inspector.findChild<EntityHeader *>();
        ASSERT_TRUE(header);
        EXPECT_EQ(header->name(), step.entity->name());
        EXPECT_EQ(header->category(), u"Heroes"_qs);
    }
    // Showing values is no edit.
    EXPECT_EQ(codex.workspace->undoStack().undoCount(), 0);
}

TEST_F(InspectorTest, EditsThroughReusedCardsReachTheShownEntityAsOneStepEach)
{
    iw::core::entity::Entity *dana = iw::test::addEntity(codex.workspace->project(), codex.heroes, u"Dana"_qs);
    codex.aria->setValue(u"notes"_qs, u"Tall"_qs);
    // Dana, Aria, Dana: the cards are reused twice before the first edit. An edit that still went
    // to the entity a card was filled for earlier would land on Aria and fail the checks on her
    // values.
    inspector.setEntity(dana->id());
    const QPointer<PropertyCard> notesCard = cardNamed(inspector, u"Notes"_qs);
    inspector.setEntity(codex.aria->id());
    inspector.setEntity(dana->id());
    ASSERT_EQ(cardNamed(inspector, u"Notes"_qs), notesCard.data());

    iw::core::undo::UndoStack &stack = codex.workspace->undoStack();
    typeAndLeave(qobject_cast<GrowingTextEdit *>(notesCard->body()), u"Short"_qs);
    QTest::keyClick(qobject_cast<QCheckBox *>(cardNamed(inspector, u"Alive"_qs)->body()), Qt::Key_Space);
    auto *friendCombo = cardNamed(inspector, u"Friend"_qs)->body()->findChild<QComboBox *>();
    // The row is looked up by name, so the test does not depend on how many candidates come before
    // Bram.
    const int bramRow = friendCombo->findText(u"Bram"_qs);
    friendCombo->setCurrentIndex(bramRow);
    Q_EMIT friendCombo->activated(bramRow);

    EXPECT_EQ(dana->value(u"notes"_qs), u"Short"_qs);
    EXPECT_EQ(dana->value(u"alive"_qs), u"true"_qs);
    EXPECT_EQ(dana->value(u"friend"_qs), codex.bram->id().toString());
    EXPECT_EQ(codex.aria->value(u"notes"_qs), u"Tall"_qs);
    EXPECT_FALSE(codex.aria->hasValue(u"alive"_qs));
    EXPECT_FALSE(codex.aria->hasValue(u"friend"_qs));
    // Asserted, not just expected, because exactly three undos follow. They take back the friend
    // first, then the tick, then the notes.
    ASSERT_EQ(stack.undoCount(), 3);
    stack.undo();
    stack.undo();
    stack.undo();
    EXPECT_FALSE(dana->hasValue(u"notes"_qs));
    EXPECT_FALSE(dana->hasValue(u"alive"_qs));
    EXPECT_EQ(codex.aria->value(u"notes"_qs), u"Tall"_qs);
}

// Another set of properties, or the same keys defined differently, gets
// cards of its own.
TEST_F(InspectorTest, DifferentPropertiesRebuildTheCards)
{
    iw::core::entity::Entity *dana = iw::test::addEntity(codex.workspace->project(), codex.heroes, u"Dana"_qs);
    iw::core::project::Project &project = codex.workspace->project();
    // Shows first, applies the change, then shows next. The card named here must have been deleted
    // on the way, even though next has a card of the same name.
    struct Case
    {
        const char *name;
        iw::core::entity::Entity *first;
        std::function<void()> change;
        iw::core::entity::Entity *next;
        QString card;
    };
    // The cases run on one project and their changes stay in force: the "Oath" added in the second
    // is still there at the end, where it is checked.
    const Case cases[] = {
        { "an entity of another category", codex.aria, [] {}, codex.bram, u"Notes"_qs },
        { "a property added to the category", codex.aria,
            [&] {
                // The key is not in Heroes yet, so setField adds a property, and Dana's set of
                // cards no longer matches the one built for Aria.
                project.taxonomy()
                    .category(codex.heroes)
                    ->setField(iw::core::taxonomy::Field(u"oath"_qs, u"Oath"_qs, iw::core::taxonomy::FieldType::text));
            },
            dana, u"Notes"_qs },
        { "a choice given other options", dana,
            [&] {
                // Works on a copy of the field and sets it back under the same key. The set of
                // keys is unchanged, so only a comparison of the definitions themselves can notice
                // the new options.
                iw::core::taxonomy::Field mood = *project.taxonomy().category(codex.people)->field(u"mood"_qs);
                mood.setOptions({ u"Calm"_qs, u"Angry"_qs, u"Wistful"_qs });
                project.taxonomy().category(codex.people)->setField(mood);
            },
            codex.aria, u"Mood"_qs },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        inspector.setEntity(c.first->id());
        const QPointer<PropertyCard> before = cardNamed(inspector, c.card);
        ASSERT_TRUE(before);
        c.change();
        inspector.setEntity(c.next->id());
        // No events are processed between the selection and this check, so the old card must be
        // gone by the time setEntity returns.
        EXPECT_FALSE(before);
        ASSERT_TRUE(cardNamed(inspector, c.card));
    }
    EXPECT_TRUE(cardNamed(inspector, u"Oath"_qs));
    // The three rows are exactly the three options; a choice box has no "none" row, unlike a
    // reference box.
    EXPECT_EQ(qobject_cast<QComboBox *>(cardNamed(inspector, u"Mood"_qs)->body())->count(), 3);
}

// Rows are found by name and id in the sorted candidates; a name they do not
// hold still finds the id, and the left-out entity has no row.
TEST(ReferenceChoiceModelTest, RowsAreFoundByIdWhateverTheNameGiven)
{
    using iw::desktop::codex::ReferenceChoice;
    using iw::desktop::codex::ReferenceChoiceModel;
    // Sorted by name and then by id. The two entries called Bram differ only in their ids, so a
    // search by name alone could end at the wrong one.
    const auto candidates = std::make_shared<const std::vector<ReferenceChoice>>(std::vector<ReferenceChoice> {
        { u"Aria"_qs, u"a"_qs }, { u"Bram"_qs, u"b"_qs }, { u"Bram"_qs, u"c"_qs }, { u"Dana"_qs, u"d"_qs } });
    ReferenceChoiceModel model(u"none"_qs, nullptr, QString());
    // One "none" row plus four candidates, less the one left out, gives 1 + 4 - 1 = 4 rows.
    model.setCandidates(candidates, { u"Bram"_qs, u"b"_qs });
    ASSERT_EQ(model.rowCount(), 4);
    struct Case
    {
        const char *name;
        ReferenceChoice choice;
        int row;
    };
    // Row 0 is "none", and candidates after the left-out one move up by one. Candidate "c" has
    // index 2 in the vector: plus 1 for "none", minus 1 for the missing "b", gives row 2.
    // Candidate "a" comes before the gap, so its index 0 becomes row 1.
    const Case cases[] = {
        { "no value", { QString(), QString() }, 0 },
        { "before the left-out one", { u"Aria"_qs, u"a"_qs }, 1 },
        { "after it, same name", { u"Bram"_qs, u"c"_qs }, 2 },
        { "the last", { u"Dana"_qs, u"d"_qs }, 3 },
        { "a name the candidates do not hold", { u"Someone"_qs, u"d"_qs }, 3 },
        { "the left-out one", { u"Bram"_qs, u"b"_qs }, -1 },
        { "an unknown id", { u"Dana"_qs, u"x"_qs }, -1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(model.rowOf(c.choice), c.row);
        EXPECT_EQ(model.rowOfId(c.choice.id), c.row);
        // Row 0 stands for no value and -1 for no row, so neither has a candidate's id to compare.
        if (c.row > 0) {
            EXPECT_EQ(model.index(c.row).data(Qt::UserRole).toString(), c.choice.id);
        }
    }
    // With nobody left out there are 1 + 4 = 5 rows, and "b" at index 1 gets row 2, the row "c"
    // had before.
    model.setCandidates(candidates, {});
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(model.rowOf({ u"Bram"_qs, u"b"_qs }), 2);
}

TEST_F(InspectorTest, MentionedInListsEachDocumentOnce)
{
    auto document = std::make_unique<iw::core::document::Document>(
        ContentId::create(), iw::core::document::DocumentKind::prose, QStringLiteral("Chapter One"));
    // Five mentions in one body, each followed by different punctuation or the end of a sentence,
    // must still give one list item.
    document->setBody(QStringLiteral("Aria. Aria! Aria? Aria, Aria."));
    codex.workspace->project().addObject(std::move(document));
    inspector.rebuild();
    PropertyCard *card = cardNamed(inspector, QStringLiteral("Mentioned in"));
    ASSERT_TRUE(card);
    auto *list = qobject_cast<QListWidget *>(card->body());
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Chapter One"));
    // Nothing names Cole, and then the card is missing altogether instead of being shown with an
    // empty list.
    inspector.setEntity(codex.cole->id());
    EXPECT_FALSE(cardNamed(inspector, QStringLiteral("Mentioned in")));
}

// The backlinks are kept between selections and follow each edit: an entity
// shown right after another one's value was edited lists it, and no longer
// once the edit is undone.
TEST_F(InspectorTest, MentionedInFollowsAnEditAndItsUndo)
{
    EXPECT_FALSE(cardNamed(inspector, u"Mentioned in"_qs));
    inspector.setEntity(codex.bram->id());
    // Typed through Bram's card and not set directly, so that there is a command on the stack for
    // the undo further down.
    typeAndLeave(qobject_cast<GrowingTextEdit *>(cardNamed(inspector, u"Notes"_qs)->body()), u"Travels with Aria."_qs);
    ASSERT_EQ(codex.bram->value(u"notes"_qs), u"Travels with Aria."_qs);

    inspector.setEntity(codex.aria->id());
    PropertyCard *card = cardNamed(inspector, u"Mentioned in"_qs);
    ASSERT_TRUE(card);
    auto *list = qobject_cast<QListWidget *>(card->body());
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), u"Bram"_qs);

    codex.workspace->undoStack().undo();
    // The undo happens while Aria is shown. Going to Bram and back makes the inspector fill her
    // page again from the current backlinks.
    inspector.setEntity(codex.bram->id());
    inspector.setEntity(codex.aria->id());
    EXPECT_FALSE(cardNamed(inspector, u"Mentioned in"_qs));
}

// A rename of the shown entity reaches the card of the documents naming it
// in place: the card, its list and the items of the documents that still
// name it stay (the writer's place in the list with them), a document that
// stops naming it is one item less, and the card goes only when none is left
// and comes back with the undo.
TEST_F(InspectorTest, RenamesChangeTheNamingDocumentsCardInPlace)
{
    // The two documents name Aria in different ways: "Waiting" by her name alone, "Riding" by the
    // alias "Ari" and by the name in capitals. Changing the name or the alias therefore affects
    // them separately.
    addDocument(u"Waiting"_qs, u"Aria waits."_qs);
    addDocument(u"Riding"_qs, u"Ari rides, ARIA behind."_qs);
    codex.aria->setAliases({ u"Ari"_qs });
    inspector.rebuild();
    iw::core::undo::UndoStack &stack = codex.workspace->undoStack();
    using iw::core::entity::SetEntityAliasesCommand;
    using iw::core::entity::SetEntityNameCommand;
    // One change to the entity and the card it must lead to. sameCard is false for a step in which
    // the card disappears or comes back, since there is then no earlier card to compare with.
    struct Step
    {
        const char *name;
        std::function<void()> act;
        QStringList documents; // sorted; empty: no card
        bool sameCard;
    };
    // Matching ignores letter case, so "aRIA" keeps both documents. "Arya" loses "Waiting", while
    // "Riding" still holds the alias; without the alias none is left. The last undo takes back
    // only the second rename and so returns to "aRIA", which again matches both.
    const Step steps[] = {
        { "another letter case", [&] { stack.push(std::make_unique<SetEntityNameCommand>(codex.aria, u"aRIA"_qs)); },
            { u"Riding"_qs, u"Waiting"_qs }, true },
        { "a name no document holds",
            [&] { stack.push(std::make_unique<SetEntityNameCommand>(codex.aria, u"Arya"_qs)); }, { u"Riding"_qs },
            true },
        { "the alias taken away",
            [&] { stack.push(std::make_unique<SetEntityAliasesCommand>(codex.aria, std::set<QString>())); }, {},
            false },
        { "the alias back", [&] { stack.undo(); }, { u"Riding"_qs }, false },
        { "the name back", [&] { stack.undo(); }, { u"Riding"_qs, u"Waiting"_qs }, true },
    };
    const auto card = [this] { return cardNamed(inspector, u"Mentioned in"_qs); };
    // Maps each document's title to its list item. The map is ordered by text, so its keys can be
    // compared directly with the sorted titles in the table, and it is empty when there is no
    // card.
    const auto items = [&card] {
        std::map<QString, QListWidgetItem *> byText;
        if (PropertyCard *shown = card()) {
            auto *list = qobject_cast<QListWidget *>(shown->body());
            for (int row = 0; list && row < list->count(); ++row)
                byText[list->item(row)->text()] = list->item(row);
        }
        return byText;
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        const QPointer<PropertyCard> before = card();
        // The body is tracked separately from the card, as a kept card could still have been given
        // a new list.
        const QPointer<QWidget> list = before ? before->body() : nullptr;
        const std::map<QString, QListWidgetItem *> itemsBefore = items();
        step.act();
        // relabel() is what a rename calls for: it updates the texts on the existing page, whereas
        // rebuild() makes no such promise about keeping cards.
        inspector.relabel();
        const std::map<QString, QListWidgetItem *> itemsNow = items();
        QStringList shown;
        for (const auto &[text, item] : itemsNow)
            shown.append(text);
        EXPECT_EQ(shown, step.documents);
        if (step.sameCard) {
            ASSERT_TRUE(before);
            EXPECT_EQ(card(), before.data());
            EXPECT_EQ(card()->body(), list.data());
            // A document listed before and after keeps its item.
            for (const auto &[text, item] : itemsNow) {
                // The old item pointers are compared as addresses and never followed, because the
                // item of a document no longer listed may already be deleted.
                if (const auto was = itemsBefore.find(text); was != itemsBefore.end()) {
                    EXPECT_EQ(item, was->second) << text.toStdString();
                }
            }
        }
        EXPECT_EQ(inspector.cards().back()->name(), step.documents.isEmpty() ? u"Gallery"_qs : u"Mentioned in"_qs);
    }
}

// Everything the inspector shows of its entity, card by card: names, titles,
// summaries and what the bodies' labels, fields, lists and boxes hold.
QStringList shownPage(const CodexInspector &inspector)
{
    // Widgets waiting for deleteLater() are still children of the inspector and would be counted.
    // This carries out those deletions first, so the page holds live widgets only.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList page;
    QStringList header;
    for (const QLabel *label : inspector.findChildren<QLabel *>()) {
        bool inCard = false;
        for (const PropertyCard *card : inspector.cards())
            inCard = inCard || card->isAncestorOf(label);
        // isVisibleTo() asks whether the label would be visible if the inspector were, so it also
        // works for an inspector that has not been shown.
        if (!inCard && label->isVisibleTo(&inspector))
            header.append(label->text());
    }
    for (const EntityHeader *line : inspector.findChildren<EntityHeader *>()) {
        if (line->isVisibleTo(&inspector))
            header.append(u"%1 (%2) in %3 (%4), read as %5"_qs.arg(
                line->name(), line->shownName(), line->category(), line->shownCategory(), line->accessibleName()));
    }
    // findChildren() returns widgets in the order of the object tree, which can differ between an
    // inspector updated many times and a new one. Sorting leaves only differences in content.
    header.sort();
    page.append(u"header: "_qs + header.join(u" | "_qs));
    for (const PropertyCard *card : inspector.cards()) {
        QStringList body;
        if (QWidget *shown = card->body()) {
            const auto add = [&body](const QString &kind, const QString &text) { body.append(kind + text); };
            for (const QLabel *label : shown->findChildren<QLabel *>())
                add(u"label "_qs, label->text());
            // findChildren() does not include the widget it is called on, so a body that is itself
            // a label is added separately. The same is done below for text editors, choice boxes
            // and lists.
            if (const auto *label = qobject_cast<QLabel *>(shown))
                add(u"label "_qs, label->text());
            QList<GrowingTextEdit *> edits = shown->findChildren<GrowingTextEdit *>();
            if (auto *edit = qobject_cast<GrowingTextEdit *>(shown))
                edits.append(edit);
            for (const GrowingTextEdit *edit : edits)
                add(u"text "_qs, edit->toPlainText());
            QList<QComboBox *> combos = shown->findChildren<QComboBox *>();
            if (auto *combo = qobject_cast<QComboBox *>(shown))
                combos.append(combo);
            for (const QComboBox *combo : combos)
                add(u"choice "_qs, combo->currentText() + u" of "_qs + comboTexts(*combo).join(u", "_qs));
            QList<QListWidget *> lists = shown->findChildren<QListWidget *>();
            if (auto *list = qobject_cast<QListWidget *>(shown))
                lists.append(list);
            // Each list item is recorded with the id it carries, so two rows with the same text
            // but different targets do not count as equal.
            for (const QListWidget *list : lists) {
                for (int row = 0; row < list->count(); ++row)
                    add(u"item "_qs,
                        list->item(row)->text() + u" -> "_qs + list->item(row)->data(Qt::UserRole).toString());
            }
            for (const QCheckBox *box : shown->findChildren<QCheckBox *>())
                add(u"box "_qs, box->isChecked() ? u"on"_qs : u"off"_qs);
            body.sort();
        }
        page.append(
            card->name() + u" / "_qs + card->title() + u" / "_qs + card->summary() + u": "_qs + body.join(u" | "_qs));
    }
    return page;
}

// After each step the page updated by relabel() is compared with that of an inspector built from
// scratch on the same project, so the expected texts need not be written out.
TEST_F(InspectorTest, AfterRenamesAndTheirUndoAndRedoThePageIsWhatAFreshInspectorShows)
{
    // Documents naming the shown entity by its name, by a later name and
    // through its alias; its notes mention Bram, its friend is Bram, and
    // Bram's notes name it.
    addDocument(u"Waiting"_qs, u"Aria waits for Bram."_qs);
    addDocument(u"Riding"_qs, u"Ari rides."_qs);
    addDocument(u"Later"_qs, u"Arya Stone arrives."_qs);
    codex.aria->setValue(u"notes"_qs, u"Rides with Bram."_qs);
    codex.aria->setValue(u"friend"_qs, codex.bram->id().toString());
    codex.bram->setValue(u"notes"_qs, u"Follows Aria."_qs);
    codex.aria->setAliases({ u"Ari"_qs });
    inspector.rebuild();
    iw::core::undo::UndoStack &stack = codex.workspace->undoStack();
    using iw::core::entity::SetEntityAliasesCommand;
    using iw::core::entity::SetEntityNameCommand;
    struct Step
    {
        const char *name;
        std::function<void()> act;
    };
    // The steps continue one history. Once the alias is back, the stack holds the two renames;
    // undoing both returns the name to "Aria", and the single redo brings back "Arya Stone", not
    // the capitals. The friend's rename follows from there.
    const Step steps[] = {
        { "renamed to a name a document holds",
            [&] { stack.push(std::make_unique<SetEntityNameCommand>(codex.aria, u"Arya Stone"_qs)); } },
        { "the rename undone", [&] { stack.undo(); } },
        { "the rename redone", [&] { stack.redo(); } },
        { "renamed in another letter case",
            [&] { stack.push(std::make_unique<SetEntityNameCommand>(codex.aria, u"ARYA STONE"_qs)); } },
        { "the alias taken away",
            [&] { stack.push(std::make_unique<SetEntityAliasesCommand>(codex.aria, std::set<QString>())); } },
        { "the alias back", [&] { stack.undo(); } },
        { "both undone",
            [&] {
                stack.undo();
                stack.undo();
            } },
        { "the first rename redone", [&] { stack.redo(); } },
        // The friend's choices name every other person.
        { "the friend renamed", [&] { stack.push(std::make_unique<SetEntityNameCommand>(codex.bram, u"Zeb"_qs)); } },
        { "the friend's rename undone", [&] { stack.undo(); } },
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        inspector.relabel();
        // Built anew in each round and not shown, so it carries nothing over from earlier steps.
        // Its size equals that of the inspector under test.
        CodexInspector fresh;
        fresh.resize(520, 1400);
        fresh.setWorkspace(codex.workspace.get());
        fresh.setEntity(codex.aria->id());
        EXPECT_EQ(shownPage(inspector), shownPage(fresh));
    }
}

// Counts the layout requests the widgets it watches receive.
class LayoutRequests : public QObject
{
public:
    QStringList receivers; // the cards' names or the classes, one per request

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Returning false here and below lets the event go on to the widget, so watching does not
        // alter how the page is laid out.
        if (event->type() != QEvent::LayoutRequest)
            return false;
        const auto *card = qobject_cast<const PropertyCard *>(watched);
        receivers << (card ? u"card "_qs + card->name() : QString::fromLatin1(watched->metaObject()->className()));
        return false;
    }
};

// The texts above the cards (the entity's name, then its category): what
// each holds, what of it is painted and where in the inspector; then any
// label there.
QStringList headerPlaces(const CodexInspector &inspector)
{
    QStringList places;
    // Records a text in full, the text as painted, and its place and size. Comparing these strings
    // finds a label that has the right content but is a pixel off.
    const auto place = [&places](const QString &text, const QString &shown, QPoint at, QSize size) {
        places << u"%1 (%2) at %3,%4 %5x%6"_qs.arg(text, shown, QString::number(at.x()), QString::number(at.y()),
            QString::number(size.width()), QString::number(size.height()));
    };
    for (const EntityHeader *line : inspector.findChildren<EntityHeader *>()) {
        if (!line->isVisibleTo(&inspector))
            continue;
        // mapTo() turns the position within the header line into one within the inspector, so two
        // inspectors of the same size can be compared directly.
        place(line->name(), line->shownName(), line->mapTo(&inspector, line->nameRect().topLeft()),
            line->nameRect().size());
        place(line->category(), line->shownCategory(), line->mapTo(&inspector, line->categoryRect().topLeft()),
            line->categoryRect().size());
    }
    for (const QLabel *label : inspector.findChildren<QLabel *>()) {
        bool inCard = false;
        for (const PropertyCard *card : inspector.cards())
            inCard = inCard || card->isAncestorOf(label);
        if (!inCard && label->isVisibleTo(&inspector))
            place(label->text(), label->text(), label->mapTo(&inspector, QPoint()), label->size());
    }
    return places;
}

// A rename changes the header in place: the name and the category beside it
// sit where a fresh inspector puts them, whether the name grew, shrank or no
// longer fits the line, and neither the page nor a card is asked to lay out
// again for it. A name cut short shows whole as the tooltip over it, and the
// line reads as the name it shows.
TEST_F(InspectorTest, ARenameMovesOnlyTheHeaderToWhereAFreshInspectorPutsIt)
{
    iw::core::undo::UndoStack &stack = codex.workspace->undoStack();
    using iw::core::entity::SetEntityNameCommand;
    const auto rename
        = [&](const QString &name) { stack.push(std::make_unique<SetEntityNameCommand>(codex.aria, name)); };
    // One change of the name, and whether the result fits on the line uncut. A name that does not
    // fit must be painted shortened and offered whole as a tooltip.
    struct Step
    {
        const char *name;
        std::function<void()> act;
        bool whole; // the name fits the line and is shown uncut
    };
    // The first step changes nothing and shows that relabel() by itself causes no layout. 300 wide
    // letters cannot fit into the inspector's 520 pixels, and undo and redo then switch between
    // the short name "Al" and that one.
    const Step steps[] = {
        { "nothing renamed", [] {}, true },
        { "a longer name", [&] { rename(u"Aria of the Northern Marches"_qs); }, true },
        { "a shorter name", [&] { rename(u"Al"_qs); }, true },
        { "a name wider than the line", [&] { rename(QString(300, u'W')); }, false },
        { "undone", [&] { stack.undo(); }, true },
        { "redone", [&] { stack.redo(); }, false },
    };
    // What showing the page left to lay out is done first.
    for (int turn = 0; turn < 3; ++turn)
        QApplication::processEvents();
    LayoutRequests page;
    // Installed after the waiting layout work is done, so requests left from showing the page are
    // not recorded. Only the inspector and its cards are watched; the header line may update
    // itself.
    inspector.installEventFilter(&page);
    for (PropertyCard *card : inspector.cards())
        card->installEventFilter(&page);
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        page.receivers.clear();
        step.act();
        inspector.relabel();
        // Layout requests are posted, not sent at once, so events must run before an empty record
        // means anything.
        QApplication::processEvents();
        EXPECT_EQ(page.receivers, QStringList());
        CodexInspector fresh;
        // How much of a name fits depends on the width, so the new inspector takes the same size
        // and is shown and laid out before the positions are compared.
        fresh.resize(inspector.size());
        fresh.setWorkspace(codex.workspace.get());
        fresh.setEntity(codex.aria->id());
        fresh.show();
        QApplication::processEvents();
        const QStringList places = headerPlaces(inspector);
        EXPECT_EQ(places, headerPlaces(fresh));
        // Exactly two entries, the name and the category, both from the one header line; any
        // further visible label outside the cards would add a third.
        ASSERT_EQ(places.size(), 2);
        EXPECT_TRUE(places.front().startsWith(codex.aria->name() + u" ("_qs)) << places.front().toStdString();
        auto *line = inspector.findChild<EntityHeader *>();
        ASSERT_TRUE(line);
        // The name is painted in bold, so the expected shortening has to be measured with bold
        // metrics; the line's regular font would let more characters through.
        QFont bold = line->font();
        bold.setWeight(QFont::Bold);
        EXPECT_EQ(line->shownName(),
            QFontMetrics(bold).elidedText(codex.aria->name(), Qt::ElideRight, line->nameRect().width()));
        EXPECT_EQ(line->shownName() == codex.aria->name(), step.whole);
        EXPECT_EQ(line->accessibleName(), codex.aria->name());
        EXPECT_EQ(line->accessibleDescription(), u"Heroes"_qs);
        // Tooltips are shared by the whole application, so one raised in an earlier step is
        // dismissed before this step asks for its own.
        QToolTip::hideText();
        const QPoint overName = line->nameRect().center();
        // The event carries the point twice, within the line and on the screen: the first tells
        // that the pointer is over the name, the second where a tooltip belongs.
        QHelpEvent help(QEvent::ToolTip, overName, line->mapToGlobal(overName));
        QApplication::sendEvent(line, &help);
        EXPECT_EQ(QToolTip::isVisible(), !step.whole);
        if (!step.whole) {
            EXPECT_EQ(QToolTip::text(), codex.aria->name());
        }
    }
}

TEST_F(InspectorTest, AliasesAreTrimmedDistinctAndUnchangedSetsPushNothing)
{
    // The steps field is the total on the undo stack after the row, not the number the row adds.
    // Read downwards, 1, 1, 2 means that the second row pushed nothing.
    struct Case
    {
        const char *name;
        QString typed;
        std::set<QString> expected;
        int steps;
    };
    const std::vector<Case> cases = {
        { "repeats, empty parts and blanks", QStringLiteral(" Ari ,,Grey Lady, Ari,  "),
            { QStringLiteral("Ari"), QStringLiteral("Grey Lady") }, 1 },
        { "the same names in another order", QStringLiteral("Grey Lady, Ari"),
            { QStringLiteral("Ari"), QStringLiteral("Grey Lady") }, 1 },
        { "an empty line clears them", QString(), {}, 2 },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        auto *edit = qobject_cast<GrowingTextEdit *>(cardNamed(inspector, QStringLiteral("Aliases"))->body());
        ASSERT_TRUE(edit);
        typeAndLeave(edit, row.typed);
        EXPECT_EQ(codex.aria->aliases(), row.expected);
        EXPECT_EQ(codex.workspace->undoStack().undoCount(), row.steps);
    }
    EXPECT_EQ(codex.workspace->undoStack().undoText(), QStringLiteral("Set Aliases of Entity “Aria”"));
}

TEST_F(InspectorTest, CollapsedCardsStayCollapsedForTheNextEntity)
{
    QToolButton *expandCollapse = nullptr;
    for (QToolButton *button : inspector.findChildren<QToolButton *>()) {
        if (button->text() == QStringLiteral("Collapse All"))
            expandCollapse = button;
    }
    ASSERT_TRUE(expandCollapse);
    QTest::mouseClick(cardNamed(inspector, QStringLiteral("Aliases"))->arrowButton(), Qt::LeftButton);
    // The collapsed state is remembered by key and not by card, which is how it can apply to cards
    // made for another entity.
    EXPECT_TRUE(inspector.collapsedKeys().contains(QStringLiteral("section:aliases")));
    // Bram belongs to another category, so he gets cards of his own; the Aliases card must still
    // open collapsed and Notes, which was not touched, expanded.
    inspector.setEntity(codex.bram->id());
    EXPECT_TRUE(cardNamed(inspector, QStringLiteral("Aliases"))->isCollapsed());
    EXPECT_FALSE(cardNamed(inspector, QStringLiteral("Notes"))->isCollapsed());

    // Collapse everything, then the button offers to expand.
    for (QToolButton *button : inspector.findChildren<QToolButton *>()) {
        // The button is found by its text, which depends on the state of the cards. It still says
        // "Collapse All" here because some cards are expanded.
        if (button->text() == QStringLiteral("Collapse All"))
            QTest::mouseClick(button, Qt::LeftButton);
    }
    EXPECT_FALSE(PropertyCard::anyExpanded(inspector.cards()));
    bool offersExpand = false;
    for (QToolButton *button : inspector.findChildren<QToolButton *>())
        offersExpand = offersExpand || button->text() == QStringLiteral("Expand All");
    EXPECT_TRUE(offersExpand);
}

TEST_F(InspectorTest, CategoryEditorIsReusedAcrossSelections)
{
    // The editor does not exist until a category is selected for the first time.
    ASSERT_FALSE(inspector.categoryEditor());
    inspector.setCategory(codex.people);
    auto *editor = inspector.categoryEditor();
    ASSERT_TRUE(editor);
    EXPECT_TRUE(inspector.cards().empty());
    EXPECT_EQ(editor->declaredList()->count(), 8);
    // Selecting an entity must hide the editor without deleting it. The guarded pointer turns null
    // if it is deleted, so the calls on editor below are made only while it is alive.
    QPointer<QWidget> guard(editor);
    inspector.setEntity(codex.aria->id());
    ASSERT_TRUE(guard);
    EXPECT_TRUE(editor->isHidden());
    inspector.setCategory(codex.heroes);
    EXPECT_EQ(inspector.categoryEditor(), editor);
    // The reused editor must show the new category: Heroes declares one property of its own, where
    // People listed eight.
    EXPECT_EQ(editor->declaredList()->count(), 1);
}

TEST_F(InspectorTest, EmptySelectionShowsTheHintAndNoWorkspaceShowsNothing)
{
    // A default-constructed id stands for no selection.
    inspector.setEntity(ContentId());
    bool hint = false;
    for (QLabel *label : inspector.findChildren<QLabel *>())
        hint = hint || label->text().startsWith(QStringLiteral("Select an entity or a category"));
    EXPECT_TRUE(hint);
    inspector.setWorkspace(nullptr);
    // Without a workspace even the hint is gone, and at once: no events run between the call and
    // this check.
    EXPECT_TRUE(inspector.findChildren<QLabel *>().isEmpty());
}

TEST_F(InspectorTest, ReadOnlyLibraryEntityShowsValuesAsTextAndNoButtons)
{
    auto library = std::make_unique<iw::core::project::Project>();
    const auto category = iw::test::addCategory(*library, QStringLiteral("Beasts"));
    library->taxonomy().category(category)->setField(iw::core::taxonomy::Field(
        QStringLiteral("habitat"), QStringLiteral("Habitat"), iw::core::taxonomy::FieldType::text));
    auto *dain = iw::test::addEntity(*library, category, QStringLiteral("Dain"));
    dain->setValue(QStringLiteral("habitat"), QStringLiteral("Marsh"));
    // Ownership of the library goes to the workspace. dain still points at the entity inside it,
    // which the test relies on when it asks for the id below.
    iw::test::mountLibrary(*codex.workspace, std::move(library), QStringLiteral("Bestiary"));
    inspector.setWorkspace(codex.workspace.get());
    inspector.setEntity(dain->id());

    bool note = false;
    for (QLabel *label : inspector.findChildren<QLabel *>())
        note = note || label->text() == QStringLiteral("From a mounted library — read-only.");
    EXPECT_TRUE(note);
    // In a read-only entity values are plain labels, so there must be no text editor anywhere in
    // the inspector, not just in the Habitat card.
    EXPECT_TRUE(inspector.findChildren<GrowingTextEdit *>().isEmpty());
    for (QPushButton *button : inspector.findChildren<QPushButton *>())
        EXPECT_NE(button->text(), QStringLiteral("+ Add Field"));
    auto *value = qobject_cast<QLabel *>(cardNamed(inspector, QStringLiteral("Habitat"))->body());
    ASSERT_TRUE(value);
    EXPECT_EQ(value->text(), QStringLiteral("Marsh"));
    // Dain has neither aliases nor pictures, and with nothing to show or edit these two cards are
    // left out.
    EXPECT_FALSE(cardNamed(inspector, QStringLiteral("Aliases")));
    EXPECT_FALSE(cardNamed(inspector, QStringLiteral("Gallery")));
}

TEST_F(InspectorTest, DroppingACardRequestsAMoveOnlyWhenTheOrderChanges)
{
    // The eight properties of "People" share their origin and can be dragged.
    PropertyCard *notes = cardNamed(inspector, QStringLiteral("Notes"));
    PropertyCard *age = cardNamed(inspector, QStringLiteral("Age"));
    PropertyCard *realm = cardNamed(inspector, QStringLiteral("Realm"));
    PropertyCard *quest = cardNamed(inspector, QStringLiteral("Quest"));
    ASSERT_TRUE(notes && age && realm && quest);
    // Indentation marks inherited properties: Notes comes from People, while Quest is declared by
    // Aria's own category.
    EXPECT_TRUE(notes->isIndented());
    EXPECT_FALSE(quest->isIndented());
    QSignalSpy moves(&inspector, &CodexInspector::moveFieldBeforeRequested);

    // Just below itself, above the centre of the next card: no move.
    Q_EMIT notes->reorderDropped(QPoint(10, age->geometry().center().y() - 1));
    QApplication::processEvents();
    EXPECT_EQ(moves.count(), 0);

    // Below every card of the group: after the last one.
    Q_EMIT notes->reorderDragged(QPoint(10, realm->geometry().bottom()));
    // While dragging, the indicator is drawn 4 pixels below the last card of the group. An empty
    // key to insert before stands for the end of the group.
    EXPECT_EQ(inspector.dropIndicatorY(), realm->geometry().bottom() + 4);
    EXPECT_TRUE(inspector.dropBeforeKey().isEmpty());
    Q_EMIT notes->reorderDropped(QPoint(10, realm->geometry().bottom()));
    // The drop removes the indicator, for which -1 is the "not shown" value.
    EXPECT_EQ(inspector.dropIndicatorY(), -1);
    QApplication::processEvents();
    ASSERT_EQ(moves.count(), 1);
    EXPECT_EQ(moves.first().at(0).toString(), QStringLiteral("notes"));
    EXPECT_TRUE(moves.first().at(1).toString().isEmpty());

    // Far above the group: before its first card.
    Q_EMIT realm->reorderDropped(QPoint(10, -500));
    QApplication::processEvents();
    ASSERT_EQ(moves.count(), 2);
    EXPECT_EQ(moves.last().at(0).toString(), QStringLiteral("realm"));
    EXPECT_EQ(moves.last().at(1).toString(), QStringLiteral("notes"));
}

// A photograph in the gallery is read at the size of its icon, and read
// again once the file changes.
TEST(InspectorGalleryTest, PicturesAreReadAtIconSizeAndAgainWhenTheFileChanges)
{
    // A real folder is needed because the gallery reads picture files. The workspace is opened on
    // it, and the media's path "assets/portrait.png" is relative to it.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkpath(u"assets"_qs));
    const QString file = folder.filePath(u"assets/portrait.png"_qs);
    iw::app::workspace::Workspace workspace(nullptr, folder.path());
    iw::core::project::Project &project = workspace.project();
    iw::core::entity::Entity *aria
        = iw::test::addEntity(project, iw::test::addCategory(project, u"People"_qs), u"Aria"_qs);
    auto media = std::make_unique<iw::core::media::Media>(
        ContentId::create(), iw::core::media::MediaKind::image, u"Portrait"_qs);
    media->setAssetPath(u"assets/portrait.png"_qs);
    aria->setGallery({ media->id() });
    project.addObject(std::move(media));
    CodexInspector inspector;
    inspector.setWorkspace(&workspace);

    struct Case
    {
        const char *name;
        QSize picture;
        QSize icon;
    };
    // Pictures are scaled to fit 72 by 72 with their proportions kept. 400x300 is scaled by 72/400
    // to 72x54, and 150x600 by 72/600 to 18x72. 40x20 already fits and is not enlarged.
    const Case cases[] = {
        { "a wide photograph", QSize(400, 300), QSize(72, 54) },
        { "replaced by a tall one", QSize(150, 600), QSize(18, 72) },
        { "a small picture as it is", QSize(40, 20), QSize(40, 20) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QImage image(c.picture, QImage::Format_RGB32);
        image.fill(Qt::darkRed);
        // Each case writes to the same path, so a picture remembered by its path alone would show
        // the size from the case before.
        ASSERT_TRUE(image.save(file, "PNG"));
        inspector.setEntity(aria->id());
        auto *list = cardNamed(inspector, u"Gallery"_qs)->body()->findChild<QListWidget *>();
        ASSERT_TRUE(list);
        ASSERT_EQ(list->count(), 1);
        // The icon reports the sizes of the pictures it holds, so a photograph kept at full size
        // would show up here as 400x300.
        EXPECT_EQ(list->item(0)->icon().availableSizes(), QList<QSize>({ c.icon }));
        // Selecting nothing leaves the entity, so that the next round selects it afresh and looks
        // at the file again.
        inspector.setEntity(ContentId());
    }
}

TEST_F(InspectorTest, SetAsCoverOnTheThirdImageReordersTheGalleryInOneStep)
{
    std::vector<ContentId> gallery;
    for (const QString &caption :
        { QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D") }) {
        const ContentId id = ContentId::create();
        codex.workspace->project().addObject(
            std::make_unique<iw::core::media::Media>(id, iw::core::media::MediaKind::image, caption));
        gallery.push_back(id);
    }
    codex.aria->setGallery(gallery);
    inspector.rebuild();
    auto *list = cardNamed(inspector, QStringLiteral("Gallery"))->body()->findChild<QListWidget *>();
    ASSERT_TRUE(list);
    // The first picture of the gallery is the cover, and its caption says so.
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("A — cover"));
    EXPECT_EQ(list->item(2)->toolTip(), QString());

    const auto chooseInMenu = [](const QString &action) {
        // The context menu runs its own event loop and blocks the code that opens it. The choice
        // is therefore queued beforehand and carried out from within that loop.
        QTimer::singleShot(0, [action] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction *entry : menu->actions()) {
                if (entry->text() == action)
                    entry->trigger();
            }
            // The menu is closed even if no entry matched; otherwise its loop would go on and the
            // test would hang.
            menu->close();
        });
    };
    chooseInMenu(QStringLiteral("Set as Cover"));
    // The menu acts on the item under the given point, so the centre of the third item selects the
    // picture it applies to.
    Q_EMIT list->customContextMenuRequested(list->visualItemRect(list->item(2)).center());
    // The third picture moves to the front and the others keep their order: A, B, C, D becomes C,
    // A, B, D. Swapping it with the first would give C, B, A, D.
    EXPECT_EQ(codex.aria->gallery(), (std::vector<ContentId> { gallery[2], gallery[0], gallery[1], gallery[3] }));
    EXPECT_EQ(codex.workspace->undoStack().undoCount(), 1);
    EXPECT_EQ(codex.workspace->undoStack().undoText(), QStringLiteral("Edit Gallery of Entity “Aria”"));
    // Lets pending updates of the page run before the list is looked up again; the earlier pointer
    // may no longer be the one on show.
    QApplication::processEvents();

    // The first image is already the cover; moving it left changes nothing.
    list = cardNamed(inspector, QStringLiteral("Gallery"))->body()->findChild<QListWidget *>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("C — cover"));
    chooseInMenu(QStringLiteral("Move Left"));
    Q_EMIT list->customContextMenuRequested(list->visualItemRect(list->item(0)).center());
    // Still the one step from setting the cover: a move that changes nothing must not add an undo
    // step.
    EXPECT_EQ(codex.workspace->undoStack().undoCount(), 1);
}

} // namespace
