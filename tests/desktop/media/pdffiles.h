/*
 * Writes PDF files to a path the caller names and returns false when a step fails. writeLongPdf
 * leaves the file structure to Qt, while writeLockedPdf derives the encryption entries with MD5
 * and rc4, then builds the bytes by hand and notes where the objects start for the cross-reference
 * table. The functions share no state and are inline, so several test sources can include them.
 */
#pragma once

// PDF files for the reader's tests, made at test time rather than kept in the
// tree: a long file through QPdfWriter, and a small file locked with a user
// password under the standard security handler (revision 2, RC4 with a
// 40-bit key), so a reader without the password must refuse it.

#include <QtCore/QByteArray>
#include <QtCore/QCryptographicHash>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>

#include <array>
#include <numeric>

namespace iw::test {

// One line of text per page: "Page n" and the words of `extra` on page 3.
inline bool writeLongPdf(const QString &path, int pages, const QString &extra = QString())
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A6));
    // At 72 dots per inch one painter unit is one point.
    writer.setResolution(72);
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    for (int page = 0; page < pages; ++page) {
        // The painter starts on a page of its own, so newPage() is called from the second page on:
        // 1,999 times for 2,000 pages.
        if (page > 0 && !writer.newPage())
            return false;
        painter.drawText(20, 40, QStringLiteral("Page %1").arg(page + 1));
        if (page == 2 && !extra.isEmpty())
            painter.drawText(20, 80, extra);
    }
    return painter.end();
}

// RC4 is its own inverse, so the same call locks and unlocks. The key must not be empty, because
// the key schedule takes i modulo its size.
inline QByteArray rc4(const QByteArray &key, const QByteArray &data)
{
    std::array<unsigned char, 256> state {};
    std::iota(state.begin(), state.end(), 0);
    unsigned j = 0;
    for (unsigned i = 0; i < 256; ++i) {
        j = (j + state[i] + static_cast<unsigned char>(key[static_cast<qsizetype>(i % key.size())])) & 0xff;
        std::swap(state[i], state[j]);
    }
    QByteArray out(data.size(), '\0');
    unsigned a = 0;
    unsigned b = 0;
    for (qsizetype n = 0; n < data.size(); ++n) {
        a = (a + 1) & 0xff;
        b = (b + state[a]) & 0xff;
        std::swap(state[a], state[b]);
        out[n] = static_cast<char>(data[n] ^ state[(state[a] + state[b]) & 0xff]);
    }
    return out;
}

inline bool writeLockedPdf(const QString &path, const QByteArray &userPassword, const QByteArray &ownerPassword)
{
    const QByteArray padding = QByteArray::fromHex("28BF4E5E4E758A4164004E56FFFA01082E2E00B6D0683E802F0CA9FE6453697A");
    // Adding the whole padding before cutting gives exactly 32 bytes for a password of any length:
    // "user secret" has 11, so 21 bytes of padding follow.
    const auto padded = [&](const QByteArray &password) { return QByteArray(password + padding).left(32); };
    const QByteArray id = QByteArray::fromHex("0123456789abcdef0123456789abcdef");
    const qint32 permissions = -4;
    const QByteArray ownerKey = QCryptographicHash::hash(padded(ownerPassword), QCryptographicHash::Md5).left(5);
    const QByteArray owner = rc4(ownerKey, padded(userPassword));
    QByteArray seed = QByteArray(padded(userPassword) + owner);
    // Low byte first: -4 is FFFFFFFC as 32 bits and goes in as FC FF FF FF.
    for (int shift = 0; shift < 32; shift += 8)
        seed.append(static_cast<char>((static_cast<quint32>(permissions) >> shift) & 0xff));
    seed += id;
    // A reader repeats this hash from the password and the /O, /P and /ID it finds in the file, so
    // the order of the seed and those written values must agree.
    const QByteArray fileKey = QCryptographicHash::hash(seed, QCryptographicHash::Md5).left(5);
    const QByteArray user = rc4(fileKey, padding);

    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
        "<< /Filter /Standard /V 1 /R 2 /O <" + owner.toHex() + "> /U <" + user.toHex() + "> /P "
            + QByteArray::number(permissions) + " >>",
    };
    for (qsizetype n = 0; n < objects.size(); ++n) {
        // Taken before the object is appended, so it points at the "n 0 obj" line. Numbers follow
        // the list order, which the references 2 0 R to 4 0 R rely on.
        offsets.append(pdf.size());
        pdf += QByteArray::number(n + 1) + " 0 obj\n" + objects[n] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    // A cross-reference entry must be exactly 20 bytes: ten digits, then ten more with the space
    // and the newline.
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R /Encrypt 4 0 R /ID [<"
        + id.toHex() + "> <" + id.toHex() + ">] >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    QFile file(path);
    // A short write counts as failure too.
    return file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size() && file.flush();
}

} // namespace iw::test
