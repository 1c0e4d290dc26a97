#pragma once

#include <QtCore/QString>

#include <vector>

namespace iw::core::conlang {

struct OrthographyMapping
{
    QString phoneme;
    QString grapheme;

    friend bool operator==(const OrthographyMapping &, const OrthographyMapping &) = default;
};

// One romanization scheme.
struct OrthographyScheme
{
    QString name;
    std::vector<OrthographyMapping> mappings;

    // The grapheme of the first mapping whose phoneme equals the text exactly, else empty.
    QString graphemeFor(const QString &phoneme) const;

    friend bool operator==(const OrthographyScheme &, const OrthographyScheme &) = default;
};

struct Orthography
{
    std::vector<OrthographyScheme> schemes;
    QString defaultScheme; // the scheme used when none is named
    QString polarityMarker; // written on a word, makes it mean its opposite sense

    bool isEmpty() const { return schemes.empty() && defaultScheme.isEmpty() && polarityMarker.isEmpty(); }

    friend bool operator==(const Orthography &, const Orthography &) = default;
};

} // namespace iw::core::conlang
