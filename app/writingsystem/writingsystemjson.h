#pragma once

#include "core/conlang/articulation.h"
#include "core/conlang/writingsystem.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <vector>

namespace iw::app::writingsystem {

// The JSON form of a writing system and of a language's articulations, used by
// language object files and script documents alike.
//
// Writers leave out every key whose value a reader would restore anyway, and
// write enumerations by name. Readers accept any JSON: a missing key, a value
// of the wrong JSON type or an unknown name gives that field's default, unknown
// keys are ignored, and every list entry is kept in order (an entry that is not
// an object reads as an entry at its defaults). Nothing is clamped or
// validated; callers that take user input check it themselves. All functions
// are pure and cannot fail.

QJsonObject writingSystemToJson(const core::conlang::WritingSystem &writingSystem);
// Starts from a new writing system, so a missing key keeps a new one's value.
core::conlang::WritingSystem writingSystemFromJson(const QJsonObject &object);

QJsonArray articulationsToJson(const std::vector<core::conlang::Articulation> &articulations);
std::vector<core::conlang::Articulation> articulationsFromJson(const QJsonArray &array);

QJsonObject glyphToJson(const core::conlang::Glyph &glyph);
QJsonObject strokeToJson(const core::conlang::Stroke &stroke);
QJsonArray strokesToJson(const std::vector<core::conlang::Stroke> &strokes);
std::vector<core::conlang::Stroke> strokesFromJson(const QJsonArray &array);

// Every key is written only when its value differs from the default.
QJsonObject penToJson(const core::conlang::PenSettings &pen);
core::conlang::PenSettings penFromJson(const QJsonObject &object);

// The anchors are written with "anchoredEnds", and also while it is false when
// they were moved from their default place, so a save keeps them.
QJsonObject metricsToJson(const core::conlang::WritingMetrics &metrics);
core::conlang::WritingMetrics metricsFromJson(const QJsonObject &object);

// An absent key gives the default point whole; a present one is read as an
// object whose missing "x" or "y" takes the default's coordinate. A read
// anchor always has pressure 1.0 and no corner.
core::conlang::StrokePoint anchorFromJson(
    const QJsonObject &object, const QString &key, const core::conlang::StrokePoint &defaultPoint);
// The direction named under the key, or the fallback when it names none.
core::conlang::WritingDirection directionFromJson(
    const QJsonObject &object, const QString &key, core::conlang::WritingDirection fallback);
// An array of texts; a non-string element becomes an empty text in its place,
// and anything but an array gives an empty list.
std::vector<QString> stringListFromJson(const QJsonObject &object, const QString &key);

// Adds "primitives" (when there are any) and "composition" (when it has a slot)
// to the object under construction.
void primitivesAndCompositionToJson(QJsonObject &target, const core::conlang::WritingSystem &writingSystem);

} // namespace iw::app::writingsystem
