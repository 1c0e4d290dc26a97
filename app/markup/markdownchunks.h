#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <vector>

namespace iw::app::markup {

// A Markdown text cut at its runs of blank lines (those inside a fenced code
// block excepted) into chunks, with the exact bytes around them, so that
// joining separators and chunks in turn gives the text back byte for byte:
// separators[0] + chunks[0] + separators[1] + ... + chunks[n-1] + separators[n].
// A text of blank lines only has no chunk and one separator.
struct MarkdownChunks
{
    QStringList chunks;
    QStringList separators; // one more than chunks
};

MarkdownChunks splitMarkdownChunks(const QString &markdown);

// How an edited body is written back over its stored Markdown.
struct ChunkMerge
{
    QString text;
    // For each chunk of `text`, what the editor writes for it (one entry per
    // chunk of splitMarkdownChunks(text), in order): the next merge over
    // `text` needs no conversion of its own.
    std::vector<QStringList> canonical;
};

// Writes `edited` (the editor's Markdown of the whole text, each chunk in its
// own form) over `stored`, chunk by chunk: a stored chunk whose Markdown the
// editor writes unchanged keeps its stored bytes, the chunks around it too;
// every other part of the text is taken from `edited`. `canonical[i]` is the
// editor's form of stored chunk i, as chunks of its own (none for a chunk
// the editor drops, several where it sets off parts by blank lines). The
// text that comes back reads as `edited` does wherever the editor's form of
// each stored chunk reads as the chunk. Pure function, safe on any thread.
ChunkMerge mergeEditedChunks(const QString &stored, const std::vector<QStringList> &canonical, const QString &edited);

} // namespace iw::app::markup
