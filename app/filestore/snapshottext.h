#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>

#include <cstddef>

namespace iw::app::filestore {

// One text file's bytes as a snapshot holds them: as given, or compressed so
// that a snapshot kept for a whole session costs a fraction of the files it
// stands for. Either way bytes() gives back exactly the bytes it was made
// from, and comparisons are exact: a compressed text keeps its size and a
// digest of its bytes, so bytes that differ in either are told apart without
// inflating it; only bytes that agree in both are inflated and compared.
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

    // Compresses a text held as given, as compressed() would.
    void compress();

    bool isCompressed() const { return m_compressed; }
    // The size of the bytes it stands for.
    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    // The memory its buffer takes, compressed or not.
    qsizetype heldBytes() const { return m_data.capacity(); }
    // The bytes it was made from, inflated when compressed.
    QByteArray bytes() const;
    // Whether it stands for exactly these bytes.
    bool holds(QByteArrayView bytes) const;

    friend bool operator==(const SnapshotText &a, const SnapshotText &b);
    friend bool operator!=(const SnapshotText &a, const SnapshotText &b) { return !(a == b); }

private:
    // The bytes, or their compressed form.
    QByteArray m_data;
    qsizetype m_size = 0;
    // Of the uncompressed bytes; set only when compressed.
    std::size_t m_digest = 0;
    bool m_compressed = false;
};

} // namespace iw::app::filestore
