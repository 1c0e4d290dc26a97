#pragma once

#include "core/undo/command.h"

#include <utility>

namespace iw::core::undo {

// Replaces one value of a target through its getter and setter. Each redo
// captures the present value first, so redo after undo applies the same change.
template <typename Target, typename T> class PropertyCommand : public Command
{
public:
    using Getter = T (*)(const Target &);
    using Setter = void (*)(Target &, T);

    void redo() override
    {
        m_old = m_get(*m_target);
        m_set(*m_target, m_new);
    }
    void undo() override { m_set(*m_target, m_old); }
    QString text() const override { return m_text; }

protected:
    PropertyCommand(Target *target, T value, Getter get, Setter set, QString text)
        : m_target(target), m_new(std::move(value)), m_get(get), m_set(set), m_text(std::move(text))
    { }

private:
    Target *m_target;
    T m_new;
    T m_old {};
    Getter m_get;
    Setter m_set;
    QString m_text;
};

} // namespace iw::core::undo
