#pragma once

#include <QtCore/QString>

#include <utility>
#include <variant>

namespace iw::core::foundation {

// A failure: one complete sentence addressed to the writer.
class Error
{
public:
    explicit Error(QString message) : m_message(std::move(message)) { }

    const QString &message() const { return m_message; }

    friend bool operator==(const Error &a, const Error &b) { return a.m_message == b.m_message; }

private:
    QString m_message;
};

// Either a value or an Error. Asking for the alternative a result does not
// hold throws std::bad_variant_access: test with ok() first.
template <typename T> class Result
{
public:
    Result(T value) : m_data(std::in_place_index<0>, std::move(value)) { }
    Result(Error error) : m_data(std::in_place_index<1>, std::move(error)) { }

    bool ok() const { return m_data.index() == 0; }
    explicit operator bool() const { return ok(); }

    T &value() & { return std::get<0>(m_data); }
    const T &value() const & { return std::get<0>(m_data); }
    T &&value() && { return std::get<0>(std::move(m_data)); }
    T *operator->() { return &value(); }
    const T *operator->() const { return &value(); }
    T &operator*() & { return value(); }
    const T &operator*() const & { return value(); }

    const Error &error() const { return std::get<1>(m_data); }
    const QString &message() const { return error().message(); }

private:
    std::variant<T, Error> m_data;
};

template <> class Result<void>
{
public:
    Result() : m_data(std::in_place_index<0>) { }
    Result(Error error) : m_data(std::in_place_index<1>, std::move(error)) { }

    static Result success() { return Result(); }

    bool ok() const { return m_data.index() == 0; }
    explicit operator bool() const { return ok(); }

    const Error &error() const { return std::get<1>(m_data); }
    const QString &message() const { return error().message(); }

private:
    std::variant<std::monostate, Error> m_data;
};

} // namespace iw::core::foundation
