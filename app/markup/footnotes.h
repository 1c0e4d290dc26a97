#pragma once

#include "core/document/document.h"

#include <QtCore/QString>

#include <set>
#include <vector>

class QRegularExpression;

namespace iw::app::markup {

// A referenced footnote with its number: the order of first references.
struct NumberedFootnote
{
    QString id;
    QString text;
    int number = 0;
    bool endnote = false;

    friend bool operator==(const NumberedFootnote &, const NumberedFootnote &) = default;
};

// "[^id]": group 1 is the id; a reference whose bracket is escaped ("\[^id]")
// is text. Built once per process; safe to share.
const QRegularExpression &footnoteReferencePattern();

// "fn" and the smallest free number from 1.
QString nextFootnoteId(const std::vector<core::document::Footnote> &footnotes);
// Each defined and referenced footnote once, numbered by its first reference.
std::vector<NumberedFootnote> collectNumberedFootnotes(
    const QString &body, const std::vector<core::document::Footnote> &footnotes);
// The body without references to undefined footnotes, followed by a blank
// line and one definition line per referenced footnote.
QString appendFootnoteDefinitions(const QString &body, const std::vector<core::document::Footnote> &footnotes);
// Removes every reference whose id is not in ids; definition lines stay.
QString removeUndefinedFootnoteReferences(const QString &body, const std::set<QString> &ids);
// Removes definition lines and every reference.
QString stripFootnoteDefinitions(const QString &markdown);
// The footnotes of the list that nothing in the body refers to, in list order.
std::vector<core::document::Footnote> unreferencedFootnotes(
    const QString &body, const std::vector<core::document::Footnote> &footnotes);

} // namespace iw::app::markup
