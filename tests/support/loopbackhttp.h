#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QUrl>
#include <QtNetwork/QTcpServer>

#include <functional>
#include <map>
#include <vector>

class QTcpSocket;

namespace iw::test {

// What the server does with a request for one path.
struct HttpAnswer
{
    enum class Kind {
        // Sends the status line, the headers and the body, then closes.
        reply,
        // Reads the request and never says anything.
        stall,
        // Reads the request and closes the connection without a word.
        close,
        // Sends the headers of the body, then one byte of it every 100 ms:
        // never silent long enough for a transfer's time-out.
        drip,
    };
    Kind kind = Kind::reply;
    QByteArray status = "200 OK";
    QByteArray contentType = "application/json";
    QByteArray body;
    // Further header lines, such as "Location: ...".
    std::vector<QByteArray> headers;
    // Without Content-Length the body ends where the connection closes, so
    // the client only finds its size by reading it.
    bool announceLength = true;
    // A reply is sent this long after the request was read; the server's
    // thread stays free meanwhile.
    int delayMs = 0;

    static HttpAnswer json(const QByteArray &status, const QByteArray &body)
    {
        HttpAnswer answer;
        answer.status = status;
        answer.body = body;
        return answer;
    }
    static HttpAnswer stalling()
    {
        HttpAnswer answer;
        answer.kind = Kind::stall;
        return answer;
    }
    static HttpAnswer closing()
    {
        HttpAnswer answer;
        answer.kind = Kind::close;
        return answer;
    }
    static HttpAnswer delayed(HttpAnswer answer, int delayMs)
    {
        answer.delayMs = delayMs;
        return answer;
    }
    static HttpAnswer dripping(qint64 size)
    {
        HttpAnswer answer;
        answer.kind = Kind::drip;
        answer.body = QByteArray(size, ' ');
        return answer;
    }
};

// One request as the server read it.
struct HttpRequestRecord
{
    QByteArray method;
    QByteArray path;
    // Names in lower case.
    std::map<QByteArray, QByteArray> headers;
    QByteArray body;

    bool hasHeader(const QByteArray &name) const { return headers.count(name.toLower()) > 0; }
    QByteArray header(const QByteArray &name) const
    {
        const auto found = headers.find(name.toLower());
        return found == headers.end() ? QByteArray() : found->second;
    }
};

// An HTTP/1.1 server on 127.0.0.1 with an ephemeral port, inside the test
// process and on its thread: a client that waits in a local event loop on
// the same thread is answered while it waits. Each path answers as told; a
// path nobody told it about stalls. Every request is recorded, so a test can
// check what was sent and that nothing went anywhere else.
class LoopbackHttpServer
{
public:
    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer &) = delete;
    LoopbackHttpServer &operator=(const LoopbackHttpServer &) = delete;

    bool listening() const { return m_server.isListening(); }
    QUrl url(const char *path) const;
    QString urlText(const char *path) const { return url(path).toString(); }

    void answer(const QByteArray &path, HttpAnswer answer)
    {
        m_responders.erase(path);
        m_answers[path] = std::move(answer);
    }
    void answer(const QByteArray &path, const QByteArray &status, const QByteArray &body)
    {
        answer(path, HttpAnswer::json(status, body));
    }

    // Answers each request for the path with what `responder` makes of it,
    // on the server's thread; replaces any fixed answer for the path.
    using Responder = std::function<HttpAnswer(const HttpRequestRecord &request)>;
    void respond(const QByteArray &path, Responder responder) { m_responders[path] = std::move(responder); }
    // Answers the requests for the path in turn, one answer each; once the
    // script is used up, the last answer is given again.
    void answerInTurn(const QByteArray &path, std::vector<HttpAnswer> script);

    // Every request so far, oldest first.
    const std::vector<HttpRequestRecord> &received() const { return m_received; }
    // How many requests asked for the path.
    int requests(const QByteArray &path) const;
    void forget() { m_received.clear(); }

private:
    void serve(QTcpSocket *socket);
    void respond(QTcpSocket *socket, const HttpAnswer &answer);

    QTcpServer m_server;
    std::map<QByteArray, HttpAnswer> m_answers;
    std::map<QByteArray, Responder> m_responders;
    std::vector<HttpRequestRecord> m_received;
    std::map<QTcpSocket *, QByteArray> m_pending;
};

// An address on which nothing listens: a port that was open a moment ago.
QUrl refusingUrl(const char *path);

} // namespace iw::test
