#pragma once

#include "app/document/screenplay.h"
#include "app/document/screenplayscenes.h"

#include <QtWidgets/QWidget>

#include <vector>

class QTextBrowser;

namespace iw::desktop::manuscript {

// The parts of the screenplay preview, each an HTML fragment with every
// text from the screenplay escaped. The colours are fixed.
//
// The centred title block and a rule; empty without title-page entries.
QString titlePageHtml(const app::document::FountainTitlePage &titlePage);
// The page, scene and speaking-character counts, and the character table.
QString screenplayReportHtml(const std::vector<app::document::ScreenplayElement> &elements);
// The colour-coded scene strips; empty without scenes.
QString stripboardHtml(const std::vector<app::document::ScreenplayElement> &elements);
// The strip colour of interior/exterior and time of day.
QString stripColour(app::document::SceneIntExt intExt, app::document::SceneTimeOfDay timeOfDay);
// "Rev. %1" and the page tint of the first title-page "revision" entry that
// is not blank; both empty without one.
struct RevisionLabel
{
    QString label;
    QString tint;
};
RevisionLabel revisionLabel(const app::document::FountainTitlePage &titlePage);

// The "Screenplay" dock: a read-only preview of the screenplay being edited,
// rebuilt completely on every call. Keeps no state besides the browser's
// content. GUI thread only.
class ScreenplayPanel : public QWidget
{
    Q_OBJECT

public:
    explicit ScreenplayPanel(QWidget *parent = nullptr);
    ~ScreenplayPanel() override;

    void clearScreenplay();
    // Renders the Fountain text; elements changed since the baseline (may be
    // empty) are marked.
    void showScreenplay(const QString &text, const QString &baseline);

    QTextBrowser *browser() const { return m_browser; }

private:
    void showPlaceholder(const QString &message);

    QTextBrowser *m_browser = nullptr;
};

} // namespace iw::desktop::manuscript
