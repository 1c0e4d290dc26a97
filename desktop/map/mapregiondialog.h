#pragma once

#include "core/foundation/id.h"

#include <QtWidgets/QDialog>

class QComboBox;
class QLineEdit;

namespace iw::core::project {
class Project;
}
namespace iw::app::library {
class MountedLibraries;
}

namespace iw::desktop::map {

// Edits the label, location, sub-map and layer of one region of a map.
// Offers the entities of the project and its mounted libraries as
// locations, the project's other maps as sub-maps and the map's layers.
// Changes nothing: the caller reads the four values after exec(). The
// project and libraries are read in the constructor only. GUI thread only.
class MapRegionDialog : public QDialog
{
    Q_OBJECT

public:
    MapRegionDialog(const core::project::Project &project, const app::library::MountedLibraries &libraries,
        core::foundation::ContentId mapId, QWidget *parent = nullptr);
    ~MapRegionDialog() override;

    // Selects "(none)" for an id the choices do not hold.
    void setValues(const QString &label, core::foundation::ContentId locationId, core::foundation::ContentId subMapId,
        const QString &layer);

    QString label() const;
    core::foundation::ContentId linkedEntityId() const;
    core::foundation::ContentId linkedMapId() const;
    // Trimmed.
    QString layer() const;

private:
    QLineEdit *m_labelEdit = nullptr;
    QComboBox *m_locationCombo = nullptr;
    QComboBox *m_subMapCombo = nullptr;
    QComboBox *m_layerCombo = nullptr;
};

} // namespace iw::desktop::map
