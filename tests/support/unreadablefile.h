#pragma once

#include "support/filemodechecks.h"

#include <QtCore/QString>

#include <optional>

namespace iw::test {

// Makes a file unreadable for as long as it lives: its mode becomes 000 and,
// when the tests run as root, the calling thread drops the capabilities that
// let root read any file. active() is false where that did not work; the test
// then skips.
class UnreadableFile
{
public:
    explicit UnreadableFile(const QString &path);
    ~UnreadableFile();
    UnreadableFile(const UnreadableFile &) = delete;
    UnreadableFile &operator=(const UnreadableFile &) = delete;

    bool active() const { return m_active; }

private:
    QString m_path;
    std::optional<FileModeChecks> m_checks;
    bool m_active = false;
};

} // namespace iw::test
