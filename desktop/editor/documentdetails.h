#pragma once

#include "core/foundation/id.h"
#include "desktop/frame/poolrun.h"

#include <QtWidgets/QWidget>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QSpinBox;
class QToolButton;

namespace iw::core::document {
class Document;
}
namespace iw::app::workspace {
class Workspace;
}
namespace iw::desktop::theme {
class ElidingLabel;
class GrowingTextEdit;
class PropertyCard;
} // namespace iw::desktop::theme

namespace iw::desktop::editor {

// The "Document Info" dock: the metadata of the document the editor shows
// (status, point of view, tension, scene date, word-count target, synopsis)
// with its title, kind and live word count, each field in a collapsible
// card. A field commits when its editing finishes: one command on the
// workspace's undo stack, only when the value changed, then documentChanged.
// Refilling the fields commits nothing. The workspace is not owned; without
// it or a document every field is disabled. GUI thread only.
class DocumentInspector : public QWidget
{
    Q_OBJECT

public:
    explicit DocumentInspector(QWidget *parent = nullptr);
    ~DocumentInspector() override;

    void setWorkspace(app::workspace::Workspace *workspace);
    // Stores a pending synopsis edit of the document shown so far first.
    void setDocument(core::foundation::ContentId id);
    // The editor's live word count.
    void setWordCount(int words);
    void refresh();

    core::foundation::ContentId documentId() const { return m_documentId; }
    QComboBox *statusBox() const { return m_statusCombo; }
    QComboBox *pointOfViewBox() const { return m_povCombo; }
    QSpinBox *tensionBox() const { return m_tensionSpin; }
    QCheckBox *sceneDateBox() const { return m_sceneDateBox; }
    QSpinBox *yearBox() const { return m_yearSpin; }
    QComboBox *monthBox() const { return m_monthCombo; }
    QSpinBox *dayBox() const { return m_daySpin; }
    QLabel *wordCountLabel() const { return m_wordCountLabel; }
    QSpinBox *targetBox() const { return m_targetSpin; }
    QProgressBar *targetProgress() const { return m_targetProgress; }
    theme::GrowingTextEdit *synopsisEdit() const { return m_synopsisEdit; }
    QToolButton *expandCollapseButton() const { return m_expandCollapseButton; }
    const std::vector<theme::PropertyCard *> &cards() const { return m_cards; }

Q_SIGNALS:
    void documentChanged();

private:
    core::document::Document *currentDocument() const;
    void addCard(const QString &title, QWidget *widget);
    void commitStatus();
    void commitPointOfView();
    void commitTension();
    void commitSceneDate();
    void commitTarget();
    void commitSynopsis();
    void rebuildPointOfViewChoices();
    void updateWordCount();
    void updateCardSummaries();
    QString sceneDateSummary() const;

    app::workspace::Workspace *m_workspace = nullptr;
    core::foundation::ContentId m_documentId;
    theme::ElidingLabel *m_titleLabel = nullptr;
    theme::ElidingLabel *m_kindLabel = nullptr;
    std::vector<theme::PropertyCard *> m_cards;
    QToolButton *m_expandCollapseButton = nullptr;
    QComboBox *m_statusCombo = nullptr;
    QComboBox *m_povCombo = nullptr;
    QSpinBox *m_tensionSpin = nullptr;
    QCheckBox *m_sceneDateBox = nullptr;
    QSpinBox *m_yearSpin = nullptr;
    QComboBox *m_monthCombo = nullptr;
    QSpinBox *m_daySpin = nullptr;
    QLabel *m_wordCountLabel = nullptr;
    QSpinBox *m_targetSpin = nullptr;
    QProgressBar *m_targetProgress = nullptr;
    int m_wordCount = 0;
    // A long body's words are counted on the pool (rendering its Markdown
    // takes seconds): the count of the latest refresh is shown when it
    // arrives, unless a newer count was set meanwhile.
    static constexpr qsizetype kCountOnPoolFrom = 256 * 1024;
    frame::PoolRun m_countRun;
    quint64 m_countSerial = 0;
    void countWordsOnPool(const core::document::Document &document);
    theme::GrowingTextEdit *m_synopsisEdit = nullptr;
    // The synopsis the field was last filled with: only a text the writer
    // changed from it is stored.
    QString m_shownSynopsis;
};

} // namespace iw::desktop::editor
