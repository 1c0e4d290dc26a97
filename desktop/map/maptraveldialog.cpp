/*
 * Edits a map's travel speed, distance unit, image width and routes on private copies, which the
 * caller collects after exec(). The rule that holds it together is that both spin boxes and the
 * distances in m_routes are expressed in m_shownUnit. When the unit text changes, applyTypedUnit()
 * converts all of them in one step, and accept() makes sure that this has happened before the
 * dialog closes. The route list is only a picture of m_routes, rebuilt by refreshRouteList() after
 * each change.
 */
#include "desktop/map/maptraveldialog.h"

#include "app/map/mapoperations.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "desktop/theme/dialoglayout.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace iw::desktop::map {

using core::foundation::ContentId;

namespace {

QDoubleSpinBox *distanceSpin(double minimum, double value, const QString &accessibleName)
{
    auto *spin = new QDoubleSpinBox;
    spin->setRange(minimum, 1000000.0);
    spin->setDecimals(2);
    spin->setValue(value);
    spin->setAccessibleName(accessibleName);
    return spin;
}

} // namespace

MapTravelDialog::MapTravelDialog(const core::project::Project &project, double travelSpeed, const QString &distanceUnit,
    double widthDistance, std::vector<core::map::MapRoute> routes, QWidget *parent)
    : QDialog(parent), m_routes(std::move(routes))
{
    for (const ContentId &id : project.objectIds()) {
        // Ids and names are copied here, and entityName() and promptRoute() work from these copies
        // instead of going back to the project.
        if (const auto *entity = project.objectAs<core::entity::Entity>(id))
            m_entityChoices.emplace_back(id, entity->name().isEmpty() ? tr("(unnamed)") : entity->name());
    }
    std::stable_sort(m_entityChoices.begin(), m_entityChoices.end(),
        [](const auto &a, const auto &b) { return QString::localeAwareCompare(a.second, b.second) < 0; });

    setWindowTitle(tr("Travel & Routes"));
    auto *layout = new QVBoxLayout(this);
    theme::applyDialogMargins(layout);
    auto *form = new QFormLayout;
    theme::applyFormLayoutStyle(form);
    // The speed can never be zero or negative; a width of 0 means unset.
    m_speedSpin = distanceSpin(0.1, travelSpeed, tr("Travel speed"));
    m_unitEdit = new QLineEdit(distanceUnit);
    m_unitEdit->setAccessibleName(tr("Distance unit"));
    m_unitEdit->setToolTip(tr("Changing between known units (km, m, miles, leagues, nautical miles, yards, feet) "
                              "converts the speed, the map width and the routes."));
    // Records the unit the initial numbers are in, which is the starting point for the first
    // conversion.
    m_shownUnit = distanceUnit;
    connect(m_unitEdit, &QLineEdit::editingFinished, this, &MapTravelDialog::applyTypedUnit);
    m_widthSpin = distanceSpin(0.0, widthDistance, tr("Map width"));
    m_widthSpin->setToolTip(
        tr("Real distance spanning the map image's full width, used by the ruler tool (0 = unset)"));
    form->addRow(tr("Travel speed (units/hour):"), m_speedSpin);
    form->addRow(tr("Distance unit:"), m_unitEdit);
    form->addRow(tr("Map width (distance across image):"), m_widthSpin);
    layout->addLayout(form);

    layout->addWidget(new QLabel(tr("Routes (distance between two locations):")));
    m_routeList = new QListWidget;
    m_routeList->setAccessibleName(tr("Routes"));
    layout->addWidget(m_routeList, 1);

    auto *row = new QHBoxLayout;
    auto *add = new QPushButton(tr("Add Route…"));
    auto *remove = new QPushButton(tr("Remove Route"));
    row->addWidget(add);
    row->addWidget(remove);
    row->addStretch();
    layout->addLayout(row);
    connect(add, &QPushButton::clicked, this, &MapTravelDialog::addRoute);
    connect(remove, &QPushButton::clicked, this, &MapTravelDialog::removeRoute);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Comes last, since it needs the list widget and the unit field to exist.
    refreshRouteList();
}

MapTravelDialog::~MapTravelDialog() = default;

// The OK button is connected to QDialog::accept, which is virtual and so arrives here. A unit that
// was typed but not yet applied is converted now; if editingFinished already did so, the first
// call returns at once.
void MapTravelDialog::accept()
{
    applyTypedUnit();
    QDialog::accept();
}

