#pragma once

#include "support/loopbackhttp.h"

#include <QtCore/QString>

#include <gtest/gtest.h>

namespace iw::test {

// One way a service can fail and the message the writer then sees. The
// network layer's own wording is matched by the part that names the failure.
struct AiFailureCase
{
    const char *name;
    HttpAnswer answer;
    const char *message;
    // The message only has to contain it, in any case.
    bool partial = false;
};

inline void expectFailureMessage(const QString &error, const AiFailureCase &c)
{
    if (c.partial) {
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.message), Qt::CaseInsensitive))
            << c.name << ": " << error.toStdString();
    } else {
        EXPECT_EQ(error, QString::fromUtf8(c.message)) << c.name;
    }
    EXPECT_FALSE(error.isEmpty()) << c.name;
}

} // namespace iw::test
