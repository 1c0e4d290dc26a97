#pragma once

#include <QtCore/QChar>
#include <QtCore/QString>

// Typing aids of the editor. Pure functions, safe on any thread.
namespace iw::app::style {

// Mends a doubled initial capital ("THe" -> "The") or one of a few common
// typos ("teh" -> "the", "alot" -> "a lot", carrying over only an initial
// capital); any other word comes back unchanged.
QString autocorrectWord(const QString &word);

// The typographic quote for a typed straight quote or apostrophe: an opening
// one at the start of the text (previous is the null character), after
// whitespace or after an opening bracket, hyphen, em dash or opening quote; a
// closing one otherwise. Any other typed character comes back unchanged.
QChar smartQuote(QChar typed, QChar previous);

} // namespace iw::app::style
