#pragma once

#include "app/style/spellchecker.h"

#include <QtCore/QFuture>

#include <memory>

namespace iw::app::style {

// A word list as a checker, made once and then only read: any thread may read
// it once its future has finished.
using SharedWordList = std::shared_ptr<const WordSetSpellChecker>;
using SharedWordListFuture = QFuture<SharedWordList>;

// The embedded English list (embeddedEnglishWordBytes), decoded and packed on
// a thread of the global pool, started by the first call; every call returns
// the same future. Thread-safe. The result is a checker with an empty list
// when the resource is missing.
SharedWordListFuture englishWordList();

// A spell checker whose word list arrives later, from a future other checkers
// share. Until takeListIfReady() takes it, it answers as a checker without a
// list: every word is correct and nothing is suggested, so a text shown
// meanwhile is not covered in underlines. Words added before the list arrives
// stay known after it. Nothing here waits for the future. Not thread-safe,
// like WordSetSpellChecker: its owner's thread only.
class SharedListSpellChecker final : public SpellChecker
{
public:
    // A default future never brings a list: the checker stays without one.
    explicit SharedListSpellChecker(SharedWordListFuture list = {});

    bool isCorrect(QStringView word) const override { return m_checker.isCorrect(word); }
    void addWord(QString word) override { m_checker.addWord(std::move(word)); }
    QStringList suggestions(QStringView word, int max) const override { return m_checker.suggestions(word, max); }

    // The future the list comes from, for the owner to watch.
    const SharedWordListFuture &list() const { return m_list; }
    bool hasList() const { return m_taken; }
    // Takes the list when its future holds it and it is not taken yet;
    // whether this call took it (the owner then checks its text again).
    bool takeListIfReady();

private:
    SharedWordListFuture m_list;
    WordSetSpellChecker m_checker;
    bool m_taken = false;
};

} // namespace iw::app::style
