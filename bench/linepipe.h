#pragma once

// A program spoken to line by line over pipes (the MCP server, or cat as the
// transport's floor), shared by the benchmarks that time calls through
// inkwarden-mcp.

#include <QtCore/QByteArray>
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace iw::bench {

class LinePipe
{
public:
    LinePipe(const QString &program, const QStringList &arguments)
    {
        m_process.start(program, arguments);
        if (!m_process.waitForStarted())
            qFatal("could not start %s", qPrintable(program));
    }
    ~LinePipe()
    {
        m_process.closeWriteChannel();
        m_process.waitForFinished();
    }
    LinePipe(const LinePipe &) = delete;
    LinePipe &operator=(const LinePipe &) = delete;

    // Writes the line and waits for one line back.
    QByteArray roundTrip(const QByteArray &line)
    {
        m_process.write(line + '\n');
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(600000))
                qFatal("no answer: %s", m_process.readAllStandardError().constData());
        }
        return m_process.readLine();
    }

private:
    QProcess m_process;
};

// A tools/call request line; arguments is a JSON object's text.
inline QByteArray toolCallLine(const char *tool, const QByteArray &arguments)
{
    return QByteArray(R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":")") + tool
        + R"(","arguments":)" + arguments + "}}";
}

} // namespace iw::bench
