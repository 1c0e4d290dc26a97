#pragma once

// The pieces of the constructed-language and writing-system tool family:
// the resolvers, the argument readers, the readouts and the handlers that
// registerLanguageTools binds to tool names. Shared by the family's source
// files and its tests; nothing outside the family calls them.
//
// Handlers take the open project (and, when they change it, the workspace's
// undo stack) and the call's arguments. A changing handler checks every
// argument before it pushes its one command, so a refused call leaves
// nothing behind; none of them saves.

#include "app/mcp/framework/mcpserver.h"
#include "app/writingsystem/glyphlayout.h"
#include "core/conlang/language.h"
#include "core/foundation/result.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

namespace iw::core::project {
class Project;
}
namespace iw::core::undo {
class UndoStack;
}
namespace iw::app::workspace {
class Workspace;
}

namespace iw::app::mcp {

// --- Resolvers -------------------------------------------------------------

// The one language of that name (trimmed, case-insensitive). refuseExcluded
// is set by the tools that change it: an AI-excluded or locked language is
// then refused; readers see an excluded language as absent.
core::foundation::Result<core::conlang::Language *> resolveLanguage(
    const workspace::Workspace &workspace, const QString &name, bool refuseExcluded);

// One entry of a language's lexicon, by its index there.
struct LexiconEntryRef
{
    core::conlang::Language *language = nullptr;
    int index = -1;
};

// The entry named by "word" in the language named by "language", or the
// refusal. Headwords
// match trimmed and case-insensitively. When several entries share the
// headword, "gloss" (trimmed, case-insensitive) must pick exactly one of
// them; otherwise the call is refused with their glosses listed, never
// guessed. The language is resolved for a change (excluded or locked ones
// refused).
core::foundation::Result<LexiconEntryRef> resolveLexiconEntry(
    const workspace::Workspace &workspace, const QJsonObject &arguments, const QString &toolName);

// --- Language readouts -----------------------------------------------------

QString languageSummary(const core::conlang::Language &language, bool full);
QString lexiconEntryLine(const core::conlang::LexiconEntry &entry, bool full);
// Appends " [label: value]" unless the value is empty.
void appendTaggedField(QString &line, const QString &label, const QString &value);

// --- Language argument readers ---------------------------------------------

// Sets each present one of consonants, vowels, patterns (trimmed),
// grammar_notes (as sent), min_syllables and max_syllables (JSON integers;
// anything else keeps the bound), checks the bounds and brings the
// structured phonology back in step. The refusal of bad bounds leaves the
// data half-changed: it must be discarded.
core::foundation::Result<void> applyPhonologyArgs(const QJsonObject &arguments, core::conlang::LanguageData &data);
QJsonObject lexiconEntrySchema();
QJsonObject lexiconSenseSchema();
// Appends one entry per element; refuses the first element without a word
// or a gloss (what was appended before stays, the caller discards it).
core::foundation::Result<void> parseLexiconEntries(
    const QJsonArray &elements, std::vector<core::conlang::LexiconEntry> &entries);
// Senses without a gloss are dropped; never fails.
std::vector<core::conlang::LexiconSense> parseLexiconSenses(const QJsonArray &elements);
// Drops what it cannot use; never fails.
core::conlang::Phonotactics parsePhonotactics(const QJsonObject &arguments);
// Fills a newly made grammar; refuses the first unknown enumeration name,
// role-less position class or unknown rule type.
core::foundation::Result<void> parseGrammar(const QJsonObject &arguments, core::conlang::Grammar &grammar);

// --- Language handlers -----------------------------------------------------

McpToolResult getLanguage(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult translateTool(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult generateWordsTool(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult glossText(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult spellNumberTool(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult exportReferenceGrammar(workspace::Workspace &workspace, const QJsonObject &arguments);

McpToolResult addLexiconWords(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult updateLexiconWord(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult removeLexiconWord(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult createLanguage(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult updateLanguage(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult generateVocabulary(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult deriveDaughterLanguageTool(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult setPhonotacticsTool(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult setSoundChangesTool(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult setGrammarTool(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult setOrthographyTool(workspace::Workspace &workspace, const QJsonObject &arguments);

// --- Writing-system argument readers ---------------------------------------

// The array under the key, each element's string value trimmed (other types
// read as empty), empty ones dropped, in order.
std::vector<QString> stringListArg(const QJsonObject &object, const QString &key);
// Strokes without points are dropped; hidden and locked are never set.
std::vector<core::conlang::Stroke> parseStrokes(const QJsonArray &elements);
// Replaces the glyph's variants with those of "variants"; refuses an unknown
// transform, with the glyph untouched.
core::foundation::Result<void> parseGlyphVariants(const QJsonObject &arguments, core::conlang::Glyph &glyph);
// Appends the glyphs of "glyphs" (unnamed ones dropped); refuses an unknown
// transform or a second glyph of one name.
core::foundation::Result<void> parseWritingSystemGlyphs(
    const QJsonObject &arguments, core::conlang::WritingSystem &writingSystem);
// Appends the primitives of "primitives" (id-less ones dropped) and the slots
// of "composition", whose "joined" it sets; never fails.
void parsePrimitivesAndComposition(const QJsonObject &arguments, core::conlang::WritingSystem &writingSystem);
// Each number of the "pen" object present replaces its member; a value of
// another type, or an unknown pressure model, keeps the current one.
void applyPenArgs(const QJsonObject &arguments, core::conlang::PenSettings &pen);
// Each metrics key present replaces its member; a value of the wrong type
// resets the member to its default.
void applyScriptMetricsArgs(const QJsonObject &arguments, core::conlang::WritingMetrics &metrics);
// The direction named under the key of the "directions" object, else the
// writing system's main direction.
core::conlang::WritingDirection nestedDirectionArg(
    const QJsonObject &directions, const core::conlang::WritingSystem &writingSystem, const QString &key);
// Fills the empty drawing members of each new glyph from the first current
// glyph of the same non-empty name (exact comparison).
void carryOverGlyphContent(const std::vector<core::conlang::Glyph> &current, std::vector<core::conlang::Glyph> &glyphs);
// size 64, letter_spacing 0, word_spacing 0.5, line_spacing 1.25, max_width 0
// unless given as JSON numbers.
writingsystem::TextLayoutOptions scriptTextLayoutArgs(const QJsonObject &arguments);
QJsonObject strokesSchema();
// Whether any stroke of the list was locked in the desktop app.
bool hasLockedStroke(const std::vector<core::conlang::Stroke> &strokes);

// --- Writing-system readouts and handlers ----------------------------------

QString writingSystemMarkdown(const core::conlang::Language &language, bool full);
QStringList scriptMetricsLines(const core::conlang::WritingSystem &writingSystem);
QString glyphLine(const core::conlang::Glyph &glyph);

McpToolResult getWritingSystem(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult renderText(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult exportScript(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult upsertGlyph(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult removeGlyph(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult setScriptMetrics(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult setScriptPrimitives(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult setWritingSystemTool(workspace::Workspace &workspace, const QJsonObject &arguments);

} // namespace iw::app::mcp
