#pragma once

// What the folder-conversion tests share: a model answered in process by a
// function of the request, the stage a request belongs to, source files
// written into a folder (PDFs through Python's reportlab, pictures through
// Qt), and the proposal's lists as comparable rows.

#include "app/ai/aiprovider.h"
#include "app/conversion/conversionproposal.h"
#include "app/workspace/workspace.h"

#include "persistence/ziptools.h"
#include "support/appfixture.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace iw::test {

// Texts of the tests, written as UTF-8.
inline QString q(const char *text)
{
    return QString::fromUtf8(text);
}

// A provider answered in this process: every request is recorded and
// answered by the function.
class ScriptedModel final : public app::ai::AiProvider
{
public:
    using Answer = std::function<app::ai::AiResponse(const app::ai::AiRequest &)>;
    explicit ScriptedModel(Answer answer) : m_answer(std::move(answer)) { }

    app::ai::AiResponse complete(const app::ai::AiRequest &request) override
    {
        requests.push_back(request);
        return m_answer(request);
    }
    bool isConfigured() const override { return true; }

    std::vector<app::ai::AiRequest> requests;

private:
    Answer m_answer;
};

inline app::ai::AiResponse modelText(const QString &text)
{
    app::ai::AiResponse response;
    response.ok = true;
    response.text = text;
    response.usage = { 10, 2, 12 };
    return response;
}

inline app::ai::AiResponse modelFailure(const QString &error)
{
    app::ai::AiResponse response = app::ai::failedReply<app::ai::AiResponse>(error);
    response.usage = { 5, 0, 5 };
    return response;
}

// The stage label a conversion request belongs to, told by the opening of
// its system prompt; empty for any other request.
inline QString conversionStage(const QString &systemPrompt)
{
    static const std::pair<const char *, const char *> openings[] = {
        { "You convert source notes and prose", "Entities" },
        { "You enrich an existing story bible", "Details" },
        { "You build a story timeline", "Timeline" },
        { "You lift tabular material", "Spreadsheets" },
        { "You finish converting source notes", "Long tail" },
        { "You convert tabletop-game", "TTRPG" },
        { "You place a folder's images", "Media" },
    };
    for (const auto &[opening, stage] : openings) {
        if (systemPrompt.startsWith(QLatin1String(opening)))
            return QString::fromLatin1(stage);
    }
    return {};
}

inline QString conversionStage(const app::ai::AiRequest &request)
{
    return request.messages.empty() ? QString() : conversionStage(request.messages.front().content);
}

inline QString userText(const app::ai::AiRequest &request)
{
    return request.messages.size() < 2 ? QString() : request.messages[1].content;
}

// Writes a file below `root`, making the folders on the way; returns its path.
inline QString writeSource(const QString &root, const QString &relativePath, const QByteArray &bytes)
{
    const QString path = QDir(root).filePath(relativePath);
    writeFile(path, bytes);
    return path;
}

inline QByteArray pngBytes(const QColor &color)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A PDF of one page per text, written with reportlab by Debian's Python.
inline bool writePdf(const QString &path, const QStringList &pages)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString script = QStringLiteral(R"(
import sys
from reportlab.pdfgen import canvas
c = canvas.Canvas(sys.argv[1])
for text in sys.argv[2:]:
    c.drawString(72, 720, text)
    c.showPage()
c.save()
)");
    const ToolRun run
        = runTool(QStringLiteral("/usr/bin/python3"), QStringList { QStringLiteral("-c"), script, path } + pages);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return run.exitCode == 0;
}

inline bool canWritePdf()
{
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3"))
        && runTool(QStringLiteral("/usr/bin/python3"), { QStringLiteral("-c"), QStringLiteral("import reportlab") })
               .exitCode
        == 0;
}

// A blank project saved as a folder and opened again, as a writer's project
// on disk is; null when either step fails.
inline std::unique_ptr<app::workspace::Workspace> savedBlankProject(const QString &folder)
{
    {
        app::workspace::Workspace blank;
        if (!blank.saveAsFolder(folder).ok())
            return nullptr;
    }
    auto opened = app::workspace::Workspace::open(folder);
    return opened.ok() ? std::move(opened).value() : nullptr;
}

// The lines of one report section, in order.
inline QStringList reportLines(const app::conversion::ConversionProposal &proposal, const QString &section)
{
    QStringList lines;
    for (const auto &[entrySection, line] : proposal.report) {
        if (entrySection == section)
            lines.append(line);
    }
    return lines;
}

} // namespace iw::test
