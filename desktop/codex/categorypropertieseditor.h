#pragma once

#include "core/foundation/id.h"
#include "core/foundation/result.h"

#include <QtCore/QString>
#include <QtWidgets/QWidget>

class QGroupBox;
class QListWidget;
class QPushButton;

namespace iw::app::workspace {
class Workspace;
}
namespace iw::core::taxonomy {
class Category;
}

namespace iw::desktop::codex {

// What the inspector shows for a category: its own property definitions
// ("Declared here": add, edit, remove, reorder, hand down to the entities
// using one), the properties it takes through the entity it hangs under, and
// the inherited ones it drops. Every change is one undo command on the
// workspace's stack, followed by categoryEdited. It keeps no copy of the
// model. Categories of mounted libraries are not edited here. GUI thread
// only.
class CategoryPropertiesEditor : public QWidget
{
    Q_OBJECT

public:
    explicit CategoryPropertiesEditor(QWidget *parent = nullptr);

    void setWorkspace(app::workspace::Workspace *workspace);
    void setCategory(core::foundation::CategoryId id);

    QListWidget *declaredList() const { return m_declaredList; }
    QListWidget *takenThroughList() const { return m_takenThroughList; }
    QListWidget *droppedList() const { return m_droppedList; }

Q_SIGNALS:
    void categoryEdited();

private:
    const core::taxonomy::Category *category() const;
    QString currentKey() const;
    void updateButtons();
    void refreshLists();
    void fillDeclared();
    void fillTakenThrough();
    void fillDropped();
    // Whether the operation went through; a refusal is shown under the title.
    bool accepted(const QString &title, const core::foundation::Result<void> &outcome);
    void commitTakenThrough();
    void commitDropped();
    void moveProperty(int delta);
    void addProperty();
    void editProperty();
    void removeProperty();
    void giveToEntities();

    app::workspace::Workspace *m_workspace = nullptr;
    core::foundation::CategoryId m_categoryId;
    QGroupBox *m_declaredGroup = nullptr;
    QListWidget *m_declaredList = nullptr;
    QListWidget *m_takenThroughList = nullptr;
    QListWidget *m_droppedList = nullptr;
    QGroupBox *m_takenThroughGroup = nullptr;
    QGroupBox *m_droppedGroup = nullptr;
    QPushButton *m_addButton = nullptr;
    QPushButton *m_editButton = nullptr;
    QPushButton *m_removeButton = nullptr;
    QPushButton *m_upButton = nullptr;
    QPushButton *m_downButton = nullptr;
    QPushButton *m_giveButton = nullptr;
    bool m_updating = false;
};

} // namespace iw::desktop::codex
