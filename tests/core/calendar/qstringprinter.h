#pragma once

#include <QtCore/QString>

#include <ostream>

// Lets failing expectations show texts instead of UTF-16 code units. Internal
// linkage, so other test files may carry their own printer.
static inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
