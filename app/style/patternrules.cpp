#include "app/style/patternrules.h"

#include <QtCore/QRegularExpressionMatchIterator>

namespace iw::app::style {

namespace {

constexpr auto kWordOptions
    = QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;

const char16_t kParticiples[]
    = u"written|spoken|taken|given|done|made|seen|known|shown|held|told|found|brought|thought|caught|taught|"
      u"built|sent|kept|left|felt|put|set|born|borne|worn|torn|drawn|grown|thrown|blown|flown|chosen|frozen|"
      u"broken|stolen|driven|forgotten|hidden|bitten|beaten|eaten|fallen|risen|ridden|gone|begun|sung|become|"
      u"understood|stood|won|lost|bound|ground|wound|shot|sought|fought|sold|dealt|meant|hung|laid|paid|said|"
      u"lit|split|spread|swept|struck|stuck|slain|sworn|read|led|met";

const char16_t kAdverbExceptions[]
    = u"only ally rally tally bully belly jelly folly holly gully dolly filly lily doily family apply reply "
      u"supply comply imply multiply monopoly assembly anomaly homily panoply friendly lonely lovely likely "
      u"lively lowly homely comely costly deadly deathly earthly elderly ghastly ghostly godly gnarly grisly "
      u"heavenly kingly knightly leisurely manly measly miserly motherly neighborly orderly prickly princely "
      u"queenly saintly scholarly seemly shapely sickly sisterly smelly stately surly timely ugly unlikely "
      u"unruly wobbly worldly silly chilly hilly curly burly holy oily early daily weekly monthly yearly "
      u"nightly hourly quarterly really basically actually literally simply honestly definitely certainly "
      u"essentially virtually completely extremely entirely absolutely totally utterly";

} // namespace

QString LongSentenceRule::id() const
{
    return QStringLiteral("long-sentence");
}
int LongSentenceRule::kind() const
{
    return LongSentence;
}

std::vector<StyleIssue> LongSentenceRule::check(QStringView text) const
{
    static const QRegularExpression sentence(QStringLiteral("[^.!?]+[.!?]*"));
    std::vector<StyleIssue> issues;
    QRegularExpressionMatchIterator it = sentence.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        qsizetype start = m.capturedStart();
        qsizetype end = m.capturedEnd();
        while (start < end && text[start].isSpace())
            ++start;
        while (end > start && text[end - 1].isSpace())
            --end;
        if (start == end)
            continue;
        int words = 0;
        bool inWord = false;
        for (qsizetype i = start; i < end; ++i) {
            const bool space = text[i].isSpace();
            if (!space && !inWord)
                ++words;
            inWord = !space;
        }
        if (words > 40) {
            issues.push_back({ start, end - start, LongSentence,
                QStringLiteral("Long sentence (%1 words). Consider breaking it up.").arg(words), {} });
        }
    }
    return issues;
}

PassiveVoiceRule::PassiveVoiceRule()
    : m_expression(QStringLiteral("\\b(?:am|is|are|was|were|be|been|being)\\b(?:\\s+(?:not|\\w+ly))?\\s+((?:\\w{2,}ed|")
            + QString::fromUtf16(kParticiples) + QStringLiteral("))\\b"),
        kWordOptions)
{ }

QString PassiveVoiceRule::id() const
{
    return QStringLiteral("passive-voice");
}
int PassiveVoiceRule::kind() const
{
    return PassiveVoice;
}

std::vector<StyleIssue> PassiveVoiceRule::check(QStringView text) const
{
    std::vector<StyleIssue> issues;
    QRegularExpressionMatchIterator it = m_expression.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        issues.push_back({ m.capturedStart(), m.capturedLength(), PassiveVoice,
            QStringLiteral("Passive voice: ") + m.capturedView(), {} });
    }
    return issues;
}

QString RepeatedWordRule::id() const
{
    return QStringLiteral("repeated-word");
}
int RepeatedWordRule::kind() const
{
    return RepeatedWord;
}

std::vector<StyleIssue> RepeatedWordRule::check(QStringView text) const
{
    static const QRegularExpression repeated(QStringLiteral("\\b(\\p{L}+)[ \\t]+\\1\\b"), kWordOptions);
    std::vector<StyleIssue> issues;
    qsizetype position = 0;
    // Each match would check the whole text for valid UTF-16 again, which
    // makes a long manuscript with many repeats quadratic. The first match
    // checks it (and finds nothing in an invalid text); later ones skip it.
    QRegularExpression::MatchOptions options = QRegularExpression::NoMatchOption;
    while (position <= text.size()) {
        // Matching from an offset within the whole text lets \b see the
        // character before the offset.
        const QRegularExpressionMatch m = repeated.match(text, position, QRegularExpression::NormalMatch, options);
        if (!m.hasMatch())
            break;
        options = QRegularExpression::DontCheckSubjectStringMatchOption;
        const QStringView word = m.capturedView(1);
        const qsizetype secondStart = m.capturedEnd() - word.size();
        issues.push_back({ m.capturedStart(), m.capturedLength(), RepeatedWord,
            QStringLiteral("Repeated word: ") + word, { makeDeleteFix(text, secondStart, word.size()) } });
        // Resuming at the second copy lets it pair with a third one.
        position = secondStart > position ? secondStart : position + 1;
    }
    return issues;
}

AdverbRule::AdverbRule()
{
    const QStringList words = QString::fromUtf16(kAdverbExceptions).split(u' ');
    m_exceptions = QSet<QString>(words.begin(), words.end());
}

QString AdverbRule::id() const
{
    return QStringLiteral("adverb");
}
int AdverbRule::kind() const
{
    return Adverb;
}

std::vector<StyleIssue> AdverbRule::check(QStringView text) const
{
    static const QRegularExpression adverb(QStringLiteral("\\b\\p{L}{2,}ly\\b"), kWordOptions);
    std::vector<StyleIssue> issues;
    QRegularExpressionMatchIterator it = adverb.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QStringView word = m.capturedView();
        if (m_exceptions.contains(word.toString().toLower()))
            continue;
        issues.push_back({ m.capturedStart(), m.capturedLength(), Adverb,
            QStringLiteral("Adverb: ") + word + QStringLiteral(". Consider a stronger verb."),
            { makeDeleteFix(text, m.capturedStart(), m.capturedLength()) } });
    }
    return issues;
}

} // namespace iw::app::style
