#pragma once

#include "app/conversion/conversionproposal.h"

#include <QtCore/QSet>
#include <QtWidgets/QDialog>

#include <vector>

class QListWidget;
class QTabWidget;

namespace iw::desktop::ai {

// Which proposal list a review item stands for.
enum class ReviewItemKind : int {
    Entity = 0,
    EntityDetails = 1,
    ManuscriptFile = 2,
    PdfText = 3,
    ScreenplayFile = 4,
    NoteFile = 5,
    Event = 6,
    Era = 7,
    Table = 8,
    TableFile = 9,
    ImagePlacement = 10,
    AssetFile = 11,
    Source = 12,
    Task = 13,
    PlotThread = 14,
    GameNotes = 15,
    GmRestriction = 16,
};

// "Review the Conversion": every item of a supervised conversion's proposal
// as a check box that starts checked, one tab per section. The dialog
// changes nothing; reviewedProposal() keeps the checked items only (and
// every field that is not reviewed). The proposal must outlive the dialog.
// GUI thread only.
class ConversionReviewDialog : public QDialog
{
    Q_OBJECT

public:
    ConversionReviewDialog(const app::conversion::ConversionProposal &proposal, QWidget *parent = nullptr);
    ~ConversionReviewDialog() override;

    app::conversion::ConversionProposal reviewedProposal() const;
    QTabWidget *tabs() const { return m_tabs; }
    const std::vector<QListWidget *> &sectionLists() const { return m_lists; }

    // The text on one line (line feeds become blanks, trimmed), cut to
    // maxLength characters with a closing "…".
    static QString elideOneLine(const QString &text, int maxLength);

private:
    QListWidget *addSection(const QString &title);
    void addCheckItem(QListWidget *list, ReviewItemKind kind, int index, const QString &text);
    QSet<int> checkedIndices(ReviewItemKind kind) const;

    const app::conversion::ConversionProposal &m_proposal;
    QTabWidget *m_tabs = nullptr;
    std::vector<QListWidget *> m_lists;
};

} // namespace iw::desktop::ai
