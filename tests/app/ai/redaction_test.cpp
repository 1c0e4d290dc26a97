/*
 * Checks which endpoints count as local, and how private terms are swapped for numbered
 * placeholders and put back. The pairs that redaction returns are what restoring needs, so the two
 * calls are tested as a round trip over one set of pairs.
 */
#include "app/ai/redaction.h"

#include <gtest/gtest.h>

using namespace iw::app::ai;

namespace {

TEST(Redaction, LocalEndpoints)
{
    struct Case
    {
        const char *endpoint;
        bool local;
    };
    // The host must match as a whole, in any case and with any port or path:
    // "localhost.example.com" only begins like a local name and is refused. Text without a usable
    // host is not local.
    const Case cases[] = {
        { "http://localhost:11434/v1/chat/completions", true },
        { "http://LOCALHOST/v1", true },
        { "http://127.0.0.1:8080/anything", true },
        { "http://[::1]:1234/v1", true },
        { "http://0.0.0.0/v1", true },
        { "http://127.0.0.2/v1", false },
        { "http://studio.local/v1", false },
        { "https://api.example.com/v1/chat/completions", false },
        { "http://localhost.example.com/v1", false },
        { "", false },
        { "not a url at all", false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(isLocalEndpoint(QString::fromUtf8(c.endpoint)), c.local) << c.endpoint;
}

TEST(Redaction, RedactAndRestore)
{
    const QStringList terms
        = { QStringLiteral("Ann"), QStringLiteral("Annabel"), QStringLiteral("  "), QStringLiteral("Quill") };
    // Longer terms go first, or "Ann" would break "Annabel" into a placeholder and "abel".
    // Matching ignores case and word borders, hence the hit inside "Hannah". The blank term is
    // skipped, and "Quill" does not occur, so it uses up no number and "Ann" gets 2.
    const RedactionResult redacted = redactTerms(QStringLiteral("Annabel met Ann. ANN waved; Hannah smiled."), terms);
    EXPECT_EQ(
        redacted.text, QStringLiteral("[REDACTED_1] met [REDACTED_2]. [REDACTED_2] waved; H[REDACTED_2]ah smiled."));
    const std::vector<std::pair<QString, QString>> pairs
        = { { QStringLiteral("[REDACTED_1]"), QStringLiteral("Annabel") },
              { QStringLiteral("[REDACTED_2]"), QStringLiteral("Ann") } };
    EXPECT_EQ(redacted.placeholders, pairs);

    // Placeholders may repeat and come in any order; an unknown number or an unfinished
    // placeholder stays as it is. "ANN" shared a placeholder with "Ann", so restoring gives the
    // spelling of the term.
    EXPECT_EQ(restoreRedactedTerms(QStringLiteral("[REDACTED_2] and [REDACTED_2] greet [REDACTED_1]; "
                                                  "[REDACTED_3] and [REDACTED_ stay."),
                  pairs),
        QStringLiteral("Ann and Ann greet Annabel; [REDACTED_3] and [REDACTED_ stay."));
    // A term that looks like a placeholder is not replaced in turn.
    EXPECT_EQ(restoreRedactedTerms(QStringLiteral("[REDACTED_1]"),
                  { { QStringLiteral("[REDACTED_1]"), QStringLiteral("[REDACTED_2]") },
                      { QStringLiteral("[REDACTED_2]"), QStringLiteral("Ann") } }),
        QStringLiteral("[REDACTED_2]"));

    const RedactionResult untouched = redactTerms(QStringLiteral("Nobody here."), terms);
    EXPECT_EQ(untouched.text, QStringLiteral("Nobody here."));
    EXPECT_TRUE(untouched.placeholders.empty());
    // Ignoring case has to work beyond ASCII too: É and é are the same letter here.
    EXPECT_EQ(redactTerms(QStringLiteral("Élodie and éLODIE"), { QStringLiteral("élodie") }).text,
        QStringLiteral("[REDACTED_1] and [REDACTED_1]"));
}

} // namespace
