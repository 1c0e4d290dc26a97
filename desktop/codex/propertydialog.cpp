/*
 * Builds the form for one property definition and turns what its widgets hold back into a Field.
 * The constructor connects the inputs that influence other rows to updateState, which shows or
 * hides rows, ties the fixed box to the chosen scope and switches OK on or off. For an edit,
 * setField loads a definition; it has to follow setTargetCategories because it picks the reference
 * target from rows already in the combo box. The key, the description and the scope flag have no
 * widget of their own and are kept in members for field and belongsToCategory.
 */
#include "desktop/codex/propertydialog.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace iw::desktop::codex {

using core::taxonomy::Field;
using core::taxonomy::FieldType;

const QStringList &PropertyDialog::fieldTypeNames()
{
    // Built on the first call and shared afterwards. The loop relies on the enumerators running
    // from 0 without gaps and on url being the last one; a type added after url would not be
    // listed.
    static const QStringList names = [] {
        QStringList all;
        for (int type = 0; type <= int(FieldType::url); ++type)
            all.append(core::taxonomy::fieldTypeName(FieldType(type)));
        return all;
    }();
    return names;
}

QStringList PropertyDialog::parseChoices(const QString &text)
{
    QStringList choices;
    // Skipping empty parts does not catch a part made of spaces, hence the second test after
    // trimming. "Blue, , Green,Blue" gives Blue and Green. The comparison is case-sensitive, so
    // "blue" and "Blue" both stay.
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString choice = part.trimmed();
        if (!choice.isEmpty() && !choices.contains(choice))
            choices.append(choice);
    }
    return choices;
}

PropertyDialog::PropertyDialog(const QString &entityName, const QString &categoryName, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("New Property"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);

    m_nameEdit = new QLineEdit;
    m_nameEdit->setPlaceholderText(tr("e.g. Eye Colour"));
    form->addRow(tr("Name:"), m_nameEdit);
    m_typeCombo = new QComboBox;
    m_typeCombo->addItems(fieldTypeNames());
    form->addRow(tr("Type:"), m_typeCombo);
    m_choicesLabel = new QLabel(tr("Choices:"));
    m_choicesEdit = new QLineEdit;
    m_choicesEdit->setPlaceholderText(tr("Blue, Green, Hazel"));
    form->addRow(m_choicesLabel, m_choicesEdit);
    m_targetLabel = new QLabel(tr("Points at:"));
    m_targetCombo = new QComboBox;
    // This row must stay first: updateState goes back to index 0 when the type is not a reference.
    m_targetCombo->addItem(tr("Anything in the project"), QString());
    m_targetCombo->setToolTip(tr("A reference property that can point at anything offers every entity in the "
                                 "project. Naming a category here limits it to that category and everything filed "
                                 "beneath it."));
    form->addRow(m_targetLabel, m_targetCombo);
    // Without an entity name the combo box is never made and its pointer stays null, so code that
    // uses it tests the pointer first. Row 0 means the entity alone and row 1 the category;
    // updateState and belongsToCategory depend on that order.
    if (!entityName.isEmpty()) {
        m_belongsToCombo = new QComboBox;
        m_belongsToCombo->addItem(tr("%1 alone").arg(entityName));
        m_belongsToCombo->addItem(tr("Every “%1”").arg(categoryName));
        m_belongsToCombo->setToolTip(tr("A property on the entity belongs to it and to nothing else. A property on "
                                        "the category gives every entity in it — and in every category beneath it "
                                        "— the same slot to fill in."));
        form->addRow(tr("Belongs to:"), m_belongsToCombo);
        m_scopeChoice = true;
    }
    m_requiredBox = new QCheckBox(tr("A value is required"));
    form->addRow(m_requiredBox);
    m_fixedBox = new QCheckBox(tr("The category supplies the value"));
    m_fixedBox->setToolTip(tr("A fixed property's value is written once, here on the category, and every entity "
                              "beneath shows it read-only. Use it for a fact none of them can vary — the realm every "
                              "one of these cities is in."));
    form->addRow(m_fixedBox);
    m_fixedValueLabel = new QLabel(tr("Fixed value:"));
    m_fixedValueEdit = new QLineEdit;
    form->addRow(m_fixedValueLabel, m_fixedValueEdit);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_okButton = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Fixed and required exclude each other: ticking one box unticks the other. The nested signal
    // carries false, so it does not bounce back. The connections come after all widgets exist
    // because updateState uses them without null checks, the OK button included.
    connect(m_fixedBox, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            m_requiredBox->setChecked(false);
        updateState();
    });
    connect(m_requiredBox, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            m_fixedBox->setChecked(false);
        updateState();
    });
    connect(m_typeCombo, &QComboBox::currentIndexChanged, this, &PropertyDialog::updateState);
    if (m_belongsToCombo)
        connect(m_belongsToCombo, &QComboBox::currentIndexChanged, this, &PropertyDialog::updateState);
    connect(m_nameEdit, &QLineEdit::textChanged, this, &PropertyDialog::updateState);
    connect(m_choicesEdit, &QLineEdit::textChanged, this, &PropertyDialog::updateState);
    // Brings the new form into its starting state: rows for other types are hidden, and OK is off
    // because the name is still empty.
    updateState();
}

