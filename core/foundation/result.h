#pragma once

#include <QtCore/QString>

#include <utility>
#include <variant>

namespace iw::core::foundation {

// What kind of failure an Error reports, so callers can react to one kind
// without comparing message texts. Kept small: add a code only when some
// caller has to tell that failure apart from the others.
enum class ErrorCode {
    unspecified, // any failure no caller needs to recognise
    conflict, // the target changed elsewhere since it was read
    notFound, // a file, object or id that does not exist
    invalidFile, // a file that exists but cannot be understood
    io, // reading or writing failed
    refused, // the request is not allowed in the current state
};

// A failure: one complete sentence addressed to the writer, and its code.
class [[nodiscard]] Error
{
public:
    explicit Error(QString message) : m_message(std::move(message)) { }
    Error(ErrorCode code, QString message) : m_code(code), m_message(std::move(message)) { }

    ErrorCode code() const { return m_code; }
    const QString &message() const { return m_message; }

    friend bool operator==(const Error &a, const Error &b)
    {
        return a.m_code == b.m_code && a.m_message == b.m_message;
    }

private:
    ErrorCode m_code = ErrorCode::unspecified;
    QString m_message;
};

// Either a value or an Error. Asking for the alternative a result does not
// hold throws std::bad_variant_access: test with ok() first.
template <typename T> class [[nodiscard]] Result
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
    ErrorCode code() const { return error().code(); }

private:
    std::variant<T, Error> m_data;
};

template <> class [[nodiscard]] Result<void>
{
public:
    Result() : m_data(std::in_place_index<0>) { }
    Result(Error error) : m_data(std::in_place_index<1>, std::move(error)) { }

    static Result success() { return Result(); }

    bool ok() const { return m_data.index() == 0; }
    explicit operator bool() const { return ok(); }

    const Error &error() const { return std::get<1>(m_data); }
    const QString &message() const { return error().message(); }
    ErrorCode code() const { return error().code(); }

private:
    std::variant<std::monostate, Error> m_data;
};

} // namespace iw::core::foundation
