#include "app/import/headingsplit.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>

namespace iw::app::import {

int headingLevel(const QString &line)
{
    int marks = 0;
    while (marks < line.size() && line.at(marks) == u'#')
        ++marks;
    if (marks < 1 || marks > 6 || marks >= line.size() || !line.at(marks).isSpace())
        return 0;
    return marks;
}

ImportedManuscript splitAtHeadings(const QString &markdown, const QString &title, int level)
{
    using core::document::DocumentKind;
    const QStringList lines = markdown.split(u'\n');
    int effective = level;
    if (level == 0) {
        for (const QString &line : lines) {
            const int found = headingLevel(line);
            if (found > 0 && (effective == 0 || found < effective))
                effective = found;
        }
    }
    ImportedManuscript result;
    core::document::Document &root = appendImportedDocument(result, DocumentKind::prose, title);
    if (level < 0 || effective < 1) {
        root.setBody(markdown.trimmed());
        return result;
    }

    struct Section
    {
        QString title;
        QStringList lines;
    };
    QStringList preamble;
    std::vector<Section> sections;
    for (const QString &line : lines) {
        if (headingLevel(line) == effective) {
            sections.push_back({ line.mid(effective + 1).trimmed(), {} });
            continue;
        }
        (sections.empty() ? preamble : sections.back().lines).append(line);
    }
    root.setBody(preamble.join(u'\n').trimmed());
    const core::foundation::ContentId rootId = root.id();
    for (int i = 0; i < int(sections.size()); ++i) {
        const Section &section = sections[i];
        const QString sectionTitle = section.title.isEmpty()
            ? QCoreApplication::translate("HeadingSplit", "Section %1").arg(i + 1)
            : section.title;
        core::document::Document &child
            = appendImportedDocument(result, DocumentKind::prose, sectionTitle, rootId, i + 1);
        child.setBody(section.lines.join(u'\n').trimmed());
    }
    return result;
}

} // namespace iw::app::import
