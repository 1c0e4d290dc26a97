/*
 * Fills a status-bar combo box with the author view and the project's audiences, and hands the
 * choice to the codex and document models. A pick by the writer goes through apply; a new
 * workspace or edited audiences go through follow, which refills the box first. The item data, not
 * the label, carries the audience.
 */
#include "desktop/shell/audienceview.h"

#include "app/document/documenttreemodel.h"
#include "app/entity/codextree.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStatusBar>

#include <algorithm>

namespace iw::desktop::shell {

AudienceView::AudienceView(Parts parts) : m_parts(std::move(parts))
{
    QStatusBar *bar = m_parts.statusBar;
    m_combo = new QComboBox(bar);
    m_combo->setAccessibleName(tr("Audience"));
    bar->addPermanentWidget(new QLabel(tr("View as:"), bar));
    bar->addPermanentWidget(m_combo);
    m_combo->setToolTip(tr("Preview the codex and manuscript as a chosen audience sees them"));
    rebuild();
    // Connected only after filling, so filling does not switch the view.
    connect(m_combo, &QComboBox::currentIndexChanged, this, &AudienceView::apply);
}

void AudienceView::rebuild()
{
    const QString chosen = m_combo->currentData().toString();
    // Clearing and refilling change the current index; unblocked, that would run apply and reset
    // both trees halfway through.
    const QSignalBlocker blocker(m_combo);
    m_combo->clear();
    m_combo->addItem(tr("Everyone (author view)"), QString());
    for (const QString &audience : m_parts.workspace().project().audiences())
        m_combo->addItem(audience, audience);
    // findData gives -1 for an audience that is gone, which max turns into row 0, the author view.
    const int kept = m_combo->findData(chosen, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    m_combo->setCurrentIndex(std::max(kept, 0));
}

void AudienceView::follow(bool force)
{
    rebuild();
    const QString audience = m_combo->currentData().toString();
    // The models keep their audience across a new project: rebuilding them
    // again for the same one would only repeat the reset.
    if (force || m_parts.codex->audience() != audience)
        m_parts.codex->setAudience(audience);
    if (force || m_parts.documents->audience() != audience)
        m_parts.documents->setAudience(audience);
}

void AudienceView::apply()
{
    const QString audience = m_combo->currentData().toString();
    m_parts.codex->setAudience(audience);
    m_parts.documents->setAudience(audience);
    // Comes last, because a tree view closes its rows when its model is reset.
    m_parts.expandTrees();
}

} // namespace iw::desktop::shell
