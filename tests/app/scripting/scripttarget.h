#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

namespace iw::test {

// A small object with one method, one property and one signal, to expose to scripts.
class ScriptTarget : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int count READ count WRITE setCount)
public:
    Q_INVOKABLE QString greet(const QString &who) const { return QStringLiteral("hello ") + who; }
    int count() const { return m_count; }
    void setCount(int count) { m_count = count; }

Q_SIGNALS:
    void poked();

private:
    int m_count = 0;
};

} // namespace iw::test
