#pragma once

// A main window over a fresh copy of the sample project, built before each
// test, and the look-ups its tests share.

#include "app/workspace/workspace.h"
#include "core/content/contentobject.h"
#include "core/content/objectkind.h"
#include "core/project/project.h"
#include "desktop/shell/mainwindow.h"
#include "support/windowfixture.h"

#include <QtCore/QString>

#include <DockAreaWidget.h>
#include <DockWidget.h>

#include <gtest/gtest.h>

#include <memory>

namespace iw::test {

class SampleWindowTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        window = std::make_unique<desktop::shell::MainWindow>();
        const auto opened = window->openProjectPath(sampleFolder());
        ASSERT_TRUE(opened.ok()) << opened.message().toStdString();
    }

    core::project::Project &project() const { return window->workspace().project(); }

    // The first object of the kind, by id; null when the sample has none.
    core::foundation::ContentId firstOf(core::content::ObjectKind kind) const
    {
        for (const auto &[id, object] : project().objects()) {
            if (object->kind() == kind)
                return id;
        }
        return {};
    }

    // The panel of the named dock, or null when it is missing or of another
    // type.
    template <typename T> T *panel(const char *name) const
    {
        return qobject_cast<T *>(window->panel(QString::fromLatin1(name)));
    }

    // The named dock is open and the one shown in its area.
    bool isRaised(const QString &name) const
    {
        ads::CDockWidget *dock = window->dock(name);
        return dock && !dock->isClosed() && dock->dockAreaWidget()
            && dock->dockAreaWidget()->currentDockWidget() == dock;
    }

    std::unique_ptr<desktop::shell::MainWindow> window;
};

} // namespace iw::test
