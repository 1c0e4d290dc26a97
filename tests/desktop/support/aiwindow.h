#pragma once

// What the window tests of the AI commands share: the path the scripted
// service answers on, a window that asks that service, and entities counted
// by name.

#include "core/entity/entity.h"
#include "core/project/project.h"
#include "desktop/shell/mainwindow.h"
#include "desktop/shell/preferences.h"
#include "support/loopbackhttp.h"
#include "support/memorysecretstore.h"
#include "support/modalanswers.h"
#include "support/windowfixture.h"

#include <QtCore/QSettings>
#include <QtCore/QString>

#include <memory>

namespace iw::test {

inline constexpr const char *kAiChatPath = "/v1/chat/completions";

// The AI settings name the scripted loopback service before any window is
// built; buildWindow() then makes the window with its key kept in memory.
// A test adds its own settings between the two and scripts the server's
// answers whenever it likes.
class AiWindowTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(server.listening());
        QSettings settings;
        settings.setValue(QStringLiteral("ai/endpoint"), server.urlText(kAiChatPath));
        settings.setValue(QStringLiteral("ai/model"), QStringLiteral("test-model"));
        settings.sync();
    }
    void TearDown() override
    {
        stopModalAnswers();
        window.reset();
    }

    void buildWindow()
    {
        window = std::make_unique<desktop::shell::MainWindow>();
        window->preferences().setSecretStore(std::make_unique<MemorySecretStore>());
    }

    // Declared before the window, so the window (and its requests) go first.
    LoopbackHttpServer server;
    std::unique_ptr<desktop::shell::MainWindow> window;
};

inline int countEntitiesNamed(const core::project::Project &project, const QString &name)
{
    int count = 0;
    for (const auto &[id, object] : project.objects()) {
        const auto *entity = dynamic_cast<const core::entity::Entity *>(object.get());
        if (entity && entity->name() == name)
            ++count;
    }
    return count;
}

} // namespace iw::test
