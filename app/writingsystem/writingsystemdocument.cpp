/*
 * Converts a script and its articulations to one JSON text and back. Writing wraps the parts made
 * by the JSON converters in a single object. Reading checks the outer layers one after another,
 * stops at the first failure with a message, and hands the inner values to the same family of
 * converters only when the outer shape is right.
 */
#include "app/writingsystem/writingsystemdocument.h"

#include "app/writingsystem/writingsystemjson.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace iw::app::writingsystem {

QString writeWritingSystemDocument(
    const core::conlang::WritingSystem &writingSystem, const std::vector<core::conlang::Articulation> &articulations)
{
    QJsonObject object;
    // The reader does not look at this number, so raising it alone changes nothing on reading.
    object.insert(QStringLiteral("version"), 1);
    object.insert(QStringLiteral("writingSystem"), writingSystemToJson(writingSystem));
    if (!articulations.empty())
        object.insert(QStringLiteral("articulations"), articulationsToJson(articulations));
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

WritingSystemDocument readWritingSystemDocument(const QString &text)
{
    WritingSystemDocument document;
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        // The early returns leave ok at false and the script and articulations untouched.
        document.error = parseError.errorString();
        return document;
    }
    if (!json.isObject()) {
        document.error = QCoreApplication::translate("WritingSystemDocument", "The file is not a script document.");
        return document;
    }
    const QJsonObject object = json.object();
    const auto writingSystem = object.constFind(QStringLiteral("writingSystem"));
    if (writingSystem == object.constEnd()) {
        document.error = QCoreApplication::translate("WritingSystemDocument", "The file has no \"writingSystem\".");
        return document;
    }
    // A script that is not an object would import as an empty script and
    // replace the language's own with nothing.
    if (!writingSystem->isObject()) {
        document.error
            = QCoreApplication::translate("WritingSystemDocument", "The file's \"writingSystem\" is not a script.");
        return document;
    }
    document.writingSystem = writingSystemFromJson(writingSystem->toObject());
    // A missing or mistyped list becomes an empty array and so gives no articulations, which
    // matches the writer leaving out an empty list.
    document.articulations = articulationsFromJson(object.value(QStringLiteral("articulations")).toArray());
    document.ok = true;
    return document;
}

} // namespace iw::app::writingsystem
