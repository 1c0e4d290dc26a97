/*
 * Passes one feature's requests on to callbacks that the window installs, so that callers need not
 * know who answers. Each callback may be unset: queries then return a null id or false, and
 * actions do nothing. The methods are const because they change no member here, though the
 * callbacks may well change the editor or the codex.
 */
#include "desktop/frame/navigationservice.h"

#include "desktop/frame/lenttext.h"

#include <QtCore/QRegularExpression>

namespace iw::desktop::frame {

NavigationService::NavigationService(QObject *parent) : QObject(parent)
{ }

bool NavigationService::showObject(core::foundation::ContentId id) const
{
    // False means either that no handler is set or that the handler refused.
    return m_handler && m_handler(id);
}

core::foundation::ContentId NavigationService::shownDocument() const
{
    return m_editor.document ? m_editor.document() : core::foundation::ContentId();
}

std::shared_ptr<LentText> NavigationService::lendShownText() const
{
    // Without a lend callback the text is wrapped in a new LentText, so the caller gets an object
    // either way.
    return m_editor.lend ? m_editor.lend() : std::make_shared<LentText>(shownText());
}

core::foundation::ContentId NavigationService::codexEntity() const
{
    return m_codex.entity ? m_codex.entity() : core::foundation::ContentId();
}

core::foundation::CategoryId NavigationService::codexCategory() const
{
    return m_codex.category ? m_codex.category() : core::foundation::CategoryId();
}

void NavigationService::selectInCodex(core::foundation::ContentId entity, core::foundation::CategoryId category) const
{
    if (m_codex.select)
        m_codex.select(entity, category);
}

void NavigationService::setCodexCurrent(core::foundation::ContentId entity, core::foundation::CategoryId category) const
{
    if (m_codex.setCurrent)
        m_codex.setCurrent(entity, category);
}

void NavigationService::commitEditorText() const
{
    if (m_editorHooks.commit)
        m_editorHooks.commit();
}

void NavigationService::reloadShownDocument() const
{
    if (m_editorHooks.reload)
        m_editorHooks.reload();
}

void NavigationService::showMatch(
    core::foundation::ContentId documentId, const QRegularExpression &pattern, int occurrence) const
{
    if (m_editorHooks.showMatch)
        m_editorHooks.showMatch(documentId, pattern, occurrence);
}

} // namespace iw::desktop::frame
