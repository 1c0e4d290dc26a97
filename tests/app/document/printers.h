#pragma once

// Readable gtest output for Qt strings.

#include <QtCore/QString>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
