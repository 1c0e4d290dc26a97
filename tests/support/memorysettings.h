#pragma once

#include "app/settings/settings.h"

#include <map>

namespace iw::test {

// A settings store kept in memory, so tests can read what was written and
// start from any stored text.
class MemorySettings : public app::settings::Settings
{
public:
    std::optional<QString> value(QStringView key) const override
    {
        const auto found = values.find(key.toString());
        if (found == values.end())
            return std::nullopt;
        return found->second;
    }
    void setValue(QStringView key, const QString &text) override { values[key.toString()] = text; }
    bool contains(QStringView key) const override { return values.count(key.toString()) > 0; }
    void remove(QStringView key) override { values.erase(key.toString()); }

    std::map<QString, QString> values;
};

} // namespace iw::test
