#pragma once

#include "app/style/stylerule.h"
#include "app/style/wordlistmatcher.h"

#include <QtCore/QHash>

// The three style rules that look for fixed words and phrases, whole words and
// regardless of case. Tables and matchers are built by the constructors and
// never change; `check` is const and thread-safe.
namespace iw::app::style {

// Filler words ("very", "just", "kind of"); the fix deletes the word.
class CrutchWordRule final : public StyleRule
{
public:
    CrutchWordRule();
    QString id() const override;
    int kind() const override;
    std::vector<StyleIssue> check(QStringView text) const override;
    qsizetype countIssues(QStringView text) const override;

private:
    WordListMatcher m_matcher;
};

// Wordy phrases with a shorter replacement ("in order to" -> "to").
class WordinessRule final : public StyleRule
{
public:
    WordinessRule();
    QString id() const override;
    int kind() const override;
    std::vector<StyleIssue> check(QStringView text) const override;
    qsizetype countIssues(QStringView text) const override;

private:
    QHash<QString, QString> m_phrases; // lower-case phrase -> replacement
    WordListMatcher m_matcher;
};

// Clichés, most with a plainer suggestion offered as a fix.
class ClicheRule final : public StyleRule
{
public:
    ClicheRule();
    QString id() const override;
    int kind() const override;
    std::vector<StyleIssue> check(QStringView text) const override;
    qsizetype countIssues(QStringView text) const override;

private:
    QHash<QString, QString> m_cliches; // lower-case cliché -> suggestion, empty when none
    WordListMatcher m_matcher;
};

} // namespace iw::app::style