PropertyDialog::~PropertyDialog() = default;

void PropertyDialog::setTargetCategories(const std::vector<app::entity::CategoryPathEntry> &categories)
{
    // Rows are appended and old ones are not removed, so a second call would list its categories
    // after the first ones. The id is stored as text, the form in which setField searches for it
    // and field reads it back.
    for (const app::entity::CategoryPathEntry &choice : categories)
        m_targetCombo->addItem(choice.path, choice.id.toString());
}

void PropertyDialog::setField(const Field &field)
{
    setWindowTitle(tr("Property"));
    // Keeping the key lets the label be edited while the definition is still known by its old key;
    // field falls back on the label only when this is empty.
    m_editedKey = field.key();
    m_editedDescription = field.description();
    m_nameEdit->setText(field.label());
    // The type is set before the target, since any run of updateState under another type puts the
    // target back to row 0.
    m_typeCombo->setCurrentText(core::taxonomy::fieldTypeName(field.type()));
    m_choicesEdit->setText(field.options().join(QStringLiteral(", ")));
    // A null category is looked up as the empty string, which is the data of the "Anything in the
    // project" row.
    const int target
        = m_targetCombo->findData(field.referenceCategory().isNull() ? QString() : field.referenceCategory().toString(),
            Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (target >= 0)
        m_targetCombo->setCurrentIndex(target);
    m_requiredBox->setChecked(field.isRequired());
    m_fixedBox->setChecked(field.isFixed());
    m_fixedValueEdit->setText(field.fixedValue());
    if (m_belongsToCombo) {
        m_belongsToCombo->hide();
        // The row's label was made by addRow and has no member, so the form is asked for it;
        // otherwise it would stay visible beside a hidden field.
        if (auto *form = findChild<QFormLayout *>()) {
            if (QWidget *label = form->labelForField(m_belongsToCombo))
                label->hide();
        }
    }
    m_scopeChoice = false;
    updateState();
}

void PropertyDialog::updateState()
{
    // The types are told apart by the names in the combo box, so these two literals must match
    // what fieldTypeName returns.
    const QString type = m_typeCombo->currentText();
    const bool choice = type == QLatin1String("choice");
    const bool reference = type == QLatin1String("reference");
    m_choicesLabel->setVisible(choice);
    m_choicesEdit->setVisible(choice);
    m_targetLabel->setVisible(reference);
    m_targetCombo->setVisible(reference);
    // Moving away from the reference type forgets the chosen category; switching back starts again
    // at the first row.
    if (!reference)
        m_targetCombo->setCurrentIndex(0);
    // While the scope is being asked for, only a property on the category can be fixed. Unticking
    // the box here runs updateState again through its signal; that inner run finds it unticked and
    // goes no further.
    if (m_scopeChoice && m_belongsToCombo) {
        const bool onCategory = m_belongsToCombo->currentIndex() == 1;
        m_fixedBox->setEnabled(onCategory);
        if (!onCategory)
            m_fixedBox->setChecked(false);
    } else {
        m_fixedBox->setEnabled(true);
    }
    // Read after the scope has been applied, so the value row follows the final state of the box.
    m_fixedValueLabel->setVisible(m_fixedBox->isChecked());
    m_fixedValueEdit->setVisible(m_fixedBox->isChecked());
    const bool named = !m_nameEdit->text().trimmed().isEmpty();
    // A choice property also needs at least one usable choice: text such as ", ," parses to none
    // and keeps OK off.
    m_okButton->setEnabled(named && (!choice || !parseChoices(m_choicesEdit->text()).isEmpty()));
}

Field PropertyDialog::field() const
{
    const QString label = m_nameEdit->text().trimmed();
    // A new property takes its trimmed label as key.
    const QString key = m_editedKey.isEmpty() ? label : m_editedKey;
    const FieldType type = core::taxonomy::fieldTypeFromName(m_typeCombo->currentText()).value_or(FieldType::text);
    Field result(key, label, type);
    result.setDescription(m_editedDescription);
    // Options and target are copied only for their own type, so choices typed before the type was
    // changed do not end up in the result.
    if (type == FieldType::choice)
        result.setOptions(parseChoices(m_choicesEdit->text()));
    if (type == FieldType::reference)
        result.setReferenceCategory(core::foundation::CategoryId::fromString(m_targetCombo->currentData().toString()));
    // The required setting is passed on only for a property that is not fixed. The fixed value is
    // taken as typed, without the trimming the label gets.
    if (m_fixedBox->isChecked()) {
        result.setFixed(true);
        result.setFixedValue(m_fixedValueEdit->text());
    } else {
        result.setRequired(m_requiredBox->isChecked());
    }
    return result;
}

bool PropertyDialog::belongsToCategory() const
{
    // False only when the scope was asked for and "alone" is selected. With no entity name, or
    // after setField, the answer is true whatever a hidden combo box holds.
    return !m_scopeChoice || !m_belongsToCombo || m_belongsToCombo->currentIndex() != 0;
}

} // namespace iw::desktop::codex
