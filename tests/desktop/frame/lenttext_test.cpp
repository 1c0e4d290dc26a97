// A job on the pool is lent the editor's text and copies it for itself; the
// editor takes it back before it changes the text. The copy of a long text
// takes most of a second on a busy machine, and the take-back comes from a
// keystroke on the GUI thread: it must not wait for the copy, and the job
// must end with the whole text or with nothing, never with a part of it or
// a text changed under it.

#include "desktop/frame/lenttext.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QString>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <thread>

namespace {

using iw::desktop::frame::LentText;

// Long enough that its copy is hundreds of pieces.
QString longText()
{
    return QStringLiteral("abcdefghijklmnopqrstuvw").repeated(64 * 1024 * 1024 / 23);
}

TEST(LentTextTest, JobGetsTheWholeTextOrNothing)
{
    const QString text = longText();
    enum class TakeBack { never, beforeTheCopy, afterTheCopy };
    struct Case
    {
        const char *name;
        TakeBack takeBack;
        bool copied;
    };
    const Case cases[] = {
        { "kept by the job", TakeBack::never, true },
        { "taken back before the job began", TakeBack::beforeTheCopy, false },
        { "taken back once copied", TakeBack::afterTheCopy, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString editors(text.constData(), text.size());
        LentText lent(editors);
        if (c.takeBack == TakeBack::beforeTheCopy)
            lent.takeBack();
        const std::optional<QString> own = lent.copy();
        if (c.takeBack == TakeBack::afterTheCopy)
            lent.takeBack();
        ASSERT_EQ(own.has_value(), c.copied);
        if (own) {
            EXPECT_TRUE(*own == text);
            EXPECT_NE(own->constData(), editors.constData());
        }
        // Either way the editor holds its text alone again, and takes an
        // edit in place.
        EXPECT_TRUE(editors.isDetached());
    }
}

// A take-back while the job copies: the job stops at its next piece and
// finds nothing, and the editor waits for that piece only, not for the rest
// of the copy (which the text then is free to change under).
TEST(LentTextTest, TakeBackDuringTheCopyWaitsForOnePieceAtMost)
{
    const QString text = longText();
    int stoppedMidway = 0;
    for (int attempt = 0; attempt < 5 && stoppedMidway < 3; ++attempt) {
        QString editors(text.constData(), text.size());
        LentText lent(editors);
        std::future<std::optional<QString>> job = std::async(std::launch::async, [&lent] { return lent.copy(); });
        while (lent.copied() == 0)
            std::this_thread::yield();
        QElapsedTimer waited;
        waited.start();
        lent.takeBack();
        const qint64 elapsed = waited.elapsed();
        const qsizetype copiedThen = lent.copied();
        ASSERT_TRUE(editors.isDetached());
        // The text changes at once; the job must not read it any more.
        editors[0] = u'!';
        editors[editors.size() - 1] = u'!';
        const std::optional<QString> own = job.get();
        if (copiedThen == text.size()) {
            // The copy ended before the take-back was asked for: kept whole.
            ASSERT_TRUE(own.has_value());
            EXPECT_TRUE(*own == text);
            continue;
        }
        ++stoppedMidway;
        EXPECT_FALSE(own.has_value());
        EXPECT_EQ(lent.copied(), copiedThen);
        // A piece is copied in well under a millisecond; the bound leaves
        // room for a busy machine with sanitizers (a copy made whole under
        // one lock never gets here: it is seen only once it is done).
        EXPECT_LT(elapsed, 250) << "the take-back waited for the copy under way";
    }
    EXPECT_GT(stoppedMidway, 0);
}

} // namespace
