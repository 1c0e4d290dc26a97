#pragma once

// What the analytics panels' tests share: a workspace over an in-memory
// project with scenes added to it, and the tooltip a panel shows for a hover.

#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/project/project.h"

#include <QtGui/QHelpEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace iw::test {

class AnalyticsTest : public ::testing::Test
{
protected:
    void SetUp() override { workspace = std::make_unique<app::workspace::Workspace>(); }

    void TearDown() override { QToolTip::hideText(); }

    // A top-level prose document after the ones added before it.
    core::foundation::ContentId addScene(
        const QString &title, const QString &body, const QString &pointOfView = {}, int tension = 0)
    {
        auto document = std::make_unique<core::document::Document>(
            core::foundation::ContentId::create(), core::document::DocumentKind::prose, title);
        document->setBody(body);
        document->setPointOfView(pointOfView);
        document->setTensionLevel(tension);
        document->setSortOrder(m_added++);
        const core::foundation::ContentId id = document->id();
        workspace->project().addObject(std::move(document));
        return id;
    }

    core::document::Document *document(core::foundation::ContentId id) const
    {
        return static_cast<core::document::Document *>(workspace->project().object(id));
    }

    // The tooltip a hover at the point shows, or empty when none is shown.
    static QString hoverText(QWidget *widget, QPoint point)
    {
        // A hidden tooltip lingers for a moment: the next hover must not read it.
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
        QHelpEvent help(QEvent::ToolTip, point, widget->mapToGlobal(point));
        QApplication::sendEvent(widget, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }

    static QString words(int count)
    {
        QStringList list;
        for (int i = 0; i < count; ++i)
            list << QStringLiteral("word");
        return list.join(u' ');
    }

    std::unique_ptr<app::workspace::Workspace> workspace;

private:
    int m_added = 0;
};

} // namespace iw::test
