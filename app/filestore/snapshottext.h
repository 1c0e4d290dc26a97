#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>

#include <cstddef>

namespace iw::app::filestore {

// One text file's bytes as a snapshot holds them: as given, compressed so
// that a snapshot kept for a whole session costs a fraction of the files it
// stands for, or only as their size and a 128-bit digest. The first two give
// back exactly the bytes they were made from (hasBytes()). Bytes held as
// given are compared byte for byte; the other two forms compare by size and
// digest, without inflating anything: two 64-bit hashes of independent
// seeds, so different bytes pass for the same only by a collision of both,
// which no edit of a file makes happen by chance. A digest alone serves
// where the bytes are only ever compared, never given back: the object
// files a workspace loaded, whose bytes it reads again from the disk when
// it needs them.
//
// A value type, implicitly shared like QByteArray: copies are cheap, and
// const members may be called on one value from several threads at once.
class SnapshotText
{
public:
    SnapshotText() = default;
    // Holds the bytes as given (shared, not copied), for texts read to be
    // compared or handed on at once. Implicit: it stands in for the bytes.
    SnapshotText(const QByteArray &bytes);
    // Holds the bytes compressed when that takes less memory, else as
    // given. Costs a pass of a fast compressor over them; safe on any thread.
    static SnapshotText compressed(const QByteArray &bytes);

    // Keeps only the size and digest of the bytes. Safe on any thread.
    static SnapshotText digestOnly(QByteArrayView bytes);

    // Compresses a text held as given, as compressed() would.
    void compress();

    bool isCompressed() const { return m_form == Form::compressed; }
    // Whether bytes() gives the bytes back: false for a digest alone.
    bool hasBytes() const { return m_form != Form::digest; }
    // The size of the bytes it stands for.
    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    // The memory its buffer takes, compressed or not.
    qsizetype heldBytes() const { return m_data.capacity(); }
    // The bytes it was made from, inflated when compressed; empty for a
    // digest alone.
    QByteArray bytes() const;
    // Whether it stands for exactly these bytes.
    bool holds(QByteArrayView bytes) const;

    friend bool operator==(const SnapshotText &a, const SnapshotText &b);
    friend bool operator!=(const SnapshotText &a, const SnapshotText &b) { return !(a == b); }

private:
    enum class Form : quint8 { plain, compressed, digest };
    struct Digest
    {
        std::size_t first = 0;
        std::size_t second = 0;
        friend bool operator==(const Digest &, const Digest &) = default;
    };
    static Digest digestOf(QByteArrayView bytes);

    // The bytes, their compressed form, or nothing.
    QByteArray m_data;
    qsizetype m_size = 0;
    Digest m_digest;
    Form m_form = Form::plain;
};

} // namespace iw::app::filestore
