// The constructed-language tools as a client of the server program sees
// them: listed in their family order, and a change one call makes is what
// the next call reads.

#include "serverprocess.h"

#include "app/workspace/workspace.h"

#include "support/appfixture.h"
#include "support/mcpproject.h"

#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

// One server process gets all three requests, so the third can see what the second changed. The
// project is saved with the language already in it, and the workspace that made it is gone before
// the server starts.
TEST(ServerLanguageTools, ListsTheFamilyInOrderAndServesIt)
{
    iw::test::ensureApplication();
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Saga"));
    const QString home = dir.filePath(QStringLiteral("home"));
    {
        iw::test::TemporaryUserData userData;
        iw::app::workspace::Workspace blank;
        iw::test::addToolLanguage(blank.project());
        ASSERT_TRUE(blank.saveAsFolder(folder).ok());
        QDir().mkpath(home);
    }
    // The line breaks inside the raw string are the message separators, so each request must stay
    // on one line. Ids 1 to 3 are answered as lines[0] to lines[2].
    const QByteArray input = R"({"jsonrpc":"2.0","id":1,"method":"tools/list"}
{"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"update_lexicon_word","arguments":{"language":"Eldar","word":"miro","gloss":"sea"}}}
{"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"translate","arguments":{"language":"Eldar","text":"sea","direction":"to_conlang"}}}
)";
    const iw::test::ServerRun run = iw::test::runServer({ folder }, input, home);
    const QByteArrayList lines = run.outLines();
    ASSERT_EQ(lines.size(), 3);

    QStringList names;
    for (const QJsonValue &tool :
        QJsonDocument::fromJson(lines[0]).object().value(u"result"_qs).toObject().value(u"tools"_qs).toArray())
        names << tool.toObject().value(u"name"_qs).toString();
    // The pieces join into one string that is split at single spaces, so each piece but the last
    // needs its trailing space. Without it two names would merge into one.
    const QStringList family = QStringLiteral(
        "get_language add_lexicon_words update_lexicon_word remove_lexicon_word create_language update_language "
        "translate generate_words gloss_text spell_number export_reference_grammar generate_vocabulary "
        "derive_daughter_language get_writing_system upsert_glyph remove_glyph set_script_metrics "
        "set_script_primitives render_text export_script set_phonotactics set_sound_changes set_grammar "
        "set_orthography set_writing_system")
                                   .split(u' ');
    // Other tools may stand before and after the family. From its first name on, the names must
    // follow without a gap, so a tool slipped in between fails the comparison.
    const qsizetype first = names.indexOf(family.front());
    ASSERT_GE(first, 0);
    EXPECT_EQ(names.mid(first, family.size()), family);

    // Takes an index into lines, not a request id: resultText(1) is the answer to id 2. A missing
    // isError reads as false and so counts as success.
    const auto resultText = [&](int line) {
        const QJsonObject result = QJsonDocument::fromJson(lines[line]).object().value(u"result"_qs).toObject();
        EXPECT_FALSE(result.value(u"isError"_qs).toBool()) << lines[line].toStdString();
        return result.value(u"content"_qs).toArray().at(0).toObject().value(u"text"_qs).toString();
    };
    EXPECT_EQ(resultText(1), u"Updated 'miro' in the lexicon of 'Eldar'; every other entry is untouched."_qs);
    // "sea" becomes miro only if the gloss written by the call before it is what translate reads.
    EXPECT_EQ(resultText(2), u"Translated into 'Eldar': miro\nEvery word was found in the lexicon."_qs);
}
