/*
 * Passes the audience chosen in the combo box to the codex and document models, and asks the
 * question that can restore the default dock state. The two methods share no state. The second
 * records that it has asked but does not read that record, so the caller decides whether to ask at
 * all.
 */
#include "desktop/shell/mainwindow.h"

#include "app/document/documenttreemodel.h"
#include "app/entity/codextree.h"
#include "app/settings/settings.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>

#include <DockManager.h>

// The audience view of the trees and the one-time offer of the new default
// layout.
namespace iw::desktop::shell {

void MainWindow::applyAudienceView()
{
    const QString audience = m_audienceCombo->currentData().toString();
    m_codexModel->setAudience(audience);
    m_documentModel->setAudience(audience);
    // Expanded after both models have the new audience, so the rows it brings in are open too.
    // Branches the writer had folded open as well.
    codexTree()->expandAll();
    documentsTree()->expandAll();
    outlineView()->expandAll();
}

void MainWindow::offerNewDefaultLayout()
{
    // Stored first: the offer is never made twice, whatever the answer.
    m_settings->setValue(u"window/newLayoutOffered", QStringLiteral("true"));
    QMessageBox box(this);
    box.setIcon(QMessageBox::Question);
    box.setWindowTitle(tr("New Workspace Layout"));
    box.setText(tr("This version has a new default workspace layout."));
    box.setInformativeText(tr("Panels are grouped into columns and the specialist tools start closed, so every tab "
                              "stays readable.\n\nYour own layout has been kept. Would you like to switch to the new "
                              "one?"));
    QPushButton *keep = box.addButton(tr("Keep My Layout"), QMessageBox::RejectRole);
    QPushButton *useNew = box.addButton(tr("Use the New Layout"), QMessageBox::AcceptRole);
    // Enter and Escape both keep the present layout; only a click on the other button restores the
    // default state.
    box.setDefaultButton(keep);
    box.setEscapeButton(keep);
    box.exec();
    if (box.clickedButton() == useNew)
        m_dockManager->restoreState(m_defaultDockState);
}

} // namespace iw::desktop::shell
