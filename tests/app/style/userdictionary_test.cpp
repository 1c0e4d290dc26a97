// The writer's dictionary file: read whatever state it is in, and never left
// cut off by a process killed while it adds a word.

#include "app/style/userdictionary.h"
#include "support/appfixture.h"
#include "support/testchild.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <cstdio>

using iw::app::style::addUserDictionaryWord;
using iw::app::style::readUserDictionary;

namespace {

struct ReadCase
{
    const char *name;
    QByteArray bytes;
    QStringList words;
};

TEST(UserDictionary, ReadsWhatIsUsableOfAnyFile)
{
    const ReadCase cases[] = {
        { "plain lines", "alpha\nbeta\n", { u"alpha"_qs, u"beta"_qs } },
        { "no final line end", "alpha\nbeta", { u"alpha"_qs, u"beta"_qs } },
        { "windows and old mac line ends", "alpha\r\nbeta\rgamma\r\n", { u"alpha"_qs, u"beta"_qs, u"gamma"_qs } },
        { "blank and padded lines", "\n  alpha \n\t\n beta\n\n", { u"alpha"_qs, u"beta"_qs } },
        { "invalid UTF-8 drops its line only", "alpha\n\xff\xfe bad\nbeta\n", { u"alpha"_qs, u"beta"_qs } },
        { "control characters", QByteArray("alpha\nbe\0ta\ngamma\x01\n", 19), { u"alpha"_qs } },
        { "an over-long line", "alpha\n" + QByteArray(500, 'x') + "\nbeta\n", { u"alpha"_qs, u"beta"_qs } },
        { "non-ASCII words", "café\nnaïve\n", { u"café"_qs, u"naïve"_qs } },
        { "a line cut off mid character", "alpha\ncaf\xc3", { u"alpha"_qs } },
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"userdictionary.txt"_qs);
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(c.name);
        iw::test::writeFile(path, c.bytes);
        EXPECT_EQ(readUserDictionary(path), c.words);
    }
    EXPECT_TRUE(readUserDictionary(dir.filePath(u"missing.txt"_qs)).isEmpty());
    EXPECT_TRUE(readUserDictionary(dir.path()).isEmpty());
}

TEST(UserDictionary, AddingKeepsTheWordsAndEndsEveryLine)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"new/folder/userdictionary.txt"_qs);
    ASSERT_TRUE(addUserDictionaryWord(path, u" Evermere "_qs).ok());
    ASSERT_TRUE(addUserDictionaryWord(path, u"evermere"_qs).ok()); // known already
    ASSERT_TRUE(addUserDictionaryWord(path, u"   "_qs).ok());
    ASSERT_TRUE(addUserDictionaryWord(path, u"Tollan"_qs).ok());
    EXPECT_EQ(iw::test::readFile(path), QByteArray("Evermere\nTollan\n"));
    // A malformed file is tidied on the next write, its usable words kept.
    iw::test::writeFile(path, "Evermere\r\n\xff\xff\nTollan");
    ASSERT_TRUE(addUserDictionaryWord(path, u"Mira"_qs).ok());
    EXPECT_EQ(iw::test::readFile(path), QByteArray("Evermere\nTollan\nMira\n"));
    // A word with a line break in it cannot become two lines.
    EXPECT_FALSE(addUserDictionaryWord(path, u"two\nwords"_qs).ok());
    EXPECT_EQ(readUserDictionary(path), QStringList({ u"Evermere"_qs, u"Tollan"_qs, u"Mira"_qs }));
}

TEST(UserDictionary, AFileThatCannotBeWrittenIsAnError)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file's place is taken by a folder.
    const QString path = dir.filePath(u"userdictionary.txt"_qs);
    ASSERT_TRUE(QDir().mkpath(path));
    EXPECT_FALSE(addUserDictionaryWord(path, u"word"_qs).ok());
}

// Kills a child that keeps adding words to a large dictionary at random
// moments: every time, the file is a whole list, each line a word the child
// wrote in full, ending with a line end.
TEST(UserDictionary, AKillMidWriteLeavesAWholeFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"userdictionary.txt"_qs);
    QByteArray start;
    for (int i = 0; i < 20000; ++i)
        start += "startword" + QByteArray::number(i) + '\n';
    iw::test::writeFile(path, start);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        std::unique_ptr<QProcess> child
            = iw::test::startTestChild(u"DISABLED_UserDictionaryChild.*"_qs, { { u"IW_DICTIONARY_PATH"_qs, path } });
        ASSERT_TRUE(child);
        QByteArray out;
        while (!out.contains("adding") && child->state() == QProcess::Running) {
            child->waitForReadyRead(1000);
            out += child->readAllStandardOutput();
        }
        QThread::msleep(QRandomGenerator::global()->bounded(60));
        child->kill();
        child->waitForFinished();
        const QByteArray bytes = iw::test::readFile(path);
        ASSERT_TRUE(bytes.endsWith('\n'));
        const QStringList words = readUserDictionary(path);
        ASSERT_GE(words.size(), 20000);
        for (const QString &word : words) {
            ASSERT_TRUE(word.startsWith(u"startword"_qs) || word.startsWith(u"added"_qs)) << word.toStdString();
            ASSERT_TRUE(word.back().isDigit()) << word.toStdString();
        }
        EXPECT_EQ(bytes.count('\n'), words.size());
    }
    // No temporary file of a killed write stays visible as the dictionary.
    EXPECT_EQ(readUserDictionary(path).first(), u"startword0"_qs);
}

// Runs only inside the child process the test above starts.
TEST(DISABLED_UserDictionaryChild, AddsWordsUntilKilled)
{
    iw::test::ensureApplication();
    const QString path = qEnvironmentVariable("IW_DICTIONARY_PATH");
    ASSERT_FALSE(path.isEmpty());
    for (int i = 0; i < 100000; ++i) {
        std::fputs("adding\n", stdout);
        std::fflush(stdout);
        const QString word
            = u"added"_qs + QString::number(QRandomGenerator::global()->generate()) + u'x' + QString::number(i);
        ASSERT_TRUE(addUserDictionaryWord(path, word).ok());
    }
}

} // namespace
