#pragma once

#include "core/content/contentobject.h"

#include <QtCore/QString>

namespace iw::core::timeline {

using foundation::ContentId;

// A titled container of events. Events name their timeline; a timeline does
// not list its events. Timelines are shown in sortIndex order, ties by
// identifier order.
class Timeline : public content::ContentObject
{
public:
    Timeline(ContentId id, QString title);

    const QString &title() const { return m_title; }
    void setTitle(QString title) { replace(m_title, std::move(title)); }

    const QString &description() const { return m_description; }
    void setDescription(QString description) { replace(m_description, std::move(description)); }

    int sortIndex() const { return m_sortIndex; }
    void setSortIndex(int index) { replace(m_sortIndex, index); }

private:
    QString m_title;
    QString m_description;
    int m_sortIndex = 0;
};

} // namespace iw::core::timeline
