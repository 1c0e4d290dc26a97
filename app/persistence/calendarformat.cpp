/*
 * Converts calendars and reckonings between the core objects and the JSON kept in project.json.
 * Writing builds a new object from the getters; reading gathers each stored list into a local
 * vector and hands it whole to the calendar's setter. A reckoning carries a calendar of its own,
 * so both reckoning functions go through the calendar pair, and a key added to one side of that
 * pair has to be added to the other to survive a save and a load.
 */
#include "app/persistence/calendarformat.h"

#include "app/json/jsonvalues.h"
#include "core/project/project.h"

#include <QtCore/QJsonValue>

namespace iw::app::persistence {

namespace {

using core::calendar::Calendar;
using core::calendar::CalendarEra;
using core::calendar::CalendarMonth;
using core::calendar::Reckoning;

} // namespace

QJsonObject calendarToJson(const Calendar &calendar)
{
    QJsonArray months;
    for (const CalendarMonth &month : calendar.months())
        months.append(QJsonObject { { QStringLiteral("name"), month.name }, { QStringLiteral("days"), month.days } });
    const QJsonArray weekdays = json::stringListToJson(calendar.weekdays());
    QJsonArray eras;
    for (const CalendarEra &era : calendar.eras()) {
        // The cast picks QJsonValue's qint64 constructor, so the year is stored as an integer and
        // not as a double.
        eras.append(QJsonObject { { QStringLiteral("name"), era.name },
            { QStringLiteral("startYear"), qint64(era.startYear) }, { QStringLiteral("countsDown"), era.countsDown } });
    }
    return QJsonObject { { QStringLiteral("months"), months }, { QStringLiteral("weekdays"), weekdays },
        { QStringLiteral("eraName"), calendar.eraName() }, { QStringLiteral("eras"), eras } };
}

void readCalendar(Calendar &calendar, const QJsonObject &object)
{
    // Without this return, an object with no keys would get as far as setEraName below and blank
    // the label.
    if (object.isEmpty())
        return;

    std::vector<CalendarMonth> months;
    for (const QJsonValue &element : object.value(u"months").toArray()) {
        const QJsonObject month = element.toObject();
        // An element that is not an object still adds an entry, because toObject() then gives an
        // empty object: [5] yields one month with an empty name and 0 days.
        months.push_back({ month.value(u"name").toString(), json::intOr(month.value(u"days"), 0) });
    }
    if (!months.empty())
        calendar.setMonths(std::move(months));

    std::vector<QString> weekdays = json::textList(object.value(u"weekdays"));
    if (!weekdays.empty())
        calendar.setWeekdays(std::move(weekdays));

    calendar.setEraName(object.value(u"eraName").toString());

    std::vector<CalendarEra> eras;
    for (const QJsonValue &element : object.value(u"eras").toArray()) {
        const QJsonObject era = element.toObject();
        // With the fallbacks, an element holding only a name becomes an era with startYear 1 that
        // does not count down.
        eras.push_back({ era.value(u"name").toString(), json::int64Or(era.value(u"startYear"), 1),
            era.value(u"countsDown").toBool(false) });
    }
    if (!eras.empty())
        calendar.setEras(std::move(eras));
}

QJsonArray reckoningsToJson(const core::project::Project &project)
{
    QJsonArray array;
    for (const Reckoning &reckoning : project.reckonings()) {
        array.append(QJsonObject { { QStringLiteral("name"), reckoning.name },
            { QStringLiteral("epochOffsetMinutes"), qint64(reckoning.epochOffsetMinutes) },
            { QStringLiteral("calendar"), calendarToJson(reckoning.calendar) } });
    }
    return array;
}

std::vector<Reckoning> readReckonings(const QJsonObject &projectFile)
{
    std::vector<Reckoning> reckonings;
    for (const QJsonValue &element : projectFile.value(u"reckonings").toArray()) {
        const QJsonObject object = element.toObject();
        Reckoning reckoning;
        reckoning.name = object.value(u"name").toString();
        reckoning.epochOffsetMinutes = json::int64Or(object.value(u"epochOffsetMinutes"), 0);
        // The reckoning starts out default-constructed, so the lists readCalendar leaves alone are
        // those of a new Calendar.
        readCalendar(reckoning.calendar, object.value(u"calendar").toObject());
        reckonings.push_back(std::move(reckoning));
    }
    return reckonings;
}

} // namespace iw::app::persistence
