#pragma once

#include "core/conlang/language.h"
#include "core/undo/command.h"

#include <vector>

namespace iw::core::conlang {

namespace detail {

// Replaces one member of a language. Each redo captures the member's present
// value before applying the new one, so redo and undo can alternate any number
// of times. The target is owned by the project and must outlive the command.
template <typename T> class LanguageMemberCommand : public undo::Command
{
public:
    using Getter = T (*)(const Language &);
    using Setter = void (*)(Language &, T);

    LanguageMemberCommand(Language *target, T value, Getter get, Setter set, const char16_t *label)
        : m_target(target), m_new(std::move(value)), m_get(get), m_set(set), m_label(label)
    { }

    void redo() override
    {
        m_old = m_get(*m_target);
        m_set(*m_target, m_new);
    }

    void undo() override { m_set(*m_target, m_old); }

    QString text() const override { return QString::fromUtf16(m_label); }

private:
    Language *m_target;
    T m_new;
    T m_old {};
    Getter m_get;
    Setter m_set;
    const char16_t *m_label;
};

} // namespace detail

// Replaces every member below the content-object base, the name included.
// Labelled "Edit language".
class SetLanguageCommand : public detail::LanguageMemberCommand<LanguageData>
{
public:
    SetLanguageCommand(Language *target, LanguageData data);
};

// Labelled "Edit grammar".
class SetLanguageGrammarCommand : public detail::LanguageMemberCommand<Grammar>
{
public:
    SetLanguageGrammarCommand(Language *target, Grammar grammar);
};

// Labelled "Edit orthography".
class SetLanguageOrthographyCommand : public detail::LanguageMemberCommand<Orthography>
{
public:
    SetLanguageOrthographyCommand(Language *target, Orthography orthography);
};

// Labelled "Edit phonotactics".
class SetLanguagePhonotacticsCommand : public detail::LanguageMemberCommand<Phonotactics>
{
public:
    SetLanguagePhonotacticsCommand(Language *target, Phonotactics phonotactics);
};

// Labelled "Edit sound changes".
class SetLanguageSoundChangesCommand : public detail::LanguageMemberCommand<std::vector<SoundChangeSet>>
{
public:
    SetLanguageSoundChangesCommand(Language *target, std::vector<SoundChangeSet> sets);
};

// Labelled "Edit writing system".
class SetLanguageWritingSystemCommand : public detail::LanguageMemberCommand<WritingSystem>
{
public:
    SetLanguageWritingSystemCommand(Language *target, WritingSystem writingSystem);
};

} // namespace iw::core::conlang
