#include "core/conlang/languagecommands.h"

#include <QtCore/QCoreApplication>

namespace iw::core::conlang {

SetLanguageCommand::SetLanguageCommand(Language *target, LanguageData data)
    : PropertyCommand(
        target, std::move(data), [](const Language &l) { return l.data(); },
        [](Language &l, LanguageData v) { l.setData(std::move(v)); },
        QCoreApplication::translate("SetLanguageCommand", "Edit language"))
{ }

SetLanguageGrammarCommand::SetLanguageGrammarCommand(Language *target, Grammar grammar)
    : PropertyCommand(
        target, std::move(grammar), [](const Language &l) { return l.grammar(); },
        [](Language &l, Grammar v) { l.setGrammar(std::move(v)); },
        QCoreApplication::translate("SetLanguageGrammarCommand", "Edit grammar"))
{ }

SetLanguageOrthographyCommand::SetLanguageOrthographyCommand(Language *target, Orthography orthography)
    : PropertyCommand(
        target, std::move(orthography), [](const Language &l) { return l.orthography(); },
        [](Language &l, Orthography v) { l.setOrthography(std::move(v)); },
        QCoreApplication::translate("SetLanguageOrthographyCommand", "Edit orthography"))
{ }

SetLanguagePhonotacticsCommand::SetLanguagePhonotacticsCommand(Language *target, Phonotactics phonotactics)
    : PropertyCommand(
        target, std::move(phonotactics), [](const Language &l) { return l.phonotactics(); },
        [](Language &l, Phonotactics v) { l.setPhonotactics(std::move(v)); },
        QCoreApplication::translate("SetLanguagePhonotacticsCommand", "Edit phonotactics"))
{ }

SetLanguageSoundChangesCommand::SetLanguageSoundChangesCommand(Language *target, std::vector<SoundChangeSet> sets)
    : PropertyCommand(
        target, std::move(sets), [](const Language &l) { return l.soundChanges(); },
        [](Language &l, std::vector<SoundChangeSet> v) { l.setSoundChanges(std::move(v)); },
        QCoreApplication::translate("SetLanguageSoundChangesCommand", "Edit sound changes"))
{ }

SetLanguageWritingSystemCommand::SetLanguageWritingSystemCommand(Language *target, WritingSystem writingSystem)
    : PropertyCommand(
        target, std::move(writingSystem), [](const Language &l) { return l.writingSystem(); },
        [](Language &l, WritingSystem v) { l.setWritingSystem(std::move(v)); },
        QCoreApplication::translate("SetLanguageWritingSystemCommand", "Edit writing system"))
{ }

} // namespace iw::core::conlang
