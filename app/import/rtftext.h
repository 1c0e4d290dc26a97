#pragma once

#include <QtCore/QString>

namespace iw::app::import {

// The state one RTF group saves at "{" and restores at "}".
struct RtfGroupState
{
    bool skip = false; // inside an ignorable destination: text is dropped
    int unicodeSkipCount = 1; // fallback characters after each \u (the uc value)
};

// One control word as read: "\name-12 ".
struct RtfControlWord
{
    QString name;
    int parameter = 0;
    bool hasParameter = false;
    int end = 0; // just past the word and its space delimiter
};

// The plain text of an RTF document: \par, \line, \sect, \row and \lbr
// become line feeds, \tab a tab; escaped, hexadecimal (Windows-1252) and
// Unicode characters are decoded; formatting, header tables, pictures,
// field instructions and "\*" destinations vanish. Source line breaks are
// ignored; nothing is trimmed. Never fails: unbalanced braces, truncated
// escapes and unknown words are passed over. Any thread.
QString rtfToPlainText(const QString &rtf);

// Reads the control word whose first letter stands at `start`.
RtfControlWord readRtfControlWord(const QString &text, int start);

// Handles the backslash at `pos` and what belongs to it, advancing `pos`.
void handleRtfEscape(const QString &text, int &pos, RtfGroupState &state, QString &out);

// The effect of a control word other than \u.
void applyRtfControlWord(const RtfControlWord &word, RtfGroupState &state, QString &out);

} // namespace iw::app::import
