#pragma once

#include "core/map/map.h"

#include <QtWidgets/QDialog>

#include <optional>
#include <utility>
#include <vector>

class QDoubleSpinBox;
class QLineEdit;
class QListWidget;

namespace iw::core::project {
class Project;
}

namespace iw::desktop::map {

// "Travel & Routes": edits a map's travel speed, distance unit and width
// distance and its list of routes between location entities. Changes
// nothing: the caller reads the values and routes after exec(). The
// project's entities are read in the constructor only. GUI thread only.
class MapTravelDialog : public QDialog
{
    Q_OBJECT

public:
    MapTravelDialog(const core::project::Project &project, double travelSpeed, const QString &distanceUnit,
        double widthDistance, std::vector<core::map::MapRoute> routes, QWidget *parent = nullptr);
    ~MapTravelDialog() override;

    double travelSpeed() const;
    // As typed, not trimmed.
    QString distanceUnit() const;
    double widthDistance() const;
    std::vector<core::map::MapRoute> routes() const { return m_routes; }

    QListWidget *routeList() const { return m_routeList; }
    QLineEdit *unitEdit() const { return m_unitEdit; }

    void accept() override;

private:
    // Converts the speed, the width and the routes from the unit they are
    // in to the one typed, when both are known units.
    void applyTypedUnit();
    void refreshRouteList();
    void addRoute();
    void removeRoute();
    std::optional<core::map::MapRoute> promptRoute();
    QString entityName(const core::foundation::ContentId &id) const;

    std::vector<std::pair<core::foundation::ContentId, QString>> m_entityChoices;
    std::vector<core::map::MapRoute> m_routes;
    QDoubleSpinBox *m_speedSpin = nullptr;
    QLineEdit *m_unitEdit = nullptr;
    QDoubleSpinBox *m_widthSpin = nullptr;
    QListWidget *m_routeList = nullptr;
    // The unit the numbers shown are in.
    QString m_shownUnit;
};

} // namespace iw::desktop::map
