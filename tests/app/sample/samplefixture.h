#pragma once

#include "app/content/displayname.h"
#include "app/sample/sampleproject.h"
#include "core/content/contentobject.h"
#include "core/media/media.h"
#include "core/project/project.h"
#include "core/research/comment.h"

#include <QtCore/QDate>

#include <gtest/gtest.h>

#include <memory>

// The day every sample test is built on, and another day to show what moves
// with the build date and what does not.
inline const QDate sampleBuildDay(2026, 5, 10);
inline const QDate sampleOtherBuildDay(2027, 1, 3);

// The object of class T shown under this name (a media object by its
// caption); null when there is none.
template <typename T> T *sampleObjectNamed(const iw::core::project::Project &project, const QString &name)
{
    for (const auto &[id, object] : project.objects()) {
        QString shown = iw::app::content::displayName(object.get());
        if (const auto *media = dynamic_cast<const iw::core::media::Media *>(object.get()))
            shown = media->caption();
        if (shown == name) {
            if (auto *typed = dynamic_cast<T *>(object.get()))
                return typed;
        }
    }
    return nullptr;
}

// The objects of class T, in id order.
template <typename T> std::vector<T *> sampleObjectsOf(const iw::core::project::Project &project)
{
    std::vector<T *> found;
    for (const auto &[id, object] : project.objects()) {
        if (auto *typed = dynamic_cast<T *>(object.get()))
            found.push_back(typed);
    }
    return found;
}

// Looks up an object the test needs and stops the test when it is missing.
#define SAMPLE_NAMED(Type, variable, project, name)                                                                    \
    auto *variable = sampleObjectNamed<Type>(project, QStringLiteral(name));                                           \
    ASSERT_NE(variable, nullptr) << name
