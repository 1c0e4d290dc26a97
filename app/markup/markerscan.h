#pragma once

#include <QtCore/QStringView>

namespace iw::app::markup {

// The first place from `from` on where `marker` (a few characters, the first
// of them rare in prose, such as "![[" or "[^") starts in `text`, or -1.
// Looking for the marker's first character alone runs on the vectorised
// character search; QString's search for a short string is about ten times
// slower, which a 50 MB body makes a pause the writer sees.
inline qsizetype findMarker(QStringView text, QStringView marker, qsizetype from = 0)
{
    if (marker.isEmpty())
        return from <= text.size() ? from : -1;
    const QChar first = marker.front();
    for (qsizetype at = text.indexOf(first, from); at >= 0; at = text.indexOf(first, at + 1)) {
        if (text.sliced(at).startsWith(marker))
            return at;
    }
    return -1;
}

inline bool holdsMarker(QStringView text, QStringView marker)
{
    return findMarker(text, marker) >= 0;
}

} // namespace iw::app::markup
