// "Save as Image…" of the analytics panels: the chosen file holds the panel's
// picture, cancelling writes nothing, and a picture that could not be saved
// is said so.

#include "desktop/theme/widgetimage.h"

#include "desktop/analytics/pacingpanel.h"

#include "support/modalanswers.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include <gtest/gtest.h>

namespace {

class WidgetImageTest : public ::testing::Test
{
protected:
    void TearDown() override { iw::test::stopModalAnswers(); }
};

TEST_F(WidgetImageTest, TheChosenFileHoldsThePanelAndCancellingWritesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    iw::desktop::analytics::PacingPanel panel;
    panel.resize(320, 120);
    panel.show();

    const QString chosen = QDir(dir.path()).filePath(QStringLiteral("pacing.png"));
    iw::test::chooseInFileDialog(chosen);
    EXPECT_TRUE(iw::desktop::theme::saveWidgetAsImage(&panel, QStringLiteral("pacing.png")));
    const QImage saved(chosen);
    EXPECT_EQ(saved.size(), QSize(320, 120) * panel.devicePixelRatio());

    iw::test::chooseInFileDialog(QString());
    EXPECT_TRUE(iw::desktop::theme::saveWidgetAsImage(&panel, QStringLiteral("other.png")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({ QStringLiteral("pacing.png") }));

    // A folder that does not exist cannot take the picture.
    iw::test::Told told;
    iw::test::chooseInFileDialog(QDir(dir.path()).filePath(QStringLiteral("missing/pacing.png")));
    iw::test::answerMessageBox(QMessageBox::Ok, &told);
    EXPECT_FALSE(iw::desktop::theme::saveWidgetAsImage(&panel, QStringLiteral("pacing.png")));
    EXPECT_TRUE(told.shown);
    EXPECT_EQ(told.title, QStringLiteral("Save as Image"));
}

} // namespace
