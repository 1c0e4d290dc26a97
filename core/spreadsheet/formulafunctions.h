#pragma once

#include "core/spreadsheet/formula.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

namespace iw::core::spreadsheet {

// Calls the formula function of that name (already upper-cased, compared
// exactly) with the argument values in order. Nothing when the call fails:
// no such function, a wrong number of arguments, a text that should be a
// number and is not, or a result that is not a finite number.
std::optional<CellValue> callFunction(const QString &name, const std::vector<CellValue> &arguments);

} // namespace iw::core::spreadsheet
