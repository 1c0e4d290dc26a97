/*
 * Answers HTTP requests on the loopback address as a test has scripted them, and records what was
 * asked. Each accepted socket goes to serve(), which gathers bytes until a whole request is there,
 * picks an answer by path, records the request and passes the answer to respond(). A responder
 * wins over a fixed answer, and a path with neither stalls. All of it runs from the event loop of
 * the owning thread, so nothing is accepted or answered until that loop turns.
 */
#include "support/loopbackhttp.h"

#include <QtCore/QTimer>

#include <QtNetwork/QTcpSocket>

#include <algorithm>
#include <memory>

namespace iw::test {

LoopbackHttpServer::LoopbackHttpServer()
{
    m_server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection())
            serve(socket);
    });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // The sockets go first, and quietly: their handlers reach members that
    // are destroyed before the listening server that owns them.
    const QList<QTcpSocket *> sockets = m_server.findChildren<QTcpSocket *>();
    // Deleting an open socket can emit disconnected, so its handlers are cut off first. Drip
    // timers and delayed replies hang on the socket and end with it.
    for (QTcpSocket *socket : sockets) {
        socket->disconnect();
        delete socket;
    }
}

QUrl LoopbackHttpServer::url(const char *path) const
{
    return QUrl(
        QStringLiteral("http://127.0.0.1:%1%2").arg(QString::number(m_server.serverPort()), QString::fromLatin1(path)));
}

int LoopbackHttpServer::requests(const QByteArray &path) const
{
    int count = 0;
    for (const HttpRequestRecord &request : m_received)
        count += request.path == path ? 1 : 0;
    return count;
}

void LoopbackHttpServer::answerInTurn(const QByteArray &path, std::vector<HttpAnswer> script)
{
    // The position is shared because the lambda cannot change its own captures and std::function
    // may copy it; all copies advance one counter.
    auto next = std::make_shared<std::size_t>(0);
    respond(path, [script = std::move(script), next](const HttpRequestRecord &) {
        if (script.empty())
            return HttpAnswer::stalling();
        // With a script of two answers the turns are 0, 1, 1, 1 and so on.
        const std::size_t turn = std::min(*next, script.size() - 1);
        ++*next;
        return script[turn];
    });
}

void LoopbackHttpServer::serve(QTcpSocket *socket)
{
    socket->setParent(&m_server);
    QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
        m_pending.erase(socket);
        socket->deleteLater();
    });
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
        // A request may arrive in several pieces, so the bytes are kept for each socket between
        // signals.
        QByteArray &buffer = m_pending[socket];
        buffer += socket->readAll();
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0) {
            // The limit covers only a head that has not ended; a body may be larger. abort() can
            // run the disconnected handler at once, which erases this buffer, so nothing may use
            // it afterwards.
            if (buffer.size() > 64 * 1024)
                socket->abort(); // never a real request
            return;
        }
        HttpRequestRecord request;
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        request.method = requestLine.value(0);
        request.path = requestLine.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
        }
        // Without the header the length is 0 and the request is complete at the blank line. With
        // headEnd at 100 and a length of 20, the handler waits for 124 bytes.
        const qsizetype length = request.header("Content-Length").toLongLong();
        if (buffer.size() < headEnd + 4 + length)
            return; // the body is still on its way
        request.body = buffer.mid(headEnd + 4, length);
        buffer.clear();
        const auto responder = m_responders.find(request.path);
        const auto found = m_answers.find(request.path);
        const HttpAnswer answer = responder != m_responders.end() ? responder->second(request)
            : found == m_answers.end()                            ? HttpAnswer::stalling()
                                                                  : found->second;
        // Recorded after the responder ran, which therefore does not yet see this request in
        // received(), but before the reply goes out, so a client that has its reply finds the
        // request recorded.
        m_received.push_back(std::move(request));
        respond(socket, answer);
    });
}

void LoopbackHttpServer::respond(QTcpSocket *socket, const HttpAnswer &answer)
{
    switch (answer.kind) {
    case HttpAnswer::Kind::stall:
        return;
    case HttpAnswer::Kind::close:
        socket->abort();
        return;
    case HttpAnswer::Kind::drip: {
        // The full size is announced but the body comes one space at a time, so the client keeps
        // waiting for the rest; 50 bytes take about five seconds.
        socket->write("HTTP/1.1 " + answer.status + "\r\nContent-Type: " + answer.contentType
            + "\r\nContent-Length: " + QByteArray::number(answer.body.size()) + "\r\n\r\n");
        auto *timer = new QTimer(socket);
        QObject::connect(timer, &QTimer::timeout, socket, [socket] { socket->write(" "); });
        timer->start(100);
        return;
    }
    case HttpAnswer::Kind::reply:
        if (answer.delayMs > 0) {
            // The copy has no delay, so the second pass sends it instead of waiting again.
            HttpAnswer now = answer;
            now.delayMs = 0;
            QTimer::singleShot(answer.delayMs, socket, [this, socket, now] { respond(socket, now); });
            return;
        }
        break;
    }
    QByteArray head = "HTTP/1.1 " + answer.status + "\r\nConnection: close\r\n";
    if (!answer.contentType.isEmpty())
        head += "Content-Type: " + answer.contentType + "\r\n";
    if (answer.announceLength)
        head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    for (const QByteArray &line : answer.headers)
        head += line + "\r\n";
    socket->write(head + "\r\n");
    socket->write(answer.body);
    // Closes only once the written bytes have gone out, whereas abort() would discard them.
    socket->disconnectFromHost();
}

QUrl refusingUrl(const char *path)
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    // Read before close(), after which the server no longer reports a port.
    const quint16 port = server.serverPort();
    server.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(QString::number(port), QString::fromLatin1(path)));
}

} // namespace iw::test
