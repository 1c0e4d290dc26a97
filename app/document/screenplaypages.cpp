#include "app/document/screenplaypages.h"

#include "app/markup/markdowninline.h"

#include <QtCore/QStringList>
#include <QtCore/QStringView>

#include <algorithm>
#include <utility>

namespace iw::app::document {

namespace {

using Kind = ScreenplayElementKind;

constexpr int DefaultLinesPerPage = 55;

bool isOffPage(Kind kind)
{
    return kind == Kind::SectionHeading || kind == Kind::Synopsis;
}

int wrapWidth(Kind kind)
{
    switch (kind) {
    case Kind::Character:
    case Kind::Dialogue:
        return 35;
    case Kind::Parenthetical:
        return 25;
    default:
        return 60;
    }
}

class Paginator
{
public:
    explicit Paginator(int linesPerPage) : m_length(linesPerPage) { }

    void pageBreak()
    {
        if (!m_page.elements.empty())
            startNewPage();
        m_lastCue.clear();
    }

    void place(const ScreenplayElement &element, bool changed, bool nextIsSpeech)
    {
        if (element.kind == Kind::Character)
            m_lastCue = element.text;
        const int height = screenplayElementLines(element);
        const bool speech = isScreenplaySpeech(element.kind);
        const bool holds = !m_page.elements.empty();
        const int gap = holds && !speech ? 1 : 0;
        const int reserve = speech && nextIsSpeech ? 1 : 0;

        if (m_used + gap + reserve + height > m_length) {
            if (holds) {
                if (!m_lastCue.isEmpty() && speech)
                    breakSpeech();
                else
                    startNewPage();
            }
            append(element, changed);
            return;
        }
        // A heading or cue on the last line would stand alone at the foot.
        if (holds && (element.kind == Kind::SceneHeading || element.kind == Kind::Character)
            && m_used + gap + height + 1 > m_length)
            startNewPage();
        if (!m_page.elements.empty())
            m_used += gap;
        append(element, changed);
    }

    std::vector<ScreenplayPage> finish()
    {
        if (!m_page.elements.empty() || m_pages.empty())
            m_pages.push_back(std::move(m_page));
        return std::move(m_pages);
    }

private:
    void append(const ScreenplayElement &element, bool changed)
    {
        m_page.elements.push_back(element);
        m_page.changed.push_back(changed);
        m_used += screenplayElementLines(element);
    }

    void startNewPage()
    {
        m_pages.push_back(std::move(m_page));
        m_page = ScreenplayPage {};
        m_page.number = int(m_pages.size()) + 1;
        m_used = 0;
    }

    void breakSpeech()
    {
        if (m_page.elements.back().kind == Kind::Character) {
            // The cue would stay alone at the foot: it moves on with its speech.
            ScreenplayElement cue = std::move(m_page.elements.back());
            const bool cueChanged = m_page.changed.back();
            m_page.elements.pop_back();
            m_page.changed.pop_back();
            startNewPage();
            append(cue, cueChanged);
            return;
        }
        append(ScreenplayElement { Kind::Parenthetical, QStringLiteral("(MORE)"), false, 1 }, false);
        startNewPage();
        append(ScreenplayElement { Kind::Character, m_lastCue + u" (CONT'D)", false, 1 }, false);
    }

