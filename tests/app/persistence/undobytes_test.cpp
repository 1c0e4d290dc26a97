// Undo must give back the file, not just the content: after undo the stack
// says the project is unchanged, so what would be written must be the same
// bytes as before the step (list entries at their old places included).

#include "app/persistence/objectformats.h"

#include "core/canvas/canvas.h"
#include "core/canvas/canvascommands.h"
#include "core/spreadsheet/spreadsheet.h"
#include "core/spreadsheet/spreadsheetcommands.h"
#include "core/undo/undostack.h"

#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace iw::core;
using foundation::ContentId;

namespace {

QByteArray fileBytes(const content::ContentObject &object)
{
    return QJsonDocument(iw::app::persistence::objectToJson(object)).toJson(QJsonDocument::Indented);
}

// Three cells, three formats, four cards joined by four lines.
std::unique_ptr<spreadsheet::Spreadsheet> sheet()
{
    auto s = std::make_unique<spreadsheet::Spreadsheet>(ContentId::create(), QStringLiteral("Ledger"));
    s->setCellText(0, 0, QStringLiteral("Name"));
    s->setCellText(0, 1, QStringLiteral("Age"));
    s->setCellText(1, 0, QStringLiteral("=B1"));
    spreadsheet::CellFormat bold;
    bold.bold = true;
    spreadsheet::CellFormat italic;
    italic.italic = true;
    s->setCellFormat(0, 0, bold);
    s->setCellFormat(0, 1, italic);
    s->setCellFormat(1, 0, bold);
    return s;
}

struct Board
{
    ContentId p = ContentId::create(), q = ContentId::create(), r = ContentId::create(), s = ContentId::create();
};

std::unique_ptr<canvas::Canvas> board(const Board &ids)
{
    auto c = std::make_unique<canvas::Canvas>(ContentId::create(), QStringLiteral("Suspects"));
    c->setCard(ids.p, 0, 0);
    c->setCard(ids.q, 10, 0);
    c->setCard(ids.r, 20, 0);
    c->setCard(ids.s, 30, 0);
    c->addConnection(ids.p, ids.q);
    c->addConnection(ids.r, ids.p);
    c->addConnection(ids.q, ids.r);
    c->addConnection(ids.s, ids.p);
    return c;
}

} // namespace

TEST(UndoBytes, DoUndoRedoGiveBackTheSameFileBytes)
{
    using Object = std::unique_ptr<content::ContentObject>;
    using Command = std::unique_ptr<undo::Command>;
    const Board ids;
    spreadsheet::CellFormat italic;
    italic.italic = true;
    const struct
    {
        const char *name;
        std::function<Object()> object;
        std::function<Command(content::ContentObject &)> make;
    } rows[] = {
        { "clear the first cell", [] { return Object(sheet()); },
            [](content::ContentObject &o) {
                return std::make_unique<spreadsheet::SetSpreadsheetCellCommand>(
                    static_cast<spreadsheet::Spreadsheet *>(&o), 0, 0, QString());
            } },
        { "clear a middle cell", [] { return Object(sheet()); },
            [](content::ContentObject &o) {
                return std::make_unique<spreadsheet::SetSpreadsheetCellCommand>(
                    static_cast<spreadsheet::Spreadsheet *>(&o), 0, 1, QString());
            } },
        { "edit a cell in place", [] { return Object(sheet()); },
            [](content::ContentObject &o) {
                return std::make_unique<spreadsheet::SetSpreadsheetCellCommand>(
                    static_cast<spreadsheet::Spreadsheet *>(&o), 0, 0, QStringLiteral("Who"));
            } },
        { "format list ending in the default format", [] { return Object(sheet()); },
            [italic](content::ContentObject &o) {
                return std::make_unique<spreadsheet::SetCellFormatsCommand>(static_cast<spreadsheet::Spreadsheet *>(&o),
                    std::vector<spreadsheet::FormatEntry> {
                        { 5, 5, italic }, { 0, 0, italic }, { 0, 0, spreadsheet::CellFormat() } },
                    QStringLiteral("Clear formatting"));
            } },
        { "remove a middle line", [&ids] { return Object(board(ids)); },
            [&ids](content::ContentObject &o) {
                return std::make_unique<canvas::RemoveCanvasConnectionCommand>(
                    static_cast<canvas::Canvas *>(&o), ids.p, ids.r);
            } },
        { "remove a card with its lines", [&ids] { return Object(board(ids)); },
            [&ids](content::ContentObject &o) {
                return std::make_unique<canvas::RemoveCanvasCardCommand>(static_cast<canvas::Canvas *>(&o), ids.q);
            } },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const Object object = row.object();
        const QByteArray before = fileBytes(*object);
        undo::UndoStack stack;
        stack.push(row.make(*object));
        const QByteArray after = fileBytes(*object);
        EXPECT_NE(after, before);
        stack.undo();
        EXPECT_FALSE(stack.isModified());
        EXPECT_EQ(fileBytes(*object), before);
        stack.redo();
        EXPECT_EQ(fileBytes(*object), after);
        stack.undo();
        EXPECT_EQ(fileBytes(*object), before);
    }
}
