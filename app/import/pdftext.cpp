#include "app/import/pdftext.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>

#include <algorithm>
#include <optional>

#include <sys/resource.h>

namespace iw::app::import {

namespace {

QString installedHelperProgram()
{
    if (QCoreApplication::instance()) {
        const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/inkwarden-pdftext");
        if (QFileInfo(beside).isExecutable())
            return beside;
    }
#ifdef IW_PDF_TEXT_HELPER_BUILD_PATH
    const QString built = QStringLiteral(IW_PDF_TEXT_HELPER_BUILD_PATH);
    if (QFileInfo(built).isExecutable())
        return built;
#endif
    return {};
}

QString pdfFailure(const QString &path)
{
    return QCoreApplication::translate(
        "PdfText", "The PDF could not be read: %1 (it stopped the program that reads it).")
        .arg(path);
}

// Runs the helper on the file with the arguments before it, within the
// limits; its standard output, or no value with the reason in
// `errorMessage` (when given).
std::optional<QByteArray> runPdfHelper(
    const QStringList &leadingArguments, const QString &file, const PdfTextLimits &limits, QString *errorMessage)
{
    const auto fail = [errorMessage](const QString &message) -> std::optional<QByteArray> {
        if (errorMessage)
            *errorMessage = message;
        return std::nullopt;
    };
    const QString program = limits.helperProgram.isEmpty() ? installedHelperProgram() : limits.helperProgram;
    if (program.isEmpty()) {
        return fail(QCoreApplication::translate(
            "PdfText", "The PDF could not be read: %1 (the program that reads PDF files is not installed).")
                        .arg(file));
    }

    QProcess process;
    process.setProgram(program);
    process.setArguments(leadingArguments + QStringList { file });
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // The limits are set in the child between fork and exec; only plain
    // values cross, and setrlimit is safe to call there.
    const rlim_t memory = rlim_t(std::max<qint64>(limits.memoryBytes, 1));
    const rlim_t seconds = rlim_t(std::max(1, (limits.timeoutMs + 999) / 1000));
    process.setChildProcessModifier([memory, seconds] {
        const rlimit memoryLimit { memory, memory };
        setrlimit(RLIMIT_DATA, &memoryLimit);
        // The wall-clock deadline below ends the helper first; the CPU limit
        // is the backstop should the parent itself be held up.
        const rlimit cpuLimit { seconds + 1, seconds + 2 };
        setrlimit(RLIMIT_CPU, &cpuLimit);
        const rlimit noCore { 0, 0 };
        setrlimit(RLIMIT_CORE, &noCore);
    });
    process.start();
    if (!process.waitForStarted()) {
        return fail(QCoreApplication::translate(
            "PdfText", "The PDF could not be read: %1 (the program that reads PDF files could not be started).")
                        .arg(file));
    }

    // The output is collected while the helper runs, so that neither its
    // time nor the size of what it sends can grow without bound.
    QByteArray output;
    const QDeadlineTimer deadline(limits.timeoutMs);
    while (process.state() != QProcess::NotRunning) {
        if (deadline.hasExpired()) {
            process.kill();
            process.waitForFinished();
            return fail(QCoreApplication::translate(
                "PdfText", "The PDF could not be read: %1 (reading it took longer than %2 seconds).")
                            .arg(file, QString::number(limits.timeoutMs / 1000)));
        }
        process.waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 200)));
        output += process.readAllStandardOutput();
        if (output.size() > limits.maxTextBytes) {
            process.kill();
            process.waitForFinished();
            return fail(pdfFailure(file));
        }
    }
    output += process.readAllStandardOutput();
    if (process.exitStatus() != QProcess::NormalExit || (process.exitCode() != 0 && process.exitCode() != 2)
        || output.size() > limits.maxTextBytes)
        return fail(pdfFailure(file));
    if (process.exitCode() == 2)
        return fail(QCoreApplication::translate("PdfText", "The PDF could not be opened: %1").arg(file));
    return output;
}

} // namespace

QString extractPdfText(const QString &path, QString *errorMessage)
{
    return extractPdfText(path, PdfTextLimits(), errorMessage);
}

QString extractPdfText(const QString &path, const PdfTextLimits &limits, QString *errorMessage)
{
    const std::optional<QByteArray> text = runPdfHelper({}, QFileInfo(path).absoluteFilePath(), limits, errorMessage);
    return text ? QString::fromUtf8(*text) : QString();
}

int pdfPageCount(const QString &path, const PdfTextLimits &limits)
{
    PdfTextLimits countLimits = limits;
    // A count is a few digits; anything longer is not the helper's answer.
    countLimits.maxTextBytes = 32;
    const std::optional<QByteArray> output
        = runPdfHelper({ QStringLiteral("--page-count") }, QFileInfo(path).absoluteFilePath(), countLimits, nullptr);
    bool ok = false;
    const int count = output ? output->trimmed().toInt(&ok) : -1;
    return ok && count >= 0 ? count : -1;
}

} // namespace iw::app::import