    int m_length;
    std::vector<ScreenplayPage> m_pages;
    ScreenplayPage m_page;
    int m_used = 0;
    QString m_lastCue;
};

} // namespace

int screenplayElementLines(const ScreenplayElement &element)
{
    if (element.kind == Kind::PageBreak)
        return 0;
    const qsizetype width = wrapWidth(element.kind);
    int lines = 0;
    for (const QStringView part : QStringView(element.text).split(u'\n')) {
        const qsizetype wrapped = (part.size() + width - 1) / width;
        lines += int(std::max<qsizetype>(1, wrapped));
    }
    return std::max(1, lines);
}

std::vector<ScreenplayPage> paginateScreenplay(
    const std::vector<ScreenplayElement> &elements, int linesPerPage, const std::vector<bool> &changed)
{
    Paginator paginator(linesPerPage < 1 ? DefaultLinesPerPage : linesPerPage);
    for (size_t i = 0; i < elements.size(); ++i) {
        const ScreenplayElement &element = elements[i];
        if (isOffPage(element.kind))
            continue;
        if (element.kind == Kind::PageBreak) {
            paginator.pageBreak();
            continue;
        }
        size_t next = i + 1;
        while (next < elements.size() && isOffPage(elements[next].kind))
            ++next;
        const bool nextIsSpeech = next < elements.size() && isScreenplaySpeech(elements[next].kind);
        paginator.place(element, i < changed.size() && changed[i], nextIsSpeech);
    }
    return paginator.finish();
}

int screenplayPageCount(const std::vector<ScreenplayElement> &elements)
{
    return int(paginateScreenplay(elements, DefaultLinesPerPage, {}).size());
}

QString screenplayElementStyle(ScreenplayElementKind kind)
{
    switch (kind) {
    case Kind::SceneHeading:
        return QStringLiteral("margin:1em 0 0.3em 0;font-weight:bold;text-transform:uppercase;");
    case Kind::Action:
        return QStringLiteral("margin:0.3em 0;");
    case Kind::Character:
        return QStringLiteral("margin:0.6em 0 0 38%;text-transform:uppercase;");
    case Kind::Dialogue:
        return QStringLiteral("margin:0 22% 0.3em 22%;");
    case Kind::Parenthetical:
        return QStringLiteral("margin:0 30%;font-style:italic;");
    case Kind::Transition:
        return QStringLiteral("margin:0.6em 0;text-align:right;text-transform:uppercase;");
    case Kind::Centered:
        return QStringLiteral("margin:0.6em 0;text-align:center;");
    case Kind::SectionHeading:
        return QStringLiteral("margin:0.6em 0;color:gray;font-weight:bold;");
    case Kind::Synopsis:
        return QStringLiteral("margin:0.3em 0;color:gray;font-style:italic;");
    case Kind::PageBreak:
        break;
    }
    return QString();
}

QString screenplayElementHtml(const ScreenplayElement &element, int &sceneCounter, bool changed)
{
    if (element.kind == Kind::PageBreak)
        return QStringLiteral("<hr>");
    QString content = markup::escapeHtmlText(element.text).replace(u'\n', QStringLiteral("<br>"));
    if (element.kind == Kind::SceneHeading) {
        ++sceneCounter;
        content = QStringLiteral("<span style=\"color:gray;font-weight:normal;\">%1</span>&nbsp;&nbsp;&nbsp;%2")
                      .arg(QString::number(sceneCounter), content);
    }
    if (changed)
        content += QStringLiteral("<span style=\"color:#c00;font-weight:bold;\">&nbsp;*</span>");
    return QStringLiteral("<p style=\"%1\">%2</p>").arg(screenplayElementStyle(element.kind), content);
}

QString renderScreenplayHtml(const std::vector<ScreenplayPage> &pages, const ScreenplayPageHeader &header, bool print)
{
    const QString label = markup::escapeHtmlText(header.label);
    const QString tintStyle = header.tint.isEmpty()
        ? QString()
        : QStringLiteral("background-color:%1;").arg(markup::escapeHtmlText(header.tint));
    int sceneCounter = 0;
    // The pieces are joined once at the end: appending page after page to one
    // string copies the growing text again and again on long scripts.
    QStringList pieces;
    pieces.append(QStringLiteral("<div style=\"font-family:'Courier New',monospace;\">"));
    for (size_t p = 0; p < pages.size(); ++p) {
        const ScreenplayPage &page = pages[p];
        QString pageStyle;
        if (p > 0) {
            if (print)
                pageStyle = QStringLiteral("page-break-before:always;");
            else
                pieces.append(QStringLiteral("<div style=\"border-top:1px dashed gray;margin-top:1.6em;\"></div>"));
        }
        pieces.append(u"<div style=\"" + pageStyle + tintStyle + u"padding:0.2em 0.5em;\">");
        pieces.append(QStringLiteral("<table width=\"100%\" style=\"color:gray;\"><tr><td align=\"left\">%1</td>"
                                     "<td align=\"right\">%2.</td></tr></table>")
                          .arg(label, QString::number(page.number)));
        for (size_t i = 0; i < page.elements.size(); ++i)
            pieces.append(
                screenplayElementHtml(page.elements[i], sceneCounter, i < page.changed.size() && page.changed[i]));
        pieces.append(QStringLiteral("</div>"));
    }
    pieces.append(QStringLiteral("</div>"));
    return pieces.join(QString());
}

QString revisionColor(const QString &name)
{
    struct Tint
    {
        QStringView name;
        QStringView color;
    };
    static constexpr Tint tints[] = {
        { u"blue", u"#dbe7f3" },
        { u"pink", u"#f7dbe6" },
        { u"yellow", u"#f8f2c0" },
        { u"green", u"#dcefdc" },
        { u"goldenrod", u"#f2e2a8" },
        { u"salmon", u"#f8dccd" },
        { u"cherry", u"#f3ccd6" },
        { u"buff", u"#f0e6d2" },
        { u"tan", u"#f0e6d2" },
    };
    const QString key = name.trimmed().toLower();
    if (key.isEmpty())
        return QString();
    for (const Tint &tint : tints) {
        if (key.contains(tint.name))
            return tint.color.toString();
    }
    bool isNumber = false;
    const qlonglong number = key.toLongLong(&isNumber);
    const bool digitsOnly = std::all_of(key.begin(), key.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (isNumber && digitsOnly && number >= 2)
        return tints[(number - 2) % 8].color.toString();
    return QString();
}

} // namespace iw::app::document
