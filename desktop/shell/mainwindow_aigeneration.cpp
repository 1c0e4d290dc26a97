/*
 * Turns a written description into a picture and document text into spoken audio, using the
 * endpoints and models held in the AI settings. Both commands take the same path: check the
 * settings, collect the input, call beginAiRun, send the request on a worker, and come back to a
 * handler that goes on only if endAiRun accepts the run. A picture is inserted into the document
 * that was open when the request began, or else offered for saving; audio goes to a file. Files
 * the writer chooses are written through writeWhole.
 */
#include "desktop/shell/mainwindow.h"

#include "app/ai/imagegeneration.h"
#include "app/ai/speechsynthesis.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/shell/mainwindow_aitask.h"

#include <QtCore/QDir>
#include <QtCore/QSaveFile>
#include <QtCore/QTemporaryFile>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QStatusBar>

// Generate Image and Generate Speech: the optional image and speech services,
// called on a worker; the results go into the document or to a file.
namespace iw::desktop::shell {

namespace {

// Every byte written and committed, or nothing left behind.
bool writeWhole(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Returning before commit() leaves any file already at path as it was, since QSaveFile writes
    // to a temporary file and discards it on destruction.
    if (file.write(bytes) != bytes.size() || !file.flush())
        return false;
    return file.commit();
}

} // namespace

void MainWindow::generateImage()
{
    const app::ai::AiSettings settings = currentAiSettings();
    if (settings.imageEndpoint.isEmpty() || settings.imageModel.isEmpty()) {
        if (QMessageBox::question(this, tr("Image Generation Not Configured"),
                tr("No image endpoint is configured. Open AI Settings now?"), QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes) {
            showAiSettings();
        }
        // The command ends here even when the settings have just been filled in; the writer starts
        // it again to use them.
        return;
    }
    bool ok = false;
    const QString description = QInputDialog::getMultiLineText(
        this, tr("Generate Image"), tr("Describe the image to generate:"), QString(), &ok);
    if (!ok || description.trimmed().isEmpty())
        return;
    const std::shared_ptr<AiRun> run = beginAiRun(tr("Generating image…"));
    // Taken before the request goes out, because another document may be open by the time the
    // picture arrives.
    const core::foundation::ContentId startDocument = m_documentEditor->currentId();
    runOnWorker<app::ai::AiImageResult>(
        this, [settings, description] { return app::ai::requestImage(settings, description, QString()); },
        [this, run, startDocument](const app::ai::AiImageResult &result) {
            if (!endAiRun(run))
                return;
            // A reply can be ok and still carry no image bytes; that case gets its own message,
            // and result.error is shown for a failed request.
            if (result.ok && !result.image.isEmpty())
                insertImageData(result.image, startDocument);
            else
                QMessageBox::warning(this, tr("Generate Image"),
                    result.ok ? tr("The generated image could not be retrieved.") : result.error, QMessageBox::Ok);
        });
}

void MainWindow::insertImageData(const QByteArray &png, core::foundation::ContentId startDocument)
{
    {
        QTemporaryFile file(QDir::tempPath() + QStringLiteral("/iw-generated-XXXXXX.png"));
        // flush() has to come before the insert, since insertImageFile is given only a file name
        // and must find all the bytes on disk. When one of the tests fails, for example because
        // the writer moved from document A to B meanwhile, control falls through to the save
        // dialog and the picture can still be kept.
        if (file.open() && file.write(png) == png.size() && file.flush() && !startDocument.isNull()
            && m_documentEditor->currentId() == startDocument && m_documentEditor->insertImageFile(file.fileName())) {
            statusBar()->showMessage(tr("Inserted the generated image."), 5000);
            // Leaving the block deletes the temporary file, so insertImageFile has to be done with
            // it by now.
            return;
        }
    }
    const QString path = QFileDialog::getSaveFileName(
        this, tr("Save Generated Image"), QStringLiteral("image.png"), tr("PNG image (*.png)"));
    if (path.isEmpty())
        return;
    if (!writeWhole(QFileInfo(path).absoluteFilePath(), png))
        QMessageBox::warning(
            this, tr("Save Generated Image"), tr("Could not save the generated image."), QMessageBox::Ok);
}

void MainWindow::generateSpeechAudio()
{
    const app::ai::AiSettings settings = currentAiSettings();
    if (settings.speechEndpoint.isEmpty() || settings.speechModel.isEmpty()) {
        if (QMessageBox::question(this, tr("Voice Generation Not Configured"),
                tr("No speech endpoint is configured. Open AI Settings now?"), QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes) {
            showAiSettings();
        }
        return;
    }
    const QTextCursor cursor = m_documentEditor->textCursor();
    // Selected text comes with U+2029 between paragraphs and toPlainText() with newlines, so
    // speakableText may be given either form.
    const QString text
        = app::ai::speakableText(cursor.hasSelection() ? cursor.selectedText() : m_documentEditor->toPlainText());
    // Tested on the result of speakableText and before beginAiRun, so text that leaves nothing to
    // speak starts no run.
    if (text.trimmed().isEmpty()) {
        QMessageBox::information(this, tr("Generate Speech"),
            tr("There is no text to speak. Select some text, or open a document."), QMessageBox::Ok);
        return;
    }
    const std::shared_ptr<AiRun> run = beginAiRun(tr("Generating speech…"));
    runOnWorker<app::ai::AiSpeechResult>(
        this, [settings, text] { return app::ai::requestSpeech(settings, text); },
        [this, run](const app::ai::AiSpeechResult &result) {
            if (!endAiRun(run))
                return;
            if (!result.ok || result.audio.isEmpty()) {
                QMessageBox::warning(this, tr("Generate Speech"),
                    result.ok ? tr("No audio was returned.") : result.error, QMessageBox::Ok);
                return;
            }
            const QString path = QFileDialog::getSaveFileName(
                this, tr("Save Speech Audio"), QStringLiteral("speech.mp3"), tr("Audio (*.mp3 *.wav *.opus)"));
            if (path.isEmpty())
                return;
            if (writeWhole(QFileInfo(path).absoluteFilePath(), result.audio))
                statusBar()->showMessage(tr("Saved the generated speech."), 5000);
            else
                QMessageBox::warning(
                    this, tr("Generate Speech"), tr("Could not save the generated speech."), QMessageBox::Ok);
        });
}

} // namespace iw::desktop::shell
