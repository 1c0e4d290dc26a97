#include "desktop/conlang/languageeditor.h"

#include "app/conlang/coining.h"
#include "app/conlang/interlineargloss.h"
#include "app/conlang/phonologysync.h"
#include "app/conlang/referencegrammar.h"
#include "app/conlang/samplepreview.h"
#include "app/conlang/translation.h"
#include "app/conlang/wordgen.h"
#include "app/markup/markdownhtml.h"
#include "desktop/conlang/lexiconrowindex.h"

#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator64>
#include <QtCore/QSaveFile>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtSvg/QSvgRenderer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTextBrowser>

#include <algorithm>
#include <utility>
#include <vector>

// The editor's tools: they read what the widgets show through a scratch
// language and hand it to the engine; none of them changes the project
// except by filling table rows, which then commit as any edit does.
namespace iw::desktop::conlang {

using namespace core::conlang;

void LanguageEditor::setSeedSource(std::function<quint64()> source)
{
    m_seedSource = source ? std::move(source) : [] { return QRandomGenerator64::global()->generate64(); };
}

void LanguageEditor::appendLexiconRow(const LexiconEntry &entry)
{
    m_filterCurrent = false;
    const int row = m_lexicon->rowCount();
    m_lexicon->insertRow(row);
    setCell(m_lexicon, row, 0, entry.word);
    setCell(m_lexicon, row, 1, entry.gloss);
    setCell(m_lexicon, row, 2, entry.ipa);
    setCell(m_lexicon, row, 3, entry.partOfSpeech);
    setCell(m_lexicon, row, 4, entry.semanticField);
    setCell(m_lexicon, row, 5, entry.notes);
}

void LanguageEditor::addGeneratedWords()
{
    const std::unique_ptr<Language> language = scratchLanguage();
    app::conlang::EffectivePhonology input;
    input.inventory = language->inventory().isEmpty()
        ? PhonemeInventory::fromLegacyLists(language->consonants(), language->vowels())
        : language->inventory();
    input.phonotactics = language->phonotactics().isEmpty()
        ? Phonotactics::fromLegacy(language->patterns(), input.inventory.phonemes)
        : language->phonotactics();
    input.minSyllables = language->minSyllables();
    input.maxSyllables = std::max(language->minSyllables(), language->maxSyllables());
    const QStringList words = app::conlang::generateWords(input, m_generateCount->value(), m_seedSource());
    {
        // One click is one undo step: the rows are filled quietly and
        // committed together below.
        const QSignalBlocker quiet(m_lexicon);
        for (const QString &word : words) {
            if (word.isEmpty())
                continue;
            LexiconEntry entry;
            entry.word = word;
            appendLexiconRow(entry);
        }
    }
    filterLexicon();
    commit();
}

void LanguageEditor::addWord()
{
    const int row = m_lexicon->rowCount();
    m_filterCurrent = false;
    {
        const QSignalBlocker quiet(m_lexicon);
        m_lexicon->insertRow(row);
        m_lexicon->setItem(row, 0, new QTableWidgetItem);
    }
    m_lexicon->setCurrentCell(row, 0);
    m_lexicon->editItem(m_lexicon->item(row, 0));
}

void LanguageEditor::filterLexicon()
{
    const QString needle = m_search->text().trimmed();
    const LexiconRowIndex::Needle searched = LexiconRowIndex::needle(needle);
    QHeaderView *rows = m_lexicon->verticalHeader();
    // A longer needle can only hide rows that are shown, a shorter one only
    // show rows that are hidden: the others keep their state unread.
    // (A trimmed needle found in a cell is also found in the trimmed cell.)
    const bool narrowing = m_filterCurrent && needle.contains(m_lastNeedle, Qt::CaseInsensitive);
    const bool widening = m_filterCurrent && m_lastNeedle.contains(needle, Qt::CaseInsensitive);
    // The rows whose state changes are found first: a keystroke that shows
    // and hides nothing new leaves the table and its header untouched.
    const int rowCount = m_lexicon->rowCount();
    const int hiddenCount = rows->hiddenSectionCount();
    const int asked = narrowing ? rowCount - hiddenCount : (widening ? hiddenCount : rowCount);
    // When most rows are to be asked about, one pass over the whole index
    // answers them all for less.
    const bool inOnePass = !needle.isEmpty() && asked > rowCount / 8;
    const std::vector<bool> found = inOnePass ? m_lexiconIndex->rowsContaining(searched) : std::vector<bool>();
    std::vector<std::pair<int, bool>> flipped; // a row and whether it is to be hidden
    for (int row = 0; row < rowCount; ++row) {
        const bool hidden = rows->isSectionHidden(row);
        if ((narrowing && hidden) || (widening && !hidden))
            continue;
        const bool shown = needle.isEmpty()
            || (inOnePass ? found[static_cast<std::size_t>(row)] : m_lexiconIndex->rowContains(row, searched));
        if (hidden == shown)
            flipped.emplace_back(row, !shown);
    }
    m_lastNeedle = needle;
    m_filterCurrent = true;
    if (flipped.empty())
        return;
    // Each hidden row is a header section resized to nothing, and a header
    // that paints works out every section's position again after each
    // resize: with thousands of rows that costs far more than the search.
    // The header is told quietly and the table laid out once at the end.
    const bool wasBlocked = rows->blockSignals(true);
    rows->setUpdatesEnabled(false);
    // Showing a row again checks its height against the header's minimum,
    // which the header works out from the style and the font on every call
    // unless one is set: it is pinned for the run and released after.
    rows->setMinimumSectionSize(rows->minimumSectionSize());
    for (const auto &[row, hide] : flipped)
        rows->setSectionHidden(row, hide);
    rows->setMinimumSectionSize(-1);
    rows->setUpdatesEnabled(true);
    rows->blockSignals(wasBlocked);
    m_lexicon->doItemsLayout();
    m_lexicon->viewport()->update();
}

void LanguageEditor::addGeneratedVocabulary()
{
    QStringList meanings;
    const QString typed = m_meanings->text().trimmed();
    if (typed.isEmpty()) {
        meanings = app::conlang::coreMeanings();
    } else {
        for (const QString &part : typed.split(QLatin1Char(','))) {
            const QString meaning = part.trimmed();
            if (!meaning.isEmpty())
                meanings.append(meaning);
        }
    }
    if (meanings.isEmpty())
        return;
    const std::unique_ptr<Language> language = scratchLanguage();
    const std::vector<LexiconEntry> entries
        = app::conlang::coinVocabulary(*language, meanings, m_semanticField->text().trimmed(), m_seedSource());
    {
        const QSignalBlocker quiet(m_lexicon);
        for (const LexiconEntry &entry : entries)
            appendLexiconRow(entry);
    }
    filterLexicon();
    commit();
}

void LanguageEditor::updatePreview()
{
    const WritingSystem system = writingSystemFromTables();
    const QString sample = m_previewText->text().trimmed();
    if (system.glyphs.empty() || sample.isEmpty()) {
        m_preview->setPixmap(QPixmap());
        m_preview->setText(tr("Define glyphs and type a sample word to preview it in the script."));
        return;
    }
    const QString svg = app::conlang::sampleTextSvg(system, sample, 100);
    QSvgRenderer renderer(svg.toUtf8());
    if (svg.isEmpty() || !renderer.isValid()) {
        m_preview->setPixmap(QPixmap());
        m_preview->setText(tr("Nothing to preview."));
        return;
    }
    QSize size = renderer.defaultSize();
    if (size.isEmpty())
        size = QSize(200, 100);
    const double scale = std::min({ 1.0, 480.0 / size.width(), 100.0 / size.height() });
    QPixmap pixmap(
        std::max(1, static_cast<int>(size.width() * scale)), std::max(1, static_cast<int>(size.height() * scale)));
    pixmap.fill(Qt::white);
    {
        QPainter painter(&pixmap);
        renderer.render(&painter, QRectF(pixmap.rect()));
    }
    m_preview->setText(QString());
    m_preview->setPixmap(pixmap);
}

void LanguageEditor::translate()
{
    const std::unique_ptr<Language> language = scratchLanguage();
    const QString input = m_translateInput->toPlainText();
    if (m_translateMode->currentIndex() == 2) {
        const app::conlang::InterlinearGloss gloss = app::conlang::interlinearGloss(*language, input);
        m_translateOutput->setPlainText(
            gloss.sourceLine + QLatin1Char('\n') + gloss.glossLine + QLatin1Char('\n') + gloss.freeLine);
        return;
    }
    const app::conlang::TranslationResult result = m_translateMode->currentIndex() == 0
        ? app::conlang::translateToConlang(*language, input)
        : app::conlang::translateFromConlang(*language, input);
    QString output = result.text;
    if (!result.untranslated.isEmpty())
        output
            += QStringLiteral("\n\n") + tr("[Not in lexicon: %1]").arg(result.untranslated.join(QStringLiteral(", ")));
    m_translateOutput->setPlainText(output);
}

void LanguageEditor::refreshReferenceGrammar()
{
    const std::unique_ptr<Language> language = scratchLanguage();
    m_reference->setHtml(app::markup::markdownToHtml(app::conlang::referenceGrammarMarkdown(*language)));
}

void LanguageEditor::exportReferenceGrammar()
{
    const std::unique_ptr<Language> language = scratchLanguage();
    QString suggested = m_name->text().trimmed();
    if (suggested.isEmpty())
        suggested = QStringLiteral("Language");
    const QString path = QFileDialog::getSaveFileName(
        this, tr("Export Reference Grammar"), suggested + QStringLiteral(".md"), tr("Markdown (*.md);;All Files (*)"));
    if (path.isEmpty())
        return;
    const QByteArray bytes = app::conlang::referenceGrammarMarkdown(*language).toUtf8();
    // A whole-file write through a temporary: a failed export never leaves a
    // half-written file in place of the writer's own.
    QSaveFile file(QFileInfo(path).absoluteFilePath());
    const bool written
        = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush() && file.commit();
    if (!written) {
        file.cancelWriting();
        QMessageBox::warning(this, tr("Export Reference Grammar"), tr("Could not write to %1.").arg(path));
    }
}

} // namespace iw::desktop::conlang
