#pragma once

// What the main window's tests share: a clean settings store before each
// window is built, and a copy of the sample project on disk.

#include "app/sample/samplefolder.h"

#include <QtCore/QDir>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

namespace iw::test {

class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every window starts from no settings at all, like a first run.
        QSettings().clear();
        QSettings().sync();
    }

    // A fresh copy of the sample project; its folder lives as long as the test.
    QString sampleFolder()
    {
        if (!m_sampleDir.isValid())
            return {};
        const QString folder = QDir(m_sampleDir.path()).filePath(QStringLiteral("Evermere"));
        const auto made = app::sample::prepareSampleProject(folder);
        EXPECT_TRUE(made.ok()) << made.message().toStdString();
        return made.ok() ? made.value() : QString();
    }

    // Closes the next message box (or other modal window) as soon as it
    // opens, so a warning cannot stall the test; returns its text.
    static void dismissNextModal(QString *text)
    {
        QTimer::singleShot(0, [text] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            if (text)
                *text = modal->property("text").toString();
            modal->close();
        });
    }

private:
    QTemporaryDir m_sampleDir;
};

} // namespace iw::test
