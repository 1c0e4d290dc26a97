#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <utility>
#include <vector>

// Redaction: before a writing-assistant request leaves for a service that is
// not on the writer's own machine, listed names (the codex's entity names)
// are replaced by numbered placeholders, and put back into the reply. Pure
// functions, safe on any thread.
namespace iw::app::ai {

struct RedactionResult
{
    QString text;
    // (placeholder, term) in the order the placeholders were first used.
    std::vector<std::pair<QString, QString>> placeholders;
};

// Whether the endpoint's host is this machine: "localhost", "127.0.0.1",
// "::1" or "0.0.0.0" (any letter case, any port and path). Anything else,
// including an empty host or a text that is not a URL, is not local.
bool isLocalEndpoint(const QString &endpoint);

// Replaces every occurrence of a term, in any letter case and also inside a
// longer word, by "[REDACTED_<n>]", numbered from 1 in the order the terms
// first occur; longer terms are tried first, so "Annabel" is not read as
// "Ann". Blank terms are ignored. Work grows with the text's length times
// the number of terms that can start at a position.
RedactionResult redactTerms(const QString &text, const QStringList &terms);
// Puts each term back in place of its placeholder (as redactTerms makes
// them, matched exactly), as the term was listed, in one pass over the text.
QString restoreRedactedTerms(const QString &text, const std::vector<std::pair<QString, QString>> &placeholders);

} // namespace iw::app::ai
