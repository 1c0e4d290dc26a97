#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <optional>

class QLocalServer;
class QLocalSocket;

namespace iw::desktop::shell {

// The longest hand-off line taken, in bytes before its line feed: longer
// than any path a file system accepts, short enough that no local program
// can make the window buffer without end.
inline constexpr qsizetype maxLaunchRequestBytes = 4096;

// The project path of one hand-off line (the bytes before the first line
// feed, one trailing carriage return dropped), or nothing when the line is
// not one a second launch of this program sends: longer than
// maxLaunchRequestBytes, not valid UTF-8, holding a control character, or
// neither empty nor an absolute path. An empty path is a launch without a
// project.
std::optional<QString> acceptedLaunchPath(const QByteArray &line);

// The running desktop program's end of the single-instance hand-off: a local
// server under the per-user name (app::settings::singleInstanceServerName)
// that only the same user can connect to, and that emits launchRequested for
// every connection that sends one acceptable path line (see
// acceptedLaunchPath); anything else is dropped with its connection. Each
// connection keeps its own buffer, so clients sending at once do not mix.
// GUI thread only.
class SingleInstanceServer : public QObject
{
    Q_OBJECT

public:
    // Listens at once; a stale name left by a crashed instance is removed
    // and the listen tried once more. Failing both, the server does not
    // listen and the program runs without hand-offs.
    explicit SingleInstanceServer(const QString &serverName, QObject *parent = nullptr);
    ~SingleInstanceServer() override;

    bool isListening() const;

    // The sending side: connects to a running instance (waiting up to
    // 300 ms), writes the path as one line and waits up to 1000 ms for it to
    // leave. True when an instance was reached.
    static bool forwardToRunningInstance(const QString &serverName, const QString &projectPath);

Q_SIGNALS:
    void launchRequested(const QString &projectPath);

private:
    void onNewConnection();
    void readClient(QLocalSocket *socket);

    QLocalServer *m_server = nullptr;
    QHash<QLocalSocket *, QByteArray> m_buffers;
};

} // namespace iw::desktop::shell
