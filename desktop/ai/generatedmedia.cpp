/*
 * Generates an image or speech audio through the configured endpoints and delivers the result to a
 * document or a file. Both commands follow the same path: check the settings, gather the input on
 * the GUI thread, open a run with the runner, make the request on a worker, and let the result
 * callback close the run before it uses the result. An image goes into the document shown at the
 * start, with a save dialog as fallback; audio always goes to a file the writer picks.
 */
#include "desktop/ai/generatedmedia.h"

#include "app/ai/imagegeneration.h"
#include "app/ai/speechsynthesis.h"
#include "desktop/ai/airequestrunner.h"
#include "desktop/frame/navigationservice.h"
#include "desktop/frame/windowmodule.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QTemporaryFile>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QMessageBox>

namespace iw::desktop::ai {

namespace {

// Every byte written and committed, or nothing left behind.
bool writeWhole(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and replaces the target only in commit(). Every early
    // return therefore leaves a file already at that path as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A short write counts as failure, and flush() brings out errors that buffering would hide
    // until later.
    if (file.write(bytes) != bytes.size() || !file.flush())
        return false;
    return file.commit();
}

} // namespace

GeneratedMedia::GeneratedMedia(frame::ModuleContext &context, AiRequestRunner &runner)
    : m_context(context), m_runner(runner)
{ }

void GeneratedMedia::generateImage()
{
    const app::ai::AiSettings settings = m_runner.settings();
    if (settings.imageEndpoint.isEmpty() || settings.imageModel.isEmpty()) {
        if (QMessageBox::question(m_runner.dialogParent(), tr("Image Generation Not Configured"),
                tr("No image endpoint is configured. Open AI Settings now?"), QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes) {
            m_runner.showSettings();
        }
        // The command ends here even if the settings were opened; the writer has to start it again
        // afterwards.
        return;
    }
    bool ok = false;
    const QString description = QInputDialog::getMultiLineText(
        m_runner.dialogParent(), tr("Generate Image"), tr("Describe the image to generate:"), QString(), &ok);
    // ok is false when the dialog was cancelled; a description of blanks alone is turned away too.
    if (!ok || description.trimmed().isEmpty())
        return;
    const std::shared_ptr<AiRun> run = m_runner.begin(tr("Generating image…"));
    // Taken before the request because the writer may switch documents while it runs; the image
    // belongs to the one shown now.
    const core::foundation::ContentId startDocument = m_context.navigation().shownDocument();
    runOnWorker<app::ai::AiImageResult>(
        m_runner.receiver(),
        [settings, description] { return app::ai::requestImage(settings, description, QString()); },
        [this, run, startDocument](const app::ai::AiImageResult &result) {
            // When the runner does not accept the end of this run, the result is dropped without a
            // message.
            if (!m_runner.end(run))
                return;
            // A request can succeed and still carry no image bytes. That case has no error text of
            // its own, so the warning supplies one.
            if (result.ok && !result.image.isEmpty())
                insertImageData(result.image, startDocument);
            else
                QMessageBox::warning(m_runner.dialogParent(), tr("Generate Image"),
                    result.ok ? tr("The generated image could not be retrieved.") : result.error, QMessageBox::Ok);
        });
}

void GeneratedMedia::insertImageData(const QByteArray &png, core::foundation::ContentId startDocument)
{
    {
        // The inner block limits the temporary file's life: it is deleted on leaving, whether or
        // not the insertion worked, so insertImageInto() must be done with the file when it
        // returns. The conditions run left to right, so the bytes are flushed before the file name
        // is handed on, and a null document goes straight to the save dialog.
        QTemporaryFile file(QDir::tempPath() + QStringLiteral("/iw-generated-XXXXXX.png"));
        if (file.open() && file.write(png) == png.size() && file.flush() && !startDocument.isNull()
            && m_context.navigation().insertImageInto(startDocument, file.fileName())) {
            m_context.showStatus(tr("Inserted the generated image."), 5000);
            return;
        }
    }
    const QString path = QFileDialog::getSaveFileName(
        m_runner.dialogParent(), tr("Save Generated Image"), QStringLiteral("image.png"), tr("PNG image (*.png)"));
    // Cancelling the save dialog discards the image.
    if (path.isEmpty())
        return;
    if (!writeWhole(QFileInfo(path).absoluteFilePath(), png))
        QMessageBox::warning(m_runner.dialogParent(), tr("Save Generated Image"),
            tr("Could not save the generated image."), QMessageBox::Ok);
}

void GeneratedMedia::generateSpeech()
{
    const app::ai::AiSettings settings = m_runner.settings();
    if (settings.speechEndpoint.isEmpty() || settings.speechModel.isEmpty()) {
        if (QMessageBox::question(m_runner.dialogParent(), tr("Voice Generation Not Configured"),
                tr("No speech endpoint is configured. Open AI Settings now?"), QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes) {
            m_runner.showSettings();
        }
        return;
    }
    // A selection takes precedence over the whole document. The text is copied before the request
    // starts, so later edits do not affect what is spoken.
    const QString selection = m_context.navigation().shownSelection();
    const QString text = app::ai::speakableText(selection.isEmpty() ? m_context.navigation().shownText() : selection);
    // Checked after speakableText(), so input from which it leaves only blanks is refused as well.
    if (text.trimmed().isEmpty()) {
        QMessageBox::information(m_runner.dialogParent(), tr("Generate Speech"),
            tr("There is no text to speak. Select some text, or open a document."), QMessageBox::Ok);
        return;
    }
    const std::shared_ptr<AiRun> run = m_runner.begin(tr("Generating speech…"));
    runOnWorker<app::ai::AiSpeechResult>(
        m_runner.receiver(), [settings, text] { return app::ai::requestSpeech(settings, text); },
        [this, run](const app::ai::AiSpeechResult &result) {
            if (!m_runner.end(run))
                return;
            if (!result.ok || result.audio.isEmpty()) {
                QMessageBox::warning(m_runner.dialogParent(), tr("Generate Speech"),
                    result.ok ? tr("No audio was returned.") : result.error, QMessageBox::Ok);
                return;
            }
            const QString path = QFileDialog::getSaveFileName(m_runner.dialogParent(), tr("Save Speech Audio"),
                QStringLiteral("speech.mp3"), tr("Audio (*.mp3 *.wav *.opus)"));
            // Cancelling discards the audio without a message, as no copy is kept elsewhere.
            if (path.isEmpty())
                return;
            if (writeWhole(QFileInfo(path).absoluteFilePath(), result.audio))
                m_context.showStatus(tr("Saved the generated speech."), 5000);
            else
                QMessageBox::warning(m_runner.dialogParent(), tr("Generate Speech"),
                    tr("Could not save the generated speech."), QMessageBox::Ok);
        });
}

} // namespace iw::desktop::ai
