#pragma once

#include "core/foundation/id.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantList>

namespace iw::core::project {
class Project;
}
namespace iw::core::undo {
class UndoStack;
}
namespace iw::core::entity {
class Entity;
}
namespace iw::core::document {
class Document;
}

namespace iw::app::scripting {

// The global `world` of scripts: a string-based view of the open project.
// Ids go in as UUID text (braces allowed; anything else names nothing) and come
// out without braces; lists follow the project's id order; name comparisons
// are exact. Lookups that find nothing give "", an empty list or false, never
// an exception. Every change is one undo command pushed on `undoStack` and
// applied at once; grouping a run into one step is the caller's affair. Valid
// only while the project and undo stack it was built with live. GUI thread only.
class ScriptWorld : public QObject
{
    Q_OBJECT
public:
    ScriptWorld(core::project::Project *project, core::undo::UndoStack *undoStack, QObject *parent = nullptr);

    Q_INVOKABLE QStringList entityIds() const;
    // {id, name, category}
    Q_INVOKABLE QVariantList entities() const;
    Q_INVOKABLE QString entityName(const QString &id) const;
    Q_INVOKABLE QString findEntity(const QString &name) const;
    // A fixed field's value wins over the stored one.
    Q_INVOKABLE QString field(const QString &id, const QString &key) const;
    // {key, label, type, source, own, fixed, pointsAt, value} per effective field.
    Q_INVOKABLE QVariantList properties(const QString &id) const;
    Q_INVOKABLE QStringList documentIds() const;
    // {id, title, kind}
    Q_INVOKABLE QVariantList documents() const;
    Q_INVOKABLE QString documentTitle(const QString &id) const;
    Q_INVOKABLE QString documentBody(const QString &id) const;
    Q_INVOKABLE QStringList categoryIds() const;
    // {id, name}
    Q_INVOKABLE QVariantList categories() const;
    Q_INVOKABLE QString categoryName(const QString &id) const;
    Q_INVOKABLE QString findCategory(const QString &name) const;
    // {id, title, type} for every content object.
    Q_INVOKABLE QVariantList objects() const;
    // Every id for an empty token, else those of the kind named exactly so.
    Q_INVOKABLE QStringList objectIds(const QString &typeToken) const;
    Q_INVOKABLE QString objectTitle(const QString &id) const;
    Q_INVOKABLE QString objectType(const QString &id) const;
    Q_INVOKABLE QString createEntity(const QString &name);
    // False for a missing entity or a key a field fixes.
    Q_INVOKABLE bool setField(const QString &id, const QString &key, const QString &value);
    Q_INVOKABLE bool renameEntity(const QString &id, const QString &name);
    // An unknown category id files the entity in no category.
    Q_INVOKABLE QString createEntityInCategory(const QString &name, const QString &categoryId);
    Q_INVOKABLE QString createDocument(const QString &title);
    Q_INVOKABLE bool setDocumentBody(const QString &id, const QString &body);
    Q_INVOKABLE bool setDocumentTitle(const QString &id, const QString &title);
    Q_INVOKABLE QString createCategory(const QString &name);

private:
    core::entity::Entity *entityById(const QString &id) const;
    core::document::Document *documentById(const QString &id) const;
    QString addEntity(const QString &name, core::foundation::CategoryId category);

    core::project::Project *m_project;
    core::undo::UndoStack *m_undoStack;
};

} // namespace iw::app::scripting
