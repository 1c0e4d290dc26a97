#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace iw::app::ttrpg {

// The items of a list stored as one text separated by " | " (blank, bar,
// blank), empty items dropped.
QStringList splitPipeList(const QString &text);

// A one-sentence story prompt from the built-in word lists and sentence
// shapes: an adjective, a place, a secret and a person, then the shape, all
// drawn from a generator seeded with `seed`. The word lists are built once on
// first use (safe from any thread) and only read afterwards.
QString generateLorePrompt(quint64 seed);

// count prompts, prompt i made with seed + i (wrapping); empty for count < 1.
QStringList generateLorePrompts(int count, quint64 seed);

} // namespace iw::app::ttrpg
