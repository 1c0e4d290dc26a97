#include "app/markup/markdownchunks.h"

#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

using namespace iw::app::markup;

namespace {

QString joinChunks(const MarkdownChunks &split)
{
    QString text = split.separators.value(0);
    for (qsizetype i = 0; i < split.chunks.size(); ++i)
        text += split.chunks.at(i) + split.separators.value(i + 1);
    return text;
}

// A stand-in for the editor's form of a chunk: trailing spaces go, "*" and
// "+" bullets become "-", underscores become stars, and a comment line is
// dropped. Enough to tell the chunks the merge keeps from those it rewrites.
QStringList chunkFormOf(const QString &chunk)
{
    QStringList lines;
    for (QString line : chunk.split(u'\n')) {
        if (line.startsWith(QStringLiteral("<!--")))
            continue;
        static const QRegularExpression trailing(QStringLiteral(R"([ \t\r]+$)"));
        line.remove(trailing);
        if (line.startsWith(QStringLiteral("* ")) || line.startsWith(QStringLiteral("+ ")))
            line[0] = u'-';
        line.replace(u'_', u'*');
        lines.append(line);
    }
    if (lines.isEmpty())
        return {};
    return { lines.join(u'\n') };
}

std::vector<QStringList> formsOf(const QString &stored)
{
    std::vector<QStringList> forms;
    for (const QString &chunk : splitMarkdownChunks(stored).chunks)
        forms.push_back(chunkFormOf(chunk));
    return forms;
}

} // namespace

TEST(MarkdownChunks, SplitsAtBlankLinesAndJoinsBackByteForByte)
{
    struct Case
    {
        const char *name;
        QString text;
        QStringList chunks;
    };
    const Case cases[] = {
        { "Empty", QString(), {} },
        { "BlankLinesOnly", QStringLiteral("\n \n\n"), {} },
        { "TwoParagraphs", QStringLiteral("One \nline\n\nTwo"),
            { QStringLiteral("One \nline"), QStringLiteral("Two") } },
        { "RunsOfBlankLinesAndEnds", QStringLiteral("\n\nOne\n\n \n\t\nTwo\n\n\n"),
            { QStringLiteral("One"), QStringLiteral("Two") } },
        { "CarriageReturns", QStringLiteral("One\r\n\r\nTwo\r\n"),
            { QStringLiteral("One\r"), QStringLiteral("Two\r") } },
        { "BlankLinesInsideAFence", QStringLiteral("Text\n\n```\na\n\nb\n```\n\nAfter"),
            { QStringLiteral("Text"), QStringLiteral("```\na\n\nb\n```"), QStringLiteral("After") } },
        { "TildeFenceClosedByTildes", QStringLiteral("~~~\n```\n\nx\n~~~\n\nEnd"),
            { QStringLiteral("~~~\n```\n\nx\n~~~"), QStringLiteral("End") } },
        { "FenceLeftOpen", QStringLiteral("```\na\n\nb"), { QStringLiteral("```\na\n\nb") } },
    };
    for (const Case &c : cases) {
        const MarkdownChunks split = splitMarkdownChunks(c.text);
        EXPECT_EQ(split.chunks, c.chunks) << c.name;
        EXPECT_EQ(split.separators.size(), split.chunks.size() + 1) << c.name;
        EXPECT_EQ(joinChunks(split), c.text) << c.name;
    }
}

// The stored text is in forms the editor writes differently (trailing
// spaces, "*" bullets, underscores, a comment, runs of blank lines, a line
// end at the end); the edited text is the editor's form of the whole with
// one change. The merge keeps every chunk the change did not reach as
// stored and takes the changed ones from the edited text.
TEST(MarkdownChunks, MergeKeepsTheChunksTheEditDidNotReach)
{
    const QString stored = QStringLiteral("# Title \n\n"
                                          "First _soft_ paragraph. \n\n\n"
                                          "* one\n* two \n\n"
                                          "<!-- note -->\n\n"
                                          "Last paragraph. \n");
    struct Case
    {
        const char *name;
        QString edited;
        QString expected;
    };
    const Case cases[] = {
        { "NoEdit", QStringLiteral("# Title\n\nFirst *soft* paragraph.\n\n- one\n- two\n\nLast paragraph."), stored },
        { "TypeInOneParagraph",
            QStringLiteral("# Title\n\nFirst *soft* paragraph, typed.\n\n- one\n- two\n\nLast paragraph."),
            QStringLiteral("# Title \n\nFirst *soft* paragraph, typed.\n\n* one\n* two \n\n<!-- note -->\n\n"
                           "Last paragraph. \n") },
        { "AddAParagraph",
            QStringLiteral("# Title\n\nFirst *soft* paragraph.\n\nNew one.\n\n- one\n- two\n\nLast paragraph."),
            QStringLiteral("# Title \n\nFirst _soft_ paragraph. \n\nNew one.\n\n* one\n* two \n\n<!-- note -->\n\n"
                           "Last paragraph. \n") },
        { "DeleteAParagraph", QStringLiteral("# Title\n\n- one\n- two\n\nLast paragraph."),
            QStringLiteral("# Title \n\n* one\n* two \n\n<!-- note -->\n\nLast paragraph. \n") },
        { "ChangeTheHeading", QStringLiteral("## Title\n\nFirst *soft* paragraph.\n\n- one\n- two\n\nLast paragraph."),
            QStringLiteral("## Title\n\nFirst _soft_ paragraph. \n\n\n* one\n* two \n\n<!-- note -->\n\n"
                           "Last paragraph. \n") },
        { "EditInsideTheList",
            QStringLiteral("# Title\n\nFirst *soft* paragraph.\n\n- one\n- two, three\n\nLast paragraph."),
            QStringLiteral("# Title \n\nFirst _soft_ paragraph. \n\n- one\n- two, three\n\n<!-- note -->\n\n"
                           "Last paragraph. \n") },
        { "EditTheLastParagraph",
            QStringLiteral("# Title\n\nFirst *soft* paragraph.\n\n- one\n- two\n\nLast paragraph!"),
            QStringLiteral("# Title \n\nFirst _soft_ paragraph. \n\n\n* one\n* two \n\nLast paragraph!") },
        { "EverythingReplaced", QStringLiteral("Other text."), QStringLiteral("Other text.") },
    };
    const std::vector<QStringList> forms = formsOf(stored);
    for (const Case &c : cases) {
        const ChunkMerge merged = mergeEditedChunks(stored, forms, c.edited);
        EXPECT_EQ(merged.text.toStdString(), c.expected.toStdString()) << c.name;
        // The forms that come back are those of the merged text's chunks: a
        // second merge over it needs no conversion and changes nothing.
        ASSERT_EQ(merged.canonical.size(), std::size_t(splitMarkdownChunks(merged.text).chunks.size())) << c.name;
        EXPECT_EQ(
            mergeEditedChunks(merged.text, merged.canonical, c.edited).text.toStdString(), merged.text.toStdString())
            << c.name;
    }
}

TEST(MarkdownChunks, MergeWithoutFormsForEveryChunkWritesTheEditedText)
{
    const QString edited = QStringLiteral("One\n\nTwo");
    const ChunkMerge merged
        = mergeEditedChunks(QStringLiteral("One \n\nTwo \n"), { { QStringLiteral("One") } }, edited);
    EXPECT_EQ(merged.text, edited);
    EXPECT_EQ(merged.canonical.size(), 2U);
}
