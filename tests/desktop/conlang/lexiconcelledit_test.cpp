// Typing into a cell of a language table through the table's own editor:
// the commit reloads the editor, and no editor the table has let go of may
// be committed afterwards (Qt warns "commitData called with an editor that
// does not belong to this view", and the typed text can be lost).

#include "conlang/languagefixture.h"

#include "core/undo/undostack.h"
#include "support/modalanswers.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include <gtest/gtest.h>

#include <functional>

namespace lexiconcelledittest {
namespace {

using iw::test::buttonWithText;
using iw::test::LanguageFixture;

// Collects the warnings Qt prints about item views while it lives, and
// hands every other message on.
class ItemViewWarnings
{
public:
    ItemViewWarnings()
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&ItemViewWarnings::handle);
    }
    ~ItemViewWarnings()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    QStringList messages() const { return m_messages; }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (s_current && message.contains(u"does not belong to this view"_qs))
            s_current->m_messages << message;
        else if (s_current && s_current->m_previous)
            s_current->m_previous(type, context, message);
    }

    static inline ItemViewWarnings *s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    QStringList m_messages;
};

struct LexiconCellEditTest : ::testing::Test, LanguageFixture
{
    LexiconCellEditTest()
    {
        panel.resize(1000, 800);
        panel.show();
        panel.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&panel));
        editor().tabs()->setCurrentIndex(2); // Lexicon
    }
    ~LexiconCellEditTest() override { iw::test::stopModalAnswers(); }

    QTableWidget *lexicon() const { return child<QTableWidget>(u"lexicon"_qs); }

    // The line edit the table opened on a cell.
    QLineEdit *openEditor() const
    {
        for (QLineEdit *line : lexicon()->viewport()->findChildren<QLineEdit *>()) {
            if (line->isVisible())
                return line;
        }
        return nullptr;
    }
};

struct FinishCase
{
    const char *name;
    std::function<void(LexiconCellEditTest &, QLineEdit *)> finish;
};

TEST_F(LexiconCellEditTest, ATypedWordIsOneStepAndNoStaleEditorIsCommitted)
{
    const std::vector<FinishCase> cases = {
        { "Return", [](auto &, QLineEdit *line) { QTest::keyClick(line, Qt::Key_Return); } },
        { "Tab to the next cell", [](auto &, QLineEdit *line) { QTest::keyClick(line, Qt::Key_Tab); } },
        { "focus moved elsewhere",
            [](auto &t, QLineEdit *) {
                auto *search = t.template child<QLineEdit>(u"search"_qs);
                search->setFocus(Qt::MouseFocusReason);
                QApplication::processEvents();
            } },
    };
    for (const FinishCase &row : cases) {
        SCOPED_TRACE(row.name);
        iw::core::undo::UndoStack &stack = workspace->undoStack();
        const int steps = stack.undoCount();
        const size_t words = language().lexicon().size();
        ItemViewWarnings warnings;

        buttonWithText<QPushButton>(editor(), u"Add Word"_qs)->click();
        QApplication::processEvents();
        QLineEdit *line = openEditor();
        ASSERT_NE(line, nullptr);
        line->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(line, u"tor"_qs);
        row.finish(*this, line);
        // The editors the table let go of are deleted later: let that run.
        QTest::qWait(50);
        QApplication::processEvents();

        EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join(u'\n').toStdString();
        ASSERT_EQ(language().lexicon().size(), words + 1);
        EXPECT_EQ(language().lexicon().back().word, u"tor"_qs);
        EXPECT_EQ(stack.undoCount(), steps + 1);
        EXPECT_EQ(stack.undoText(), u"Add Word “tor” to “Chart-cant”"_qs);
        // Whatever editor is still open is left without a commit.
        if (QLineEdit *still = openEditor())
            QTest::keyClick(still, Qt::Key_Escape);
        stack.undo();
        panel.refresh();
    }
}

} // namespace
} // namespace lexiconcelledittest
