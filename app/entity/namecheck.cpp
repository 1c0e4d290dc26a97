#include "app/entity/namecheck.h"

#include "app/content/displayname.h"
#include "app/library/mountedlibraries.h"
#include "core/content/contentobject.h"
#include "core/content/objectkind.h"
#include "core/entity/entity.h"
#include "core/project/project.h"

#include <algorithm>
#include <numeric>

namespace iw::app::entity {

namespace {

constexpr qsizetype kNameCompareLimit = 256;

QString nameCheckNormal(const QString &name)
{
    QString normal = name.trimmed().toLower();
    normal.truncate(kNameCompareLimit);
    return normal;
}

// Levenshtein distance over code units of two normalised names. With a bound,
// gives up as soon as the distance must exceed it and then returns bound + 1;
// the distance itself is exact whenever it is within the bound. Pairs whose
// lengths differ by more than the bound are not compared at all.
int nameCheckDistance(QStringView a, QStringView b, int bound, std::vector<int> &previous, std::vector<int> &current)
{
    if (a == b)
        return 0;
    if (a.isEmpty() || b.isEmpty())
        return static_cast<int>(std::max(a.size(), b.size()));
    const auto lengthGap = static_cast<int>(std::abs(a.size() - b.size()));
    if (lengthGap > bound)
        return bound + 1;
    const auto columns = static_cast<size_t>(b.size()) + 1;
    previous.resize(columns);
    current.resize(columns);
    std::iota(previous.begin(), previous.end(), 0);
    for (qsizetype i = 0; i < a.size(); ++i) {
        current[0] = static_cast<int>(i) + 1;
        int rowMinimum = current[0];
        const char16_t unit = a[i].unicode();
        for (size_t j = 1; j < columns; ++j) {
            const int substitute = previous[j - 1] + (unit == b[qsizetype(j) - 1].unicode() ? 0 : 1);
            const int cell = std::min({ substitute, previous[j] + 1, current[j - 1] + 1 });
            current[j] = cell;
            rowMinimum = std::min(rowMinimum, cell);
        }
        // Every path to the last cell crosses this row, and no step costs less
        // than nothing.
        if (rowMinimum > bound)
            return bound + 1;
        std::swap(previous, current);
    }
    return previous[columns - 1];
}

struct NameCheckScan
{
    QString candidate; // normalised
    int maxDistance = 0;
    std::vector<NameMatch> found;
    std::vector<int> previousRow;
    std::vector<int> currentRow;

    void test(const QString &name, const QString &kind)
    {
        if (name.trimmed().isEmpty())
            return;
        const int distance = nameCheckDistance(nameCheckNormal(name), candidate, maxDistance, previousRow, currentRow);
        if (distance <= maxDistance)
            found.push_back({ name, kind, distance });
    }

    void scan(const core::project::Project &project)
    {
        const QString aliasKind = QStringLiteral("entity alias");
        for (const auto &[id, object] : project.objects()) {
            if (object->isAiExcluded())
                continue;
            test(content::displayName(object.get()), core::content::objectKindName(object->kind()));
            if (const auto *entity = dynamic_cast<const core::entity::Entity *>(object.get())) {
                for (const QString &alias : entity->aliases())
                    test(alias, aliasKind);
            }
        }
    }
};

} // namespace

int nameDistance(const QString &a, const QString &b)
{
    std::vector<int> previous;
    std::vector<int> current;
    return nameCheckDistance(
        nameCheckNormal(a), nameCheckNormal(b), std::numeric_limits<int>::max() - 1, previous, current);
}

std::vector<NameMatch> similarNames(const core::project::Project &project, const library::MountedLibraries &libraries,
    const QString &candidate, int maxDistance)
{
    if (candidate.trimmed().isEmpty() || maxDistance < 0)
        return {};
    NameCheckScan scan;
    scan.candidate = nameCheckNormal(candidate);
    // No distance exceeds the cut length, so a larger bound changes nothing
    // and keeps bound + 1 from overflowing.
    scan.maxDistance = std::min(maxDistance, int(kNameCompareLimit) + 1);
    scan.scan(project);
    for (const library::MountedLibrary &library : libraries.libraries()) {
        if (library.project)
            scan.scan(*library.project);
    }
    std::stable_sort(scan.found.begin(), scan.found.end(),
        [](const NameMatch &a, const NameMatch &b) { return a.distance < b.distance; });
    return std::move(scan.found);
}

} // namespace iw::app::entity