// Does nothing while the text equals the unit already applied, so repeated calls do not convert
// twice.
void MapTravelDialog::applyTypedUnit()
{
    const QString typed = m_unitEdit->text();
    if (typed == m_shownUnit)
        return;
    // Gathered while m_shownUnit still names the old unit, as the conversion needs to know what
    // the numbers mean now.
    app::map::MapTravel shown { m_speedSpin->value(), m_shownUnit, m_widthSpin->value(), m_routes };
    const app::map::MapTravel converted = app::map::inDistanceUnit(shown, typed);
    m_shownUnit = typed;
    // The spin boxes round the converted speed and width to two decimals and keep them in range,
    // while route distances go back into m_routes without that rounding.
    m_speedSpin->setValue(converted.travelSpeedPerHour);
    m_widthSpin->setValue(converted.widthDistance);
    m_routes = converted.routes;
    refreshRouteList();
}

// After acceptance this is in the unit distanceUnit() returns, because accept() applies the typed
// unit first.
double MapTravelDialog::travelSpeed() const
{
    return m_speedSpin->value();
}

QString MapTravelDialog::distanceUnit() const
{
    return m_unitEdit->text();
}

double MapTravelDialog::widthDistance() const
{
    return m_widthSpin->value();
}

// A route may name an id that is not among the project's entities; it is then listed as
// "(unknown)" and stays in m_routes.
QString MapTravelDialog::entityName(const ContentId &id) const
{
    for (const auto &[choiceId, name] : m_entityChoices) {
        if (choiceId == id)
            return name;
    }
    return tr("(unknown)");
}

// Adds one row per route in the order of m_routes, which is what lets removeRoute() use the row
// number as an index.
void MapTravelDialog::refreshRouteList()
{
    m_routeList->clear();
    for (const core::map::MapRoute &route : m_routes) {
        // Six significant digits keep ordinary distances short: 12.50 shows as 12.5, whereas
        // 1234567 turns into 1.23457e+06. The four texts are filled in by one arg() call, so a
        // "%1" inside an entity name is not replaced in turn.
        m_routeList->addItem(tr("%1 → %2  (%3 %4)")
                                 .arg(entityName(route.fromEntityId), entityName(route.toEntityId),
                                     QString::number(route.distance, 'g', 6), m_unitEdit->text()));
    }
}

void MapTravelDialog::addRoute()
{
    if (const std::optional<core::map::MapRoute> route = promptRoute()) {
        m_routes.push_back(*route);
        refreshRouteList();
    }
}

void MapTravelDialog::removeRoute()
{
    // currentRow() is -1 when no row is selected, and the button then has no effect.
    const int row = m_routeList->currentRow();
    if (row < 0 || row >= int(m_routes.size()))
        return;
    m_routes.erase(m_routes.begin() + row);
    refreshRouteList();
}

// Returns no value both when the user cancels and when the two ends do not make a route, so
// addRoute() treats these cases alike and adds nothing.
std::optional<core::map::MapRoute> MapTravelDialog::promptRoute()
{
    QDialog prompt(this);
    prompt.setWindowTitle(tr("Add Route"));
    auto *layout = new QVBoxLayout(&prompt);
    theme::applyDialogMargins(layout);
    auto *form = new QFormLayout;
    theme::applyFormLayoutStyle(form);
    auto *from = new QComboBox;
    from->setAccessibleName(tr("From"));
    auto *to = new QComboBox;
    to->setAccessibleName(tr("To"));
    for (const auto &[id, name] : m_entityChoices) {
        from->addItem(name, id.toString());
        to->addItem(name, id.toString());
    }
    // Entered in the unit currently shown and stored without conversion. Zero is an accepted
    // distance.
    QDoubleSpinBox *distance = distanceSpin(0.0, 0.0, tr("Distance"));
    form->addRow(tr("From:"), from);
    form->addRow(tr("To:"), to);
    form->addRow(tr("Distance:"), distance);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, &prompt, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &prompt, &QDialog::reject);
    layout->addWidget(buttons);
    if (prompt.exec() != QDialog::Accepted)
        return std::nullopt;
    const ContentId fromId = ContentId::fromString(from->currentData().toString());
    const ContentId toId = ContentId::fromString(to->currentData().toString());
    // Both boxes start on the first entity, so pressing OK without choosing gives equal ids and no
    // route.
    if (fromId.isNull() || toId.isNull() || fromId == toId)
        return std::nullopt;
    return core::map::MapRoute { fromId, toId, distance->value() };
}

} // namespace iw::desktop::map
