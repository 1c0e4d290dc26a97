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

// Fixed seeds: digests are compared within one process only.
constexpr std::size_t kFirstSeed = 0;
constexpr std::size_t kSecondSeed = 0x9e3779b97f4a7c15u;

} // namespace

SnapshotText::SnapshotText(const QByteArray &bytes) : m_data(bytes), m_size(bytes.size())
{ }

SnapshotText::Digest SnapshotText::digestOf(QByteArrayView bytes)
{
    return { qHash(bytes, kFirstSeed), qHash(bytes, kSecondSeed) };
}

SnapshotText SnapshotText::digestOnly(QByteArrayView bytes)
{
    SnapshotText text;
    text.m_size = bytes.size();
    text.m_digest = digestOf(bytes);
    text.m_form = Form::digest;
    return text;
}

SnapshotText SnapshotText::compressed(const QByteArray &bytes)
{
    SnapshotText text(bytes);
    text.compress();
    return text;
}

void SnapshotText::compress()
{
    // The compressed form records the size in 32 bits.
    if (m_form != Form::plain || m_size < kSmallestCompressed || m_size > std::numeric_limits<quint32>::max())
        return;
    QByteArray packed = qCompress(m_data, kCompressionLevel);
    // Kept only when it saves at least an eighth: inflating costs time on
    // every comparison that cannot be decided by size and digest.
    if (packed.isEmpty() || packed.size() > m_size - m_size / 8)
        return;
    // qCompress leaves its buffer sized for the worst case.
    packed.squeeze();
    m_digest = digestOf(m_data);
    m_data = std::move(packed);
    m_form = Form::compressed;
}

QByteArray SnapshotText::bytes() const
{
    switch (m_form) {
    case Form::plain:
        return m_data;
    case Form::compressed:
        return qUncompress(m_data);
    case Form::digest:
        break;
    }
    return QByteArray();
}

bool SnapshotText::holds(QByteArrayView bytes) const
{
    if (bytes.size() != m_size)
        return false;
    switch (m_form) {
    case Form::plain:
        return QByteArrayView(m_data) == bytes;
    case Form::compressed:
    case Form::digest:
        break;
    }
    // Never inflated to compare: a save compares every file it might write
    // with what it last wrote, and inflating each would cost more than the
    // serialising.
    return digestOf(bytes) == m_digest;
}

bool operator==(const SnapshotText &a, const SnapshotText &b)
{
    if (a.m_size != b.m_size)
        return false;
    if (a.m_form == SnapshotText::Form::plain)
        return b.holds(a.m_data);
    if (b.m_form == SnapshotText::Form::plain)
        return a.holds(b.m_data);
    return a.m_digest == b.m_digest;
}

} // namespace iw::app::filestore
