/*
 * Builds one word list on a pool thread and lets each checker adopt it on its own thread once the
 * future holds it, without blocking.
 */
#include "app/style/sharedlistspellchecker.h"

#include <QtCore/QPromise>
#include <QtCore/QThreadPool>

namespace iw::app::style {

SharedWordListFuture englishWordList()
{
    // Initialisation of a local static runs once even when first calls race, so only one task is
    // queued.
    static const SharedWordListFuture list = [] {
        // The pool's task must be copyable; the promise is not.
        auto promise = std::make_shared<QPromise<SharedWordList>>();
        SharedWordListFuture future = promise->future();
        promise->start();
        QThreadPool::globalInstance()->start([promise] {
            auto made = std::make_shared<WordSetSpellChecker>();
            made->setWordLines(embeddedEnglishWordBytes());
            promise->addResult(SharedWordList(std::move(made)));
            promise->finish();
        });
        return future;
    }();
    return list;
}

SharedListSpellChecker::SharedListSpellChecker(SharedWordListFuture list) : m_list(std::move(list))
{ }

bool SharedListSpellChecker::takeListIfReady()
{
    // The readiness test keeps resultAt() below from waiting.
    if (m_taken || !m_list.isValid() || !m_list.isResultReadyAt(0))
        return false;
    const SharedWordList list = m_list.resultAt(0);
    if (!list)
        return false;
    // The packed words are shared, but each checker gets its own 512 KiB filter, into which its
    // earlier added words are entered again.
    m_checker.takeWordList(*list);
    m_taken = true;
    return true;
}

} // namespace iw::app::style
