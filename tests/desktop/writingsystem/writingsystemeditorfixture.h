/*
 * Gives each test a live editor panel over an in-memory project, with helpers that find its
 * widgets by their text or accessible name and drive the canvas with mouse events. Tests act
 * through those widgets and then read the outcome from the workspace, the script through stored()
 * and the history through undo(). A test that writes into a language directly through language()
 * has to call panel.reload() afterwards, before it uses the panel again.
 */
#pragma once

// The writing-system editor on the sample project's language ("Chart-cant",
// sixteen sounds and no glyphs yet), shown at a fixed size so the canvas can
// be drawn on with the mouse, and a second, empty language beside it.

#include "app/sample/sampleproject.h"
#include "app/workspace/workspace.h"
#include "core/conlang/language.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"
#include "desktop/writingsystem/glyphcanvas.h"
#include "desktop/writingsystem/glyphtoolpalette.h"
#include "desktop/writingsystem/strokelistpanel.h"
#include "desktop/writingsystem/writingsystemeditor.h"
#include "support/modalanswers.h"

#include <QtCore/QDate>
#include <QtCore/QUuid>
#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QTabWidget>

#include <gtest/gtest.h>

#include <memory>

namespace iw::test {

class WritingSystemEditorTest : public ::testing::Test
{
public:
    WritingSystemEditorTest()
    {
        // Runs before the second language is added, so languageId can only name one of the
        // sample's own.
        for (const core::foundation::ContentId &id : workspace->project().objectIds()) {
            if (dynamic_cast<core::conlang::Language *>(workspace->project().object(id)))
                languageId = id;
        }
        auto second = std::make_unique<core::conlang::Language>(
            core::foundation::ContentId(QUuid::createUuid()), QStringLiteral("Aaru"));
        // The id is read here because the next line moves the object out of second.
        otherId = second->id();
        workspace->project().addObject(std::move(second));
        panel.resize(1500, 900);
        panel.show();
        panel.setWorkspace(workspace.get());
        panel.showLanguage(languageId);
    }

    ~WritingSystemEditorTest() override { stopModalAnswers(); }

    // A null id stands for the sample's language. Any other id must name a language in the
    // project, since the cast result is dereferenced at once.
    core::conlang::Language &language(core::foundation::ContentId id = {}) const
    {
        return *dynamic_cast<core::conlang::Language *>(workspace->project().object(id.isNull() ? languageId : id));
    }
    const core::conlang::WritingSystem &stored() const { return language().writingSystem(); }
    core::undo::UndoStack &undo() const { return workspace->undoStack(); }
    desktop::writingsystem::GlyphCanvas &canvas() const { return *panel.canvas(); }

    template <typename T> T *labelled(const QString &accessibleName) const
    {
        for (T *widget : panel.findChildren<T *>()) {
            if (widget->accessibleName() == accessibleName)
                return widget;
        }
        return nullptr;
    }

    QAbstractButton *button(const QString &text) const
    {
        // The stroke list has buttons of its own ("Copy" among them).
        for (QAbstractButton *candidate : panel.findChildren<QAbstractButton *>()) {
            if (candidate->text() == text && !panel.strokeList()->isAncestorOf(candidate))
                return candidate;
        }
        return nullptr;
    }

    // The line edit of a form row, found by its label's text.
    template <typename T> T *field(const QString &labelText) const
    {
        for (QLabel *label : panel.findChildren<QLabel *>()) {
            // The first label with this text and a buddy decides: if that buddy is not a T the
            // result is null, and no later label is tried.
            if (label->text() == labelText && label->buddy())
                return qobject_cast<T *>(label->buddy());
        }
        return nullptr;
    }

    QString canvasStatus() const { return labelled<QLabel>(QStringLiteral("Canvas status"))->text(); }

    // A drag with the line tool between two points of the glyph box.
    void drawLine(double u0, double v0, double u1, double v1)
    {
        panel.toolPalette()->setTool(app::writingsystem::CanvasTool::line);
        const QPoint from = canvas().mapFromGlyph(u0, v0).toPoint();
        const QPoint to = canvas().mapFromGlyph(u1, v1).toPoint();
        QTest::mousePress(&canvas(), Qt::LeftButton, Qt::NoModifier, from);
        // Built by hand so that it reports the left button as held while no button caused the
        // event, which is how Qt describes a drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(to), canvas().mapToGlobal(QPointF(to)), Qt::NoButton,
            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&canvas(), &move);
        QTest::mouseRelease(&canvas(), Qt::LeftButton, Qt::NoModifier, to);
    }

    // Declared before panel, so it is built first and destroyed last: the panel is handed a raw
    // pointer to it and must not outlive it.
    std::unique_ptr<app::workspace::Workspace> workspace
        = std::make_unique<app::workspace::Workspace>(app::sample::buildSampleProject(QDate(2026, 1, 1)), QString());
    core::foundation::ContentId languageId;
    core::foundation::ContentId otherId;
    desktop::writingsystem::WritingSystemEditor panel;
};

} // namespace iw::test
