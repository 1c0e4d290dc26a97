/*
 * Answers the tool calls that read, change, draw and export a language's script. An editing call
 * resolves the language, builds a separate WritingSystem and hands it whole to pushWritingSystem,
 * the one place here that stores a script, so a call refused earlier leaves the script as it was.
 * Reading calls return Markdown, SVG or a document as text. upsertGlyph refuses new strokes for a
 * drawing with a locked stroke, and setWritingSystemTool refuses to redraw such a glyph or leave
 * it out. Glyphs are addressed by name, and render_text reuses outlines kept in the workspace
 * index.
 */
#include "app/conlang/languageoperations.h"
#include "app/index/projectindex.h"
#include "app/index/revisionmemo.h"
#include "app/mcp/framework/toolargs.h"
#include "app/mcp/language/languagetoolparts.h"
#include "app/workspace/workspace.h"
#include "app/writingsystem/glyphpath.h"
#include "app/writingsystem/glyphsvg.h"
#include "app/writingsystem/strokeoutline.h"
#include "app/writingsystem/writingsystemdocument.h"
#include "core/conlang/writingsystemenums.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"

#include <QtCore/QLocale>

#include <memory>
#include <vector>

namespace iw::app::mcp {

using core::conlang::Glyph;
using core::conlang::Language;
using core::conlang::WritingSystem;

namespace {

// The number of glyphs listed when "full" is not set; writingSystemMarkdown adds a note when this
// cuts the list.
constexpr size_t kGlyphSample = 12;

QString lockedStrokesMessage(const QString &glyphName)
{
    return QStringLiteral("The glyph '%1' has strokes the writer locked in the desktop app; a tool cannot replace "
                          "them. Leave its \"strokes\" out (and keep the glyph), or ask the writer to unlock them.")
        .arg(glyphName);
}

// Stores the complete script through the undo stack. The script is taken by value and callers move
// theirs in, so whatever an answer needs from it, such as a count, must be read before this call.
core::foundation::Result<void> pushWritingSystem(
    workspace::Workspace &workspace, const Language *language, WritingSystem writingSystem)
{
    return conlang::editWritingSystem(
        workspace.undoStack(), workspace.project(), language->id(), std::move(writingSystem));
}

// A new script replaces the glyphs wholesale; drawings the writer locked may
// neither be redrawn by the new glyphs nor dropped with a glyph left out.
QString lockedGlyphConflict(const std::vector<Glyph> &current, const std::vector<Glyph> &glyphs)
{
    // Walks the current glyphs rather than the new ones, so a locked drawing that the new list
    // leaves out is found as well. With "ka" locked, a call that sends just a new script name is
    // refused, because it would drop ka. Sending ka without strokes passes, and
    // carryOverGlyphContent then restores the drawing. An empty result means there is no conflict.
    for (const Glyph &old : current) {
        if (old.name.isEmpty() || !hasLockedStroke(old.strokes))
            continue;
        const auto first = std::find_if(
            current.begin(), current.end(), [&](const Glyph &candidate) { return candidate.name == old.name; });
        // Compares addresses, not contents. Only the first glyph of a name counts, because
        // carryOverGlyphContent takes the old drawing from that one.
        if (&*first != &old)
            continue;
        const auto replacement = std::find_if(
            glyphs.begin(), glyphs.end(), [&](const Glyph &candidate) { return candidate.name == old.name; });
        if (replacement == glyphs.end() || !replacement->strokes.empty())
            return lockedStrokesMessage(old.name);
    }
    return {};
}

// Counts places in the text, not distinct glyphs: an undrawn glyph used three times adds three. A
// placement whose name is empty or finds no glyph counts as undrawn too.
int undrawnPlacements(const WritingSystem &writingSystem, const writingsystem::GlyphLayout &layout)
{
    int undrawn = 0;
    for (const writingsystem::GlyphPlacement &placement : layout.placements) {
        const Glyph *glyph = placement.glyphName.isEmpty() ? nullptr : writingSystem.findGlyph(placement.glyphName);
        if (placement.missing || !glyph || !glyph->hasContent())
            ++undrawn;
    }
    return undrawn;
}

} // namespace

// Describes one glyph on one list line, for example "- ka | unit=syllable | 2 stroke(s), 7
// point(s)". Empty unit and grapheme fields are left out.
QString glyphLine(const Glyph &glyph)
{
    QStringList parts { glyph.name };
    if (!glyph.unit.isEmpty())
        parts << QStringLiteral("unit=%1").arg(glyph.unit);
    if (!glyph.grapheme.isEmpty())
        parts << QStringLiteral("grapheme=%1").arg(glyph.grapheme);
    // A glyph can hold several forms at once. The line names the first one present, in the order
    // strokes, primitives, outline path, and NOT DRAWN means that all three are empty.
    if (!glyph.strokes.empty()) {
        qsizetype points = 0;
        for (const auto &stroke : glyph.strokes)
            points += static_cast<qsizetype>(stroke.points.size());
        parts << QStringLiteral("%1 stroke(s), %2 point(s)")
                     .arg(QString::number(glyph.strokes.size()), QString::number(points));
    } else if (!glyph.primitiveIds.empty()) {
        parts << QStringLiteral("composed of %1")
                     .arg(QStringList(glyph.primitiveIds.begin(), glyph.primitiveIds.end()).join(u'+'));
    } else if (!glyph.svgPath.isEmpty()) {
        parts << QStringLiteral("outline");
    } else {
        parts << QStringLiteral("NOT DRAWN");
    }
    for (const auto &variant : glyph.variants)
        parts
            << QStringLiteral("variant %1=%2").arg(variant.name, core::conlang::glyphTransformName(variant.transform));
    return QStringLiteral("- %1").arg(parts.join(QStringLiteral(" | ")));
}

// Unit, directions and the drawn count are listed in any case; the name, the two flags, the guides
// and the triggers add lines only when they are set. The lines come back unjoined so that
// writingSystemMarkdown can put them between its own.
QStringList scriptMetricsLines(const WritingSystem &writingSystem)
{
    using core::conlang::writingDirectionName;
    QStringList lines;
    if (!writingSystem.name.isEmpty())
        lines << QStringLiteral("**Script:** %1").arg(writingSystem.name);
    lines << QStringLiteral("**Unit:** %1").arg(core::conlang::unitKindName(writingSystem.unitKind));
    lines << QStringLiteral("**Directions:** within glyph %1, within word %2, across page %3")
                 .arg(writingDirectionName(writingSystem.withinGlyph), writingDirectionName(writingSystem.withinWord),
                     writingDirectionName(writingSystem.acrossPage));
    lines << QStringLiteral("**Drawn:** %1 of %2 glyph(s)")
                 .arg(QString::number(writingSystem.contentGlyphCount()), QString::number(writingSystem.glyphs.size()));
    if (writingSystem.noDescenders)
        lines << QStringLiteral("**No descenders:** every glyph sits above the line.");
    if (writingSystem.metrics.anchoredEnds)
        lines << QStringLiteral("**Anchored ends:** glyphs join into a continuous line.");
    // FloatingPointShortest prints the fewest digits that read back as the same number, so a
    // position of 0.1 appears as 0.1 and can be sent back unchanged.
    for (const auto &guide : writingSystem.metrics.guides)
        lines << QStringLiteral("- guide %1 at %2 (%3)")
                     .arg(guide.name, QString::number(guide.position, 'g', QLocale::FloatingPointShortest),
                         core::conlang::guideOrientationName(guide.orientation));
    for (const auto &trigger : writingSystem.variantTriggers)
        lines << QStringLiteral("- \"%1\" writes the %2 orientation").arg(trigger.marker, trigger.variantName);
    return lines;
}

QString writingSystemMarkdown(const Language &language, bool full)
{
    const WritingSystem &writingSystem = language.writingSystem();
    QStringList lines { QStringLiteral("## Writing system of %1").arg(language.name()), QString() };
    // A default script ends the answer here, before the glyph, primitive and articulation
    // sections.
    if (writingSystem.isDefault()) {
        lines << QStringLiteral("This language has no writing system yet.");
        return lines.join(u'\n');
    }
    lines << scriptMetricsLines(writingSystem);
    lines << QString() << QStringLiteral("### Glyphs");
    // With 30 glyphs and full unset, 12 are listed and the closing note says 12 of 30. With 12 or
    // fewer nothing is cut and the note is left out.
    const size_t total = writingSystem.glyphs.size();
    const size_t listed = full ? total : std::min(total, kGlyphSample);
    for (size_t i = 0; i < listed; ++i)
        lines << glyphLine(writingSystem.glyphs[i]);
    if (!writingSystem.primitives.empty()) {
        lines << QString() << QStringLiteral("### Primitives");
        for (const auto &primitive : writingSystem.primitives)
            lines << QStringLiteral("- %1 (%2)")
                         .arg(primitive.id,
                             QStringList(primitive.featureTags.begin(), primitive.featureTags.end()).join(u' '));
    }
    if (!language.articulations().empty())
        lines << QString()
              << QStringLiteral("### Articulations: %1 glyph(s) have a recorded derivation")
                     .arg(language.articulations().size());
    // The note warns because set_writing_system replaces the glyph list: a glyph that is not sent
    // back is missing from the new script.
    if (listed < total)
        lines << QString()
              << QStringLiteral("Showing %1 of %2 glyphs. Re-read with \"full\": true before rewriting the script, or "
                                "you will replace glyphs you never saw.")
                     .arg(QString::number(listed), QString::number(total));
    return lines.join(u'\n');
}

// The last argument of resolveLanguage is false in the tools here that only read and true in those
// that edit; a new tool should follow the same split.
McpToolResult getWritingSystem(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const auto languageFound = resolveLanguage(workspace, stringArg(arguments, QStringLiteral("language")), false);
    if (!languageFound)
        return toolError(languageFound.message());
    const Language *language = *languageFound;
    return toolOk(writingSystemMarkdown(*language, boolArg(arguments, QStringLiteral("full")).value_or(false)));
}

// Creates a glyph or updates the one of that name. An update starts from the existing glyph and
// changes only the fields whose keys are present, so sending the name and "notes" keeps strokes
// and variants. The name is the lookup key, so a glyph cannot be renamed here: another name makes
// another glyph.
McpToolResult upsertGlyph(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString name = stringArg(arguments, QStringLiteral("name"));
    if (name.isEmpty())
        return toolError(QStringLiteral("upsert_glyph needs a \"name\"."));
    const auto languageFound = resolveLanguage(workspace, stringArg(arguments, QStringLiteral("language")), true);
    if (!languageFound)
        return toolError(languageFound.message());
    Language *language = *languageFound;
    // This is a copy, so every early return below leaves the language's script untouched.
    WritingSystem writingSystem = language->writingSystem();
    // The iterator points into the local copy and is written through near the end, so nothing may
    // be added to or removed from writingSystem.glyphs in between.
    auto found = std::find_if(writingSystem.glyphs.begin(), writingSystem.glyphs.end(),
        [&](const Glyph &candidate) { return candidate.name == name; });
    const bool exists = found != writingSystem.glyphs.end();
    Glyph glyph;
    if (exists)
        glyph = *found;
    else
        glyph.name = name;

    const std::pair<const char16_t *, QString Glyph::*> texts[] = {
        { u"grapheme", &Glyph::grapheme },
        { u"unit", &Glyph::unit },
        { u"notes", &Glyph::notes },
        { u"svg_path", &Glyph::svgPath },
    };
    // Presence of the key decides, so an empty string clears a text. setWritingSystemTool cannot
    // do that for unit, notes and svg_path, where empty means keep the old value.
    for (const auto &[key, member] : texts) {
        const QString argument = QString::fromUtf16(key);
        if (arguments.contains(argument))
            glyph.*member = stringArg(arguments, argument);
    }
    // A value that is present but not a number sets the advance to 1.0 instead of leaving it as it
    // was.
    if (arguments.contains(u"advance")) {
        const QJsonValue advance = arguments.value(u"advance");
        glyph.advance = advance.isDouble() ? advance.toDouble() : 1.0;
    }
    // The lock is tested on the old strokes before they are overwritten. Even an empty array is
    // refused for a locked drawing, since it would erase the strokes; the other fields of such a
    // glyph can still be edited.
    if (arguments.contains(u"strokes")) {
        if (hasLockedStroke(glyph.strokes))
            return toolError(lockedStrokesMessage(name));
        glyph.strokes = parseStrokes(arguments.value(u"strokes").toArray());
    }
    if (arguments.contains(u"primitive_ids"))
        glyph.primitiveIds = stringListArg(arguments, QStringLiteral("primitive_ids"));
    // The variants are replaced as a whole. An unknown transform ends the call, and the texts and
    // strokes already put into the local glyph are dropped with it.
    if (arguments.contains(u"variants")) {
        if (const core::foundation::Result<void> parsed = parseGlyphVariants(arguments, glyph); !parsed)
            return toolError(parsed.message());
    }

    // An updated glyph keeps its position in the list, while a new one goes to the end.
    if (exists)
        *found = std::move(glyph);
    else
        writingSystem.glyphs.push_back(std::move(glyph));
    if (const core::foundation::Result<void> stored = pushWritingSystem(workspace, language, std::move(writingSystem));
        !stored)
        return toolError(stored.message());
    return toolOk(
        QStringLiteral("%1 the glyph '%2'.").arg(exists ? QStringLiteral("Updated") : QStringLiteral("Created"), name));
}

McpToolResult removeGlyph(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString name = stringArg(arguments, QStringLiteral("name"));
    if (name.isEmpty())
        return toolError(QStringLiteral("remove_glyph needs a \"name\"."));
    const auto languageFound = resolveLanguage(workspace, stringArg(arguments, QStringLiteral("language")), true);
    if (!languageFound)
        return toolError(languageFound.message());
    Language *language = *languageFound;
    WritingSystem writingSystem = language->writingSystem();
    // erase_if takes out every glyph with exactly this name, case included, and returns how many
    // there were. With none removed the call stops here and nothing reaches the undo stack.
    if (std::erase_if(writingSystem.glyphs, [&](const Glyph &glyph) { return glyph.name == name; }) == 0)
        return toolError(QStringLiteral("No glyph named '%1' in this script.").arg(name));
    if (const core::foundation::Result<void> stored = pushWritingSystem(workspace, language, std::move(writingSystem));
        !stored)
        return toolError(stored.message());
    return toolOk(QStringLiteral("Removed the glyph '%1'.").arg(name));
}

// Collects all changes in one copy and stores them as a single edit. Keys that are absent keep the
// stored settings. Among the values, an unknown unit_kind is the one refused by name; others of
// the wrong type are ignored or replaced by a default.
McpToolResult setScriptMetrics(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const auto languageFound = resolveLanguage(workspace, stringArg(arguments, QStringLiteral("language")), true);
    if (!languageFound)
        return toolError(languageFound.message());
    Language *language = *languageFound;
    WritingSystem writingSystem = language->writingSystem();
    if (arguments.contains(u"unit_kind")) {
        const QString unitKind = stringArg(arguments, QStringLiteral("unit_kind"));
        const auto kind = core::conlang::unitKindFromName(unitKind);
        if (!kind)
            return toolError(QStringLiteral("set_script_metrics: '%1' is not a unit kind. Use phoneme, syllable, "
                                            "morpheme, word or free.")
                                 .arg(unitKind));
        writingSystem.unitKind = *kind;
    }
    // A present value that is not a boolean counts as false.
    if (arguments.contains(u"no_descenders")) {
        const QJsonValue value = arguments.value(u"no_descenders");
        writingSystem.noDescenders = value.isBool() && value.toBool();
    }
    const QJsonObject directions = arguments.value(u"directions").toObject();
    const std::pair<const char16_t *, core::conlang::WritingDirection WritingSystem::*> nested[] = {
        { u"within_glyph", &WritingSystem::withinGlyph },
        { u"within_word", &WritingSystem::withinWord },
        { u"across_page", &WritingSystem::acrossPage },
    };
    // A name that is not recognised leaves the stored direction alone, whereas
    // setWritingSystemTool falls back to the script's main direction in that case.
    for (const auto &[key, member] : nested) {
        const QJsonValue value = directions.value(QStringView(key));
        if (const auto direction
            = core::conlang::writingDirectionFromName(value.isString() ? value.toString() : QString()))
            writingSystem.*member = *direction;
    }
    applyScriptMetricsArgs(arguments, writingSystem.metrics);
    applyPenArgs(arguments, writingSystem.pen);
    // The triggers are replaced as a whole: an empty array removes them, a missing key keeps them.
    if (arguments.contains(u"variant_triggers")) {
        writingSystem.variantTriggers.clear();
        for (const QJsonValue &element : arguments.value(u"variant_triggers").toArray()) {
            const QJsonObject trigger = element.toObject();
            writingSystem.variantTriggers.push_back({ rawStringArg(trigger, QStringLiteral("marker")),
                rawStringArg(trigger, QStringLiteral("variant_name")) });
        }
    }
    if (const core::foundation::Result<void> stored = pushWritingSystem(workspace, language, std::move(writingSystem));
        !stored)
        return toolError(stored.message());
    return toolOk(QStringLiteral("Set the script metrics of '%1'.").arg(language->name()));
}

McpToolResult setScriptPrimitives(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const auto languageFound = resolveLanguage(workspace, stringArg(arguments, QStringLiteral("language")), true);
    if (!languageFound)
        return toolError(languageFound.message());
    Language *language = *languageFound;
    WritingSystem writingSystem = language->writingSystem();
    // Primitives and composition are replaced together, so a call that sends primitives alone also
    // resets the slots and the joined flag. Both must be emptied first because
    // parsePrimitivesAndComposition appends to what it finds.
    writingSystem.primitives.clear();
    writingSystem.composition = {};
    parsePrimitivesAndComposition(arguments, writingSystem);
    // Counted before the script is moved away and after entries without an id were dropped, so
    // sending three primitives of which one has no id reports 2.
    const qsizetype primitives = static_cast<qsizetype>(writingSystem.primitives.size());
    if (const core::foundation::Result<void> stored = pushWritingSystem(workspace, language, std::move(writingSystem));
        !stored)
        return toolError(stored.message());
    return toolOk(QStringLiteral("Set %1 primitive(s) on '%2'.").arg(QString::number(primitives), language->name()));
}

namespace {

// The glyph outlines of the last scripts rendered, kept while the language is
// unchanged and drawn with the same pen: outlining every glyph costs more than
// laying out a passage. Every change of the language, its script included,
// moves its revision, and a revision is never handed out twice, so the kept
// outlines are the ones a fresh rendering would draw.
struct KeptGlyphOutlines
{
    // The pen is part of the key because render_text can override it for one call, and outlines
    // drawn with one nib must not be reused for another. The language is identified by its
    // address.
    index::RevisionMemo<std::pair<const Language *, core::conlang::PenSettings>, writingsystem::GlyphOutlineCache> memo;
};

// The reference points into the workspace's index, so it is meant to be used at once and not held
// on to. The lambda makes an empty cache for a new key or revision; nothing is outlined in this
// function.
writingsystem::GlyphOutlineCache &keptGlyphOutlines(
    const workspace::Workspace &workspace, const Language &language, const core::conlang::PenSettings &pen)
{
    return workspace.index().part<KeptGlyphOutlines>().memo.value(
        { &language, pen }, language.revision(), [] { return writingsystem::GlyphOutlineCache(); });
}

} // namespace

// Lays out and draws a passage without editing the language: nothing here goes through
// pushWritingSystem. The answer is the SVG, followed by a note when some of the placements have no
// drawing.
McpToolResult renderText(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString text = stringArg(arguments, QStringLiteral("text"));
    if (text.isEmpty())
        return toolError(QStringLiteral("render_text needs \"text\"."));
    const auto languageFound = resolveLanguage(workspace, stringArg(arguments, QStringLiteral("language")), false);
    if (!languageFound)
        return toolError(languageFound.message());
    const Language *language = *languageFound;
    const writingsystem::TextLayoutOptions options = scriptTextLayoutArgs(arguments);
    // This check must come before the layout, because scriptTextLayoutArgs lets unusable numbers
    // through and they are turned into a message only here.
    if (const QString problem = writingsystem::textLayoutOptionsProblem(options); !problem.isEmpty())
        return toolError(problem);
    // Working on a copy confines a "pen" argument to this one drawing.
    WritingSystem writingSystem = language->writingSystem();
    applyPenArgs(arguments, writingSystem.pen);
    const writingsystem::GlyphLayout layout = writingsystem::layoutText(writingSystem, text, options);
    // The cache is looked up with the pen after the override. Looking it up with the language's
    // own pen would let a call with a wider nib pick up outlines made for the stored one.
    QString answer
        = writingsystem::layoutToSvg(writingSystem, layout, keptGlyphOutlines(workspace, *language, writingSystem.pen));
    // With 9 placements of which 2 have no drawing, the note says 2 of 9.
    const int undrawn = undrawnPlacements(writingSystem, layout);
    if (undrawn > 0)
        answer += QStringLiteral("\n\n%1 of %2 glyph(s) are not drawn yet, so they are blank above.")
                      .arg(QString::number(undrawn), QString::number(layout.placements.size()));
    return toolOk(answer);
}

McpToolResult exportScript(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const auto languageFound = resolveLanguage(workspace, stringArg(arguments, QStringLiteral("language")), false);
    if (!languageFound)
        return toolError(languageFound.message());
    const Language *language = *languageFound;
    const WritingSystem &writingSystem = language->writingSystem();
    // Lower-casing makes "SVG" and "svg" the same format, and an empty format means json.
    const QString format = stringArg(arguments, QStringLiteral("format")).toLower();
    // The articulations are passed separately because they are kept on the language, not in its
    // writing system.
    if (format.isEmpty() || format == u"json")
        return toolOk(writingsystem::writeWritingSystemDocument(writingSystem, language->articulations()));
    if (format == u"specimen") {
        const writingsystem::TextLayoutOptions options = scriptTextLayoutArgs(arguments);
        const QJsonValue columns = arguments.value(u"columns");
        QString problem = writingsystem::textLayoutOptionsProblem(options);
        // A number is checked as sent, before toInt turns it into a count. toInt(8) gives 8 when
        // "columns" is missing or not a number.
        if (problem.isEmpty() && columns.isDouble())
            problem = writingsystem::specimenColumnsProblem(columns.toDouble());
        if (!problem.isEmpty())
            return toolError(problem);
        return toolOk(writingsystem::scriptSpecimenSvg(writingSystem, options, columns.toInt(8)));
    }
    if (format == u"svg") {
        const QString name = stringArg(arguments, QStringLiteral("glyph"));
        const Glyph *glyph = writingSystem.findGlyph(name);
        if (!glyph)
            return toolError(QStringLiteral("export_script format \"svg\" needs a \"glyph\" naming a glyph of this "
                                            "script; '%1' is not one.")
                                 .arg(name));
        writingsystem::GlyphRenderStyle style;
        style.pen = writingSystem.pen;
        // The seed comes from the name alone, so repeated exports of a glyph use the same seed,
        // and adding or reordering other glyphs does not change it.
        style.seed = writingsystem::fnv1aHash(glyph->name);
        style.taperStart = true;
        style.taperEnd = true;
        style.tremorAtEnds = true;
        const QJsonValue sizeValue = arguments.value(u"size");
        // The default matches the one in scriptTextLayoutArgs, but a single glyph has a size check
        // of its own.
        const double size = sizeValue.isDouble() ? sizeValue.toDouble() : 64.0;
        if (const QString problem = writingsystem::glyphBoxSizeProblem(size); !problem.isEmpty())
            return toolError(problem);
        return toolOk(writingsystem::glyphSvg(*glyph, writingSystem, style, size));
    }
    return toolError(QStringLiteral("export_script: '%1' is not a format. Use json (the whole script, re-importable), "
                                    "specimen (every drawn glyph on one sheet) or svg (one glyph, with \"glyph\").")
                         .arg(format));
}

// Builds a new script instead of editing the old one: glyphs, primitives, composition and
// ligatures come from this call, and the old glyphs serve only to check locks and fill gaps. The
// steps depend on their order: the main direction before the nested ones, and the glyphs parsed,
// then checked for locks, then filled in.
McpToolResult setWritingSystemTool(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString languageName = stringArg(arguments, QStringLiteral("language"));
    if (languageName.isEmpty())
        return toolError(QStringLiteral("set_writing_system needs \"language\"."));
    const auto languageFound = resolveLanguage(workspace, languageName, true);
    if (!languageFound)
        return toolError(languageFound.message());
    Language *language = *languageFound;
    // This refers to the stored script and does not copy it, so all reading from it has to be
    // finished before the new script is pushed.
    const WritingSystem &current = language->writingSystem();
    WritingSystem writingSystem;
    // These three are kept because this tool reads no arguments for them; setScriptMetrics is
    // where they are changed.
    writingSystem.metrics = current.metrics;
    writingSystem.pen = current.pen;
    writingSystem.unitKind = current.unitKind;
    writingSystem.name = stringArg(arguments, QStringLiteral("name"));
    // Has to be set before the nested directions, which take this value when their own name is not
    // recognised.
    writingSystem.direction = core::conlang::writingDirectionFromName(stringArg(arguments, QStringLiteral("direction")))
                                  .value_or(core::conlang::WritingDirection::ltr);
    const QJsonObject directions = arguments.value(u"directions").toObject();
    writingSystem.withinGlyph = nestedDirectionArg(directions, writingSystem, QStringLiteral("within_glyph"));
    writingSystem.withinWord = nestedDirectionArg(directions, writingSystem, QStringLiteral("within_word"));
    writingSystem.acrossPage = nestedDirectionArg(directions, writingSystem, QStringLiteral("across_page"));
    const QJsonValue noDescenders = arguments.value(u"no_descenders");
    writingSystem.noDescenders = noDescenders.isBool() && noDescenders.toBool();
    if (const core::foundation::Result<void> parsed = parseWritingSystemGlyphs(arguments, writingSystem); !parsed)
        return toolError(parsed.message());
    // Must run before carryOverGlyphContent. That step fills empty strokes from the old glyph,
    // after which a locked glyph correctly sent without strokes would look redrawn and be refused.
    const QString locked = lockedGlyphConflict(current.glyphs, writingSystem.glyphs);
    if (!locked.isEmpty())
        return toolError(locked);
    carryOverGlyphContent(current.glyphs, writingSystem.glyphs);
    parsePrimitivesAndComposition(arguments, writingSystem);
    // Ligatures come from this call alone and are not merged with the current ones.
    for (const QJsonValue &element : arguments.value(u"ligatures").toArray()) {
        const QJsonObject ligature = element.toObject();
        writingSystem.ligatures.push_back(
            { rawStringArg(ligature, QStringLiteral("sequence")), rawStringArg(ligature, QStringLiteral("glyph_name")),
                stringListArg(ligature, QStringLiteral("primitive_ids")) });
    }
    // Tested after parsing, so dropped entries do not count: "glyphs": [{}] on its own is refused
    // just like no glyphs at all. Ligatures alone are not enough either.
    if (writingSystem.glyphs.empty() && writingSystem.name.isEmpty() && writingSystem.primitives.empty())
        return toolError(QStringLiteral("set_writing_system needs a \"name\", a \"glyphs\" array, or a \"primitives\" "
                                        "array (a featural script can be specified entirely by its primitives and "
                                        "composition)."));
    // Composed before the push, because the move leaves the glyph and primitive lists without
    // dependable sizes.
    const QString answer = QStringLiteral("Set the writing system of '%1' (%2 glyph(s), %3 primitive(s)).")
                               .arg(language->name(), QString::number(writingSystem.glyphs.size()),
                                   QString::number(writingSystem.primitives.size()));
    if (const core::foundation::Result<void> stored = pushWritingSystem(workspace, language, std::move(writingSystem));
        !stored)
        return toolError(stored.message());
    return toolOk(answer);
}

} // namespace iw::app::mcp
