#pragma once

#include "app/entity/categorymaintenance.h"
#include "core/taxonomy/field.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace iw::desktop::codex {

// Defines a property (name, type, choices, the category a reference points
// at, required or fixed) for a category or a single entity, or edits an
// existing definition. It changes nothing: the caller reads `field` and
// `belongsToCategory` after an accepted exec and pushes the command. GUI
// thread only.
class PropertyDialog : public QDialog
{
    Q_OBJECT

public:
    // With an entity name the dialog also asks whether the property belongs
    // to that entity alone or to the whole category.
    PropertyDialog(const QString &entityName, const QString &categoryName, QWidget *parent = nullptr);
    ~PropertyDialog() override;

    // The categories a reference may point at, after "Anything in the
    // project", in the given order.
    void setTargetCategories(const std::vector<app::entity::CategoryPathEntry> &categories);
    // Edits an existing property; call after setTargetCategories.
    void setField(const core::taxonomy::Field &field);
    core::taxonomy::Field field() const;
    bool belongsToCategory() const;

    // The comma-separated choices: trimmed, without empty parts or repeats,
    // in order of first appearance.
    static QStringList parseChoices(const QString &text);
    // The seven type names, in type order.
    static const QStringList &fieldTypeNames();

private:
    void updateState();

    QLineEdit *m_nameEdit = nullptr;
    QComboBox *m_typeCombo = nullptr;
    QLineEdit *m_choicesEdit = nullptr;
    QLabel *m_choicesLabel = nullptr;
    QCheckBox *m_requiredBox = nullptr;
    QCheckBox *m_fixedBox = nullptr;
    QLineEdit *m_fixedValueEdit = nullptr;
    QLabel *m_fixedValueLabel = nullptr;
    QComboBox *m_belongsToCombo = nullptr;
    QComboBox *m_targetCombo = nullptr;
    QLabel *m_targetLabel = nullptr;
    bool m_scopeChoice = false;
    QString m_editedKey;
    // The edited property's description, which the dialog does not show but
    // must not drop when the definition is replaced.
    QString m_editedDescription;
    QPushButton *m_okButton = nullptr;
};

} // namespace iw::desktop::codex
