#pragma once

#include "app/style/stylerule.h"

#include <QtCore/QSet>

// The four style rules that find their problems by the shape of the text
// rather than in a word list. Words, spacing and letters are those of any
// script (wordcharacters.h) and listed words match regardless of case. A text
// that is not well-formed UTF-16 gives no issues. Each rule is complete once
// constructed; `check` is const and thread-safe.
namespace iw::app::style {

// A sentence (a run of text up to and including its run of . ! ?) of more
// than 40 words. Line breaks, semicolons and the ellipsis do not end one.
class LongSentenceRule final : public StyleRule
{
public:
    QString id() const override;
    int kind() const override;
    std::vector<StyleIssue> check(QStringView text) const override;
    qsizetype countIssues(QStringView text) const override;
};

// A form of "to be", optionally one "not" or one -ly word, and a participle
// (a word ending in -ed after at least two word characters, or one of the
// common irregular participles).
class PassiveVoiceRule final : public StyleRule
{
public:
    QString id() const override;
    int kind() const override;
    std::vector<StyleIssue> check(QStringView text) const override;
    qsizetype countIssues(QStringView text) const override;
};

// The same word twice with only spaces or tabs between (case ignored). Three
// copies in a row give two issues; the fix deletes the second copy.
class RepeatedWordRule final : public StyleRule
{
public:
    QString id() const override;
    int kind() const override;
    std::vector<StyleIssue> check(QStringView text) const override;
    qsizetype countIssues(QStringView text) const override;
};

// A word of four or more letters ending in -ly, except words that are no
// adverbs (family, lovely) and the filler adverbs the crutch-word rule reports.
class AdverbRule final : public StyleRule
{
public:
    AdverbRule();
    QString id() const override;
    int kind() const override;
    std::vector<StyleIssue> check(QStringView text) const override;
    qsizetype countIssues(QStringView text) const override;

private:
    QSet<QString> m_exceptions;
};

} // namespace iw::app::style
