/*
 * Finds a phoneme's spelling within one scheme by scanning its mappings in order.
 */
#include "core/conlang/orthography.h"

namespace iw::core::conlang {

QString OrthographyScheme::graphemeFor(const QString &phoneme) const
{
    for (const OrthographyMapping &mapping : mappings) {
        if (mapping.phoneme == phoneme)
            return mapping.grapheme;
    }
    // A matching mapping with an empty grapheme gives the same result.
    return {};
}

} // namespace iw::core::conlang
