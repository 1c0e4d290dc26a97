#include "app/filestore/snapshottext.h"

#include <QtCore/QHashFunctions>

#include <limits>

namespace iw::app::filestore {

namespace {

// Below this a text is kept as it is: the compressor's fixed cost and a
// second allocation outweigh what it would save.
constexpr qsizetype kSmallestCompressed = 256;

// The fastest level: the snapshot is compressed on every open, and most of
// the saving of the slower levels comes at the first.
constexpr int kCompressionLevel = 1;

std::size_t snapshotDigest(QByteArrayView bytes)
{
    // A fixed seed: digests are compared within one process only.
    return qHash(bytes, std::size_t(0));
}

} // namespace

SnapshotText::SnapshotText(const QByteArray &bytes) : m_data(bytes), m_size(bytes.size())
{ }

SnapshotText SnapshotText::compressed(const QByteArray &bytes)
{
    SnapshotText text(bytes);
    text.compress();
    return text;
}

void SnapshotText::compress()
{
    // The compressed form records the size in 32 bits.
    if (m_compressed || m_size < kSmallestCompressed || m_size > std::numeric_limits<quint32>::max())
        return;
    QByteArray packed = qCompress(m_data, kCompressionLevel);
    // Kept only when it saves at least an eighth: inflating costs time on
    // every comparison that cannot be decided by size and digest.
    if (packed.isEmpty() || packed.size() > m_size - m_size / 8)
        return;
    // qCompress leaves its buffer sized for the worst case.
    packed.squeeze();
    m_digest = snapshotDigest(m_data);
    m_data = std::move(packed);
    m_compressed = true;
}

QByteArray SnapshotText::bytes() const
{
    return m_compressed ? qUncompress(m_data) : m_data;
}

bool SnapshotText::holds(QByteArrayView bytes) const
{
    if (bytes.size() != m_size)
        return false;
    if (!m_compressed)
        return QByteArrayView(m_data) == bytes;
    return snapshotDigest(bytes) == m_digest && QByteArrayView(qUncompress(m_data)) == bytes;
}

bool operator==(const SnapshotText &a, const SnapshotText &b)
{
    if (a.m_size != b.m_size)
        return false;
    if (!a.m_compressed)
        return b.holds(a.m_data);
    if (!b.m_compressed)
        return a.holds(b.m_data);
    // One compressed form stands for one text.
    if (a.m_data == b.m_data)
        return true;
    return a.m_digest == b.m_digest && a.bytes() == b.bytes();
}

} // namespace iw::app::filestore
