#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QString>

#include <utility>
#include <vector>

namespace iw::app::conversion {
enum class ConversionMode;
struct ConversionProposal;
} // namespace iw::app::conversion
namespace iw::desktop::frame {
class ModuleContext;
}

namespace iw::desktop::ai {

class AiRequestRunner;

// Converts a folder of the writer's files into the open project with the AI
// provider: the run goes on a worker behind the conversion's progress
// dialog; a supervised run asks about ambiguous files and ends in a review,
// each applied stage being one undo step; an autonomous run applies
// everything (and its report note) as one step. A report shows either way,
// also when the run was cancelled, and a run whose project went away
// meanwhile applies nothing. Owned by the AI module; GUI thread only.
class FolderConversion final
{
    Q_DECLARE_TR_FUNCTIONS(FolderConversion)

public:
    FolderConversion(frame::ModuleContext &context, AiRequestRunner &runner);
    FolderConversion(const FolderConversion &) = delete;
    FolderConversion &operator=(const FolderConversion &) = delete;

    // Asks for the folder and the way to run; nothing without a project or
    // a configured provider (the writer is offered AI Settings).
    void start();

private:
    using Report = std::vector<std::pair<QString, QString>>;

    void run(const QString &folder, app::conversion::ConversionMode mode);
    void finish(
        const QString &folder, app::conversion::ConversionMode mode, app::conversion::ConversionProposal proposal);
    void applyStages(const QString &folder, const app::conversion::ConversionProposal &reviewed, Report &report);
    void saveReport(const QString &folder, const Report &report);
    void showReport(const Report &report);

    frame::ModuleContext &m_context;
    AiRequestRunner &m_runner;
};

} // namespace iw::desktop::ai
