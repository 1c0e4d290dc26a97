#pragma once

#include "app/ai/aiprovider.h"
#include "app/conversion/conversionrun.h"
#include "desktop/frame/poolrun.h"
#include "desktop/frame/workercallbacks.h"

#include <QtCore/QFileInfo>
#include <QtCore/QString>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>

// A folder conversion on the work pool. The start returns at once;
// the run reads only the copies it was given, and its result reaches the
// view's thread (the GUI thread) through a posted call, dropped when the
// view is gone by then. The provider is the run's own: it is used and
// released on the run's thread, and must not be used elsewhere meanwhile.
namespace iw::desktop::ai {

// The callbacks of a folder conversion that `view` shows (the conversion
// progress dialog, a QObject with setProgress(int done, int total, const
// QString &text) and int askQuestion(const ConversionQuestion &)). Progress is
// posted to the view's thread and never holds the run up; a question holds
// the run until the view has asked the writer on its thread, and is given
// its default when the view is gone (an answer outside the choices is taken
// as none by the run). Only supervised runs ask. The run stops at its next
// model call once `cancelled` is set.
template <typename View>
app::conversion::ConversionOptions conversionCallbacks(
    View *view, app::conversion::ConversionMode mode, std::shared_ptr<const std::atomic<bool>> cancelled)
{
    using app::conversion::ConversionQuestion;
    app::conversion::ConversionOptions options;
    options.mode = mode;
    options.progress = frame::postedTo<int, int, QString>(
        view, [view](int done, int total, const QString &text) { view->setProgress(done, total, text); });
    if (mode == app::conversion::ConversionMode::Supervised) {
        options.ask = frame::askedOn<int, ConversionQuestion>(
            view, [view](const ConversionQuestion &question) { return view->askQuestion(question); },
            [](const ConversionQuestion &question) { return question.defaultChoice; });
    }
    options.isCancelled = [cancelled = std::move(cancelled)] { return cancelled && cancelled->load(); };
    return options;
}

// Converts the folder on the pool with the options (conversionCallbacks);
// the proposal, partial when cancelled, reaches `done` on the view's thread.
// The view must outlive the run when the options ask through it.
template <typename View>
void startFolderConversion(View *view, const QString &folder, app::conversion::ExistingNames existing,
    std::shared_ptr<app::ai::AiProvider> provider, app::conversion::ConversionOptions options,
    std::function<void(app::conversion::ConversionProposal)> done)
{
    frame::runOnPool<app::conversion::ConversionProposal>(
        view,
        [folder = QFileInfo(folder).absoluteFilePath(), existing = std::move(existing), provider = std::move(provider),
            options = std::move(options)]() mutable {
            app::conversion::ConversionProposal proposal
                = app::conversion::convertFolder(folder, existing, *provider, options);
            provider.reset();
            return proposal;
        },
        std::move(done));
}

} // namespace iw::desktop::ai
