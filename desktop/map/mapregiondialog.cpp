/*
 * Fills the region form's choices once, in the constructor, from the project and its libraries;
 * after that the dialog works on its own widgets. Each link box shows names but carries ids as
 * text in its item data, which selectId() and currentId() translate to and from ContentId.
 * setValues() is called after construction, when the choices it selects from exist, and the
 * getters read the widgets after exec().
 */
#include "desktop/map/mapregiondialog.h"

#include "app/library/mountedlibraries.h"
#include "core/entity/entity.h"
#include "core/map/map.h"
#include "core/project/project.h"
#include "desktop/theme/dialoglayout.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <utility>
#include <vector>

namespace iw::desktop::map {

using core::foundation::ContentId;

namespace {

using Choice = std::pair<QString, ContentId>;

// Sorts before adding anything, so "(none)" stays at row 0, where selectId() expects it. Names
// that compare equal keep the order they came in.
void fillChoices(QComboBox *combo, std::vector<Choice> choices)
{
    std::stable_sort(choices.begin(), choices.end(),
        [](const Choice &a, const Choice &b) { return QString::localeAwareCompare(a.first, b.first) < 0; });
    combo->addItem(MapRegionDialog::tr("(none)"), QString());
    for (const Choice &choice : choices)
        combo->addItem(choice.first, choice.second.toString());
}

// Both a null id and one that is not in the box end at row 0. An index of -1 must not reach
// setCurrentIndex(), as it would leave the box with nothing selected.
void selectId(QComboBox *combo, ContentId id)
{
    const int index = id.isNull() ? -1 : combo->findData(id.toString());
    combo->setCurrentIndex(index < 0 ? 0 : index);
}

ContentId currentId(const QComboBox *combo)
{
    return ContentId::fromString(combo->currentData().toString());
}

} // namespace

MapRegionDialog::MapRegionDialog(const core::project::Project &project, const app::library::MountedLibraries &libraries,
    ContentId mapId, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Region"));
    auto *layout = new QVBoxLayout(this);
    theme::applyDialogMargins(layout);
    auto *form = new QFormLayout;
    theme::applyFormLayoutStyle(form);
    m_labelEdit = new QLineEdit;
    m_labelEdit->setAccessibleName(tr("Label"));
    m_locationCombo = new QComboBox;
    m_locationCombo->setAccessibleName(tr("Location"));
    m_subMapCombo = new QComboBox;
    m_subMapCombo->setAccessibleName(tr("Sub-map"));
    m_layerCombo = new QComboBox;
    // Editable so that a new layer name can be typed, and so that setCurrentText() can show a
    // layer that is not in the list.
    m_layerCombo->setEditable(true);
    m_layerCombo->setAccessibleName(tr("Layer"));
    form->addRow(tr("Label:"), m_labelEdit);
    form->addRow(tr("Location:"), m_locationCombo);
    form->addRow(tr("Sub-map:"), m_subMapCombo);
    form->addRow(tr("Layer:"), m_layerCombo);
    layout->addLayout(form);

    std::vector<Choice> locations;
    std::vector<Choice> maps;
    for (const ContentId &id : libraries.allObjects(project)) {
        const core::content::ContentObject *object = libraries.findObject(project, id);
        if (const auto *entity = dynamic_cast<const core::entity::Entity *>(object)) {
            locations.emplace_back(entity->name().isEmpty() ? tr("(unnamed)") : entity->name(), id);
        } else if (const auto *map = dynamic_cast<const core::map::Map *>(object)) {
            // A sub-map must be one of the project's own maps, and never the
            // map itself.
            if (id != mapId && project.contains(id))
                maps.emplace_back(map->title(), id);
        }
    }
    fillChoices(m_locationCombo, std::move(locations));
    fillChoices(m_subMapCombo, std::move(maps));

    QStringList layers;
    // Blank and repeated names are dropped: regions on "b", "", "a" and "b" give the list a, b. If
    // the project holds no map with this id, only the blank row is offered.
    if (const auto *map = project.objectAs<core::map::Map>(mapId)) {
        for (const core::map::MapRegion &region : map->regions()) {
            if (!region.layer.isEmpty() && !layers.contains(region.layer))
                layers.append(region.layer);
        }
    }
    std::sort(layers.begin(), layers.end());
    // Added after sorting so that the blank row, meaning no layer, comes first.
    m_layerCombo->addItem(QString());
    m_layerCombo->addItems(layers);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    m_labelEdit->setFocus();
}

MapRegionDialog::~MapRegionDialog() = default;

// A link that falls back to "(none)" here is also what the getters report, so accepting the dialog
// unchanged then returns no link for it.
void MapRegionDialog::setValues(const QString &label, ContentId locationId, ContentId subMapId, const QString &layer)
{
    m_labelEdit->setText(label);
    selectId(m_locationCombo, locationId);
    selectId(m_subMapCombo, subMapId);
    m_layerCombo->setCurrentText(layer);
}

QString MapRegionDialog::label() const
{
    return m_labelEdit->text();
}

ContentId MapRegionDialog::linkedEntityId() const
{
    return currentId(m_locationCombo);
}

ContentId MapRegionDialog::linkedMapId() const
{
    return currentId(m_subMapCombo);
}

// Trimming keeps "Roads" and " Roads " from becoming two different layers.
QString MapRegionDialog::layer() const
{
    return m_layerCombo->currentText().trimmed();
}

} // namespace iw::desktop::map
