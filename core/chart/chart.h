#pragma once

#include "core/content/contentobject.h"

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>
#include <vector>

namespace iw::core::chart {

using foundation::ContentId;

// How the series are drawn. The names are stored in files and used by tools.
enum class ChartKind : int {
    bar = 0,
    line = 1,
    area = 2,
    pie = 3,
};

// The kind's name; "bar" for a value outside the enumeration.
QString chartKindName(ChartKind kind);
// Exact, case-sensitive match against the four names.
std::optional<ChartKind> chartKindFromName(QStringView name);

// The value at position i belongs to category i. A series may hold more or
// fewer values than there are categories; it is stored as it is.
struct ChartSeries
{
    QString name;
    std::vector<double> values;

    friend bool operator==(const ChartSeries &, const ChartSeries &) = default;
};

// A small data chart: labelled categories along one axis and named series of
// numbers. Changed as a whole through SetChartCommand.
class Chart : public content::ContentObject
{
public:
    Chart(ContentId id, QString title);

    const QString &title() const { return m_title; }
    void setTitle(QString title) { replace(m_title, std::move(title)); }

    ChartKind kind() const { return m_kind; }
    void setKind(ChartKind kind) { replace(m_kind, kind); }

    const std::vector<QString> &categories() const { return m_categories; }
    void setCategories(std::vector<QString> categories) { replace(m_categories, std::move(categories)); }

    // In drawing order.
    const std::vector<ChartSeries> &series() const { return m_series; }
    void setSeries(std::vector<ChartSeries> series) { replace(m_series, std::move(series)); }

    const QString &valueAxisTitle() const { return m_valueAxisTitle; }
    void setValueAxisTitle(QString title) { replace(m_valueAxisTitle, std::move(title)); }

    const QString &categoryAxisTitle() const { return m_categoryAxisTitle; }
    void setCategoryAxisTitle(QString title) { replace(m_categoryAxisTitle, std::move(title)); }

private:
    QString m_title;
    ChartKind m_kind = ChartKind::bar;
    std::vector<QString> m_categories;
    std::vector<ChartSeries> m_series;
    QString m_valueAxisTitle;
    QString m_categoryAxisTitle;
};

} // namespace iw::core::chart
