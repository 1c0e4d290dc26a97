#pragma once

// What a single-file project holds, read as every reader would: after an
// append the file is not a fresh pack, but its directory must name exactly
// the working folder's files, text and non-text alike.

#include "app/persistence/bundle.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QString>

#include <gtest/gtest.h>

namespace iw::test {

inline void expectFileHoldsFolder(const QString &file, const QString &folder)
{
    const auto packed = app::persistence::buildProjectBundle(folder);
    ASSERT_TRUE(packed.ok());
    QFile reading(file);
    ASSERT_TRUE(reading.open(QIODevice::ReadOnly)) << file.toStdString();
    const QByteArray bytes = reading.readAll();
    const auto texts = app::persistence::readBundleEntries(bytes);
    const auto hashes = app::persistence::hashBundleEntries(bytes);
    ASSERT_TRUE(texts.has_value() && hashes.has_value());
    EXPECT_EQ(*texts, app::persistence::readBundleEntries(packed.value()).value());
    EXPECT_EQ(*hashes, app::persistence::hashBundleEntries(packed.value()).value());
}

} // namespace iw::test
