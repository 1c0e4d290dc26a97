/*
 * Adds the sources and comments docks to the window and connects their panels to the navigation
 * service and the workspace. contribute registers a factory per dock, and the panel exists only
 * once that factory has run, so the QPointer members are null before that and again after a panel
 * is destroyed. A workspace reaches a panel by two routes: from the context when the factory runs,
 * and through bindWorkspace afterwards. The follow callbacks refresh the panels that exist.
 */
#include "desktop/research/researchmodule.h"

#include "desktop/frame/navigationservice.h"
#include "desktop/research/citationpickerdialog.h"
#include "desktop/research/commentspanel.h"
#include "desktop/research/sourcespanel.h"

#include <QtCore/QCoreApplication>

namespace iw::desktop::research {

using core::content::ObjectKind;
using core::foundation::ContentId;

namespace {

const char *const kSources = sourcesDockName;
const char *const kComments = commentsDockName;
const char *const kResearch = QT_TRANSLATE_NOOP("ResearchModule", "&Research");
const char *const kWriting = QT_TRANSLATE_NOOP("ResearchModule", "&Writing");

// Translates when called, so the result follows the translators installed at that moment. The
// context string must match the one in the QT_TRANSLATE_NOOP marks, or the lookup finds nothing
// and returns the source text.
QString text(const char *source)
{
    return QCoreApplication::translate("ResearchModule", source);
}

} // namespace

void ResearchModule::contribute(frame::ModuleContributions &into)
{
    // Inserting a citation is the editor's; choosing the source is ours.
    frame::ModuleContext *window = &context();
    // The lambda keeps only the context pointer, not the module, so the context has to outlive the
    // chooser.
    context().navigation().setCitationChooser([window](const std::vector<const core::research::Source *> &sources)
                                                  -> std::optional<frame::NavigationService::CitationChoice> {
        CitationPickerDialog picker(sources, window->dialogParent());
        // Cancelling gives nullopt, which keeps "nothing chosen" apart from a choice. On OK the
        // values are read while the picker still exists.
        if (picker.exec() != QDialog::Accepted)
            return std::nullopt;
        return frame::NavigationService::CitationChoice { picker.selectedSourceId(), picker.style(), picker.page() };
    });
    using frame::DockPlace;
    into.docks.push_back(
        { kComments, kWriting, text(kComments), text(kWriting), DockPlace::rightUpper, true, false, false, [this] {
             m_comments = new CommentsPanel;
             frame::NavigationService *navigation = &context().navigation();
             QObject::connect(m_comments, &CommentsPanel::objectActivated, navigation,
                 [navigation](ContentId id) { navigation->showObject(id); });
             QObject::connect(
                 navigation, &frame::NavigationService::documentShown, m_comments, &CommentsPanel::setTarget);
             // The signal connected above reports only later changes, so the document already on
             // show is handed over once by hand.
             m_comments->setTarget(navigation->shownDocument());
             frame::bindPanelWhenShown(context(), kComments, m_comments, context().workspace());
             return m_comments.data();
         } });
    into.docks.push_back(
        { kSources, kResearch, text(kSources), text(kResearch), DockPlace::bottom, false, false, false, [this] {
             m_sources = new SourcesPanel;
             QObject::connect(m_sources, &SourcesPanel::openSourcePdf, &context().navigation(),
                 &frame::NavigationService::requestSourceFile);
             frame::bindPanelWhenShown(context(), kSources, m_sources, context().workspace());
             return m_sources.data();
         } });
    frame::showInPerspective(into.docks, frame::editingPerspective, { kComments });
    // The comments come after the manuscript's trees and the corkboard in
    // the Writing group; the sources open the Research group.
    frame::placeInGroup(into.docks, { { kComments, 5 }, { kSources, 0 } });

    // The callback tests the QPointer because it can run with no panel there. For an existing
    // panel, refresh also builds the widgets if they are not built yet.
    into.following.push_back(
        { kSources, frame::kindBits({ ObjectKind::source, ObjectKind::media }), false, true, [this] {
             if (m_sources)
                 m_sources->refresh();
         } });
    into.following.push_back(
        { kComments, frame::kindBits({ ObjectKind::comment, ObjectKind::document }), false, false, [this] {
             if (m_comments)
                 m_comments->refresh();
         } });
}

void ResearchModule::bindWorkspace(app::workspace::Workspace *workspace)
{
    // Both list every object of their kind in the project.
    frame::bindPanelWhenShown(context(), kSources, m_sources, workspace);
    frame::bindPanelWhenShown(context(), kComments, m_comments, workspace);
}

} // namespace iw::desktop::research
