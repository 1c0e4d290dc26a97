#pragma once

#include "core/undo/command.h"

#include <memory>
#include <vector>

namespace iw::core::undo {

// Several commands that undo and redo as one step: redo runs the children
// first to last, undo last to first.
class CompositeCommand : public Command
{
public:
    explicit CompositeCommand(QString text, std::vector<std::unique_ptr<Command>> children = {});

    // A null command is ignored.
    void addChild(std::unique_ptr<Command> child);
    bool isEmpty() const { return m_children.empty(); }
    int childCount() const { return static_cast<int>(m_children.size()); }
    // Undoes the children after the first count, last first, and drops them,
    // as though they had never been added; for the undo stack taking back
    // part of an open macro. A count not below childCount() changes nothing.
    void undoChildrenAfter(int count);

    void redo() override;
    void undo() override;
    QString text() const override { return m_text; }
    // Refused when it has children and every one of them refused.
    bool wasRefused() const override;

private:
    QString m_text;
    std::vector<std::unique_ptr<Command>> m_children;
};

} // namespace iw::core::undo
