/*
 * Passes a second launch's project path to the program already running, over a local socket. The
 * sender connects, writes one line and leaves. The receiver collects bytes per connection in
 * m_buffers until a line feed arrives, checks the line with acceptedLaunchPath and emits
 * launchRequested. An entry in m_buffers means that the connection's line is still awaited.
 */
#include "desktop/shell/singleinstanceserver.h"

#include "app/settings/startup.h"

#include <QtCore/QDir>
#include <QtCore/QLoggingCategory>
#include <QtCore/QStringConverter>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>

namespace iw::desktop::shell {

namespace {

// Quiet unless asked for (QT_LOGGING_RULES="inkwarden.launch.info=true").
Q_LOGGING_CATEGORY(launchLog, "inkwarden.launch", QtWarningMsg)

} // namespace

std::optional<QString> acceptedLaunchPath(const QByteArray &line)
{
    QByteArray bytes = line;
    const qsizetype end = bytes.indexOf('\n');
    if (end >= 0)
        bytes.truncate(end);
    // Only one carriage return goes: the line "/a/b\r\n" gives "/a/b", while a second one would be
    // refused below as a control character.
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    // Measured after the line end is removed, so exactly 4096 bytes of path still pass.
    if (bytes.size() > maxLaunchRequestBytes)
        return std::nullopt;
    // Stateless makes a character cut off at the end count as an error instead of being held for a
    // next call. Decoding happens on conversion to QString, so hasError is asked only afterwards.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString path = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    for (const QChar unit : path) {
        if (unit.category() == QChar::Other_Control)
            return std::nullopt;
    }
    // An empty path skips this test because it stands for a launch without a project.
    if (!path.isEmpty() && !QDir::isAbsolutePath(path))
        return std::nullopt;
    return path;
}

SingleInstanceServer::SingleInstanceServer(const QString &serverName, QObject *parent) : QObject(parent)
{
    m_server = new QLocalServer(this);
    // The socket is the user's own: another local account can neither hand
    // this window paths nor learn that it runs.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // The access option takes effect when listening starts, so it has to be set before this call.
    if (!m_server->listen(serverName)) {
        QLocalServer::removeServer(serverName);
        if (!m_server->listen(serverName))
            qCInfo(launchLog, "not listening for second launches: %s", qPrintable(m_server->errorString()));
    }
    if (m_server->isListening())
        qCInfo(launchLog, "listening for second launches");
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstanceServer::onNewConnection);
}

SingleInstanceServer::~SingleInstanceServer() = default;

bool SingleInstanceServer::isListening() const
{
    return m_server && m_server->isListening();
}

// A false result means that no instance answered in time. Once connected the result is true,
// whatever becomes of the write.
bool SingleInstanceServer::forwardToRunningInstance(const QString &serverName, const QString &projectPath)
{
    QLocalSocket socket;
    socket.connectToServer(serverName, QIODevice::ReadWrite);
    if (!socket.waitForConnected(300))
        return false;
    socket.write(app::settings::encodeSingleInstanceMessage(projectPath));
    socket.flush();
    socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
    // Closing may finish at once or wait for unsent bytes; waiting makes sense only in the second
    // case.
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(1000);
    return true;
}

void SingleInstanceServer::onNewConnection()
{
    // One signal can stand for several waiting connections, so all of them are taken.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        m_buffers.insert(socket, QByteArray());
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readClient(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
        // Bytes may have arrived before readyRead was connected, so the socket is read once right
        // away.
        readClient(socket);
    }
}

void SingleInstanceServer::readClient(QLocalSocket *socket)
{
    // No entry means the line was already handled or dropped, and later bytes are ignored.
    auto buffer = m_buffers.find(socket);
    if (buffer == m_buffers.end())
        return;
    buffer->append(socket->readAll());
    const qsizetype end = buffer->indexOf('\n');
    // Without a line feed, 4097 bytes can still be a full path plus a carriage return; 4098
    // cannot.
    if (end < 0) {
        // A line that can no longer be acceptable is not waited for.
        if (buffer->size() > maxLaunchRequestBytes + 1) {
            qCInfo(launchLog, "dropped an over-long hand-off");
            // Erased before abort, which can run the disconnected handler at once and change
            // m_buffers while the iterator is still in use.
            m_buffers.erase(buffer);
            socket->abort();
        }
        return;
    }
    // left() makes a copy, so the line outlives the buffer erased next.
    const std::optional<QString> path = acceptedLaunchPath(buffer->left(end + 1));
    m_buffers.erase(buffer);
    socket->disconnectFromServer();
    if (!path) {
        qCInfo(launchLog, "dropped a hand-off that is not a path line");
        return;
    }
    qCInfo(launchLog, "launch request: %s", qPrintable(*path));
    Q_EMIT launchRequested(*path);
}

} // namespace iw::desktop::shell
