#pragma once

#include "desktop/frame/windowmodule.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QString>

class QByteArray;

namespace iw::core::document {
class Document;
}

namespace iw::desktop::project {

// The File menu's Import and Export commands. The exports write through
// QSaveFile and change nothing in the project; the imports add what an
// importer returns as one undo step. Reading and writing run on a worker
// behind the window's cancellable progress dialog. Apply Content Pack adds a
// pack's categories and objects as one undo step too. Like every window
// command, each runs once the editor's text has reached the project.
class ImportExportModule final : public frame::WindowModule
{
    Q_DECLARE_TR_FUNCTIONS(ImportExportModule)

public:
    using WindowModule::WindowModule;

    void contribute(frame::ModuleContributions &into) override;
    // Overlays the content pack in that folder on the open project as one
    // undo step, after the writer agreed to what it adds.
    void applyContentPackFrom(const QString &folder);

private:
    void exportHealthReport();
    void exportManuscript();
    void exportScreenplay();
    void exportWebsite();
    void importScreenplay();
    void importPlainText();
    void importObsidianVault();
    void importYWriter();
    void importScrivenerProject();
    void importWordDocument();
    void importNotionExport();
    void importManuskript();
    // Asks for a pack folder, then applyContentPackFrom.
    void applyContentPack();
    // One of the seven manuscript imports: asks for its source, runs its
    // importer on a worker and adds the documents as one undo step.
    struct ManuscriptImport;
    void runManuscriptImport(const ManuscriptImport &import);
    // Writes the bytes to the path through QSaveFile on a worker; a failure
    // shows "Could not write the selected file." under the title and leaves
    // the previous file as it was. True when written.
    bool writeExportFile(const QString &title, const QString &path, const QByteArray &bytes);
    // The document the window shows, or null.
    core::document::Document *currentDocumentObject() const;
    static QString screenplayFirstText();

    app::workspace::Workspace *workspace() const { return context().workspace(); }
    QWidget *dialogParent() const { return context().dialogParent(); }
    void showStatus(const QString &message, int timeoutMs);
};

} // namespace iw::desktop::project
