#include "app/style/sharedlistspellchecker.h"

#include <QtCore/QPromise>

#include <gtest/gtest.h>

using namespace iw::app::style;

namespace {

SharedWordList listOf(const QStringList &words)
{
    auto list = std::make_shared<WordSetSpellChecker>();
    list->setWords(words);
    return list;
}

} // namespace

// Before its list arrives the checker flags nothing; the writer's words added
// meanwhile are still known once it is taken, and it is taken only once.
TEST(SharedListSpellChecker, WordsAddedBeforeTheListStayKnown)
{
    QPromise<SharedWordList> promise;
    promise.start();
    SharedListSpellChecker checker(promise.future());
    checker.addWord(QStringLiteral("glimmerfax"));
    EXPECT_TRUE(checker.isCorrect(u"wrxte"));
    EXPECT_TRUE(checker.suggestions(u"wrxte", 5).isEmpty());
    EXPECT_FALSE(checker.takeListIfReady());
    EXPECT_FALSE(checker.hasList());

    promise.addResult(listOf({ QStringLiteral("write"), QStringLiteral("harbour") }));
    promise.finish();
    EXPECT_TRUE(checker.takeListIfReady());
    EXPECT_TRUE(checker.hasList());
    EXPECT_FALSE(checker.takeListIfReady());
    EXPECT_TRUE(checker.isCorrect(u"Glimmerfax"));
    EXPECT_TRUE(checker.isCorrect(u"harbour"));
    EXPECT_FALSE(checker.isCorrect(u"wrxte"));
    EXPECT_EQ(checker.suggestions(u"wrxte", 5), QStringList { QStringLiteral("write") });
    EXPECT_EQ(checker.suggestions(u"glimerfax", 5), QStringList { QStringLiteral("glimmerfax") });
}

// Without a future, or with one that ends without a list, checking stays off.
TEST(SharedListSpellChecker, NoListLeavesCheckingOff)
{
    SharedListSpellChecker unbound;
    EXPECT_FALSE(unbound.takeListIfReady());
    EXPECT_TRUE(unbound.isCorrect(u"wrxte"));

    QPromise<SharedWordList> promise;
    promise.start();
    SharedListSpellChecker checker(promise.future());
    promise.finish();
    EXPECT_FALSE(checker.takeListIfReady());
    EXPECT_TRUE(checker.isCorrect(u"wrxte"));
}

// The embedded list is decoded once for every checker of the program.
TEST(SharedListSpellChecker, TheEnglishListIsMadeOnce)
{
    const SharedWordListFuture first = englishWordList();
    SharedWordListFuture second = englishWordList();
    second.waitForFinished();
    ASSERT_TRUE(first.isResultReadyAt(0));
    EXPECT_EQ(first.resultAt(0), second.resultAt(0));
    SharedListSpellChecker checker(first);
    EXPECT_TRUE(checker.takeListIfReady());
    EXPECT_TRUE(checker.isCorrect(u"lighthouse"));
    EXPECT_FALSE(checker.isCorrect(u"lighthuose"));
}
