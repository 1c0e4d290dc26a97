#include "core/undo/compositecommand.h"

#include <algorithm>

namespace iw::core::undo {

CompositeCommand::CompositeCommand(QString text, std::vector<std::unique_ptr<Command>> children)
    : m_text(std::move(text)), m_children(std::move(children))
{ }

void CompositeCommand::addChild(std::unique_ptr<Command> child)
{
    if (child)
        m_children.push_back(std::move(child));
}

void CompositeCommand::redo()
{
    for (auto &child : m_children)
        child->redo();
}

void CompositeCommand::undo()
{
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        (*it)->undo();
}

void CompositeCommand::undoChildrenAfter(int count)
{
    // One child at a time, so a child whose undo throws is still held and
    // the ones before it stay as they are.
    while (childCount() > std::max(count, 0)) {
        m_children.back()->undo();
        m_children.pop_back();
    }
}

bool CompositeCommand::wasRefused() const
{
    return !m_children.empty()
        && std::all_of(m_children.begin(), m_children.end(), [](const auto &child) { return child->wasRefused(); });
}

} // namespace iw::core::undo
