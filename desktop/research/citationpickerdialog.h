#pragma once

#include "app/publishing/citations.h"
#include "core/foundation/id.h"

#include <QtWidgets/QDialog>

#include <vector>

class QComboBox;
class QLineEdit;

namespace iw::core::research {
class Source;
}

namespace iw::desktop::research {

// "Insert Citation": the writer picks a source, optionally a page, and a
// citation style. The dialog only reports the choice; it keeps no pointer to
// the sources after construction. GUI thread only; modal.
class CitationPickerDialog : public QDialog
{
    Q_OBJECT

public:
    CitationPickerDialog(const std::vector<const core::research::Source *> &sources, QWidget *parent = nullptr);
    ~CitationPickerDialog() override;

    // Null when there is no source to choose.
    core::foundation::ContentId selectedSourceId() const;
    // Trimmed; empty when none was typed.
    QString page() const;
    app::publishing::CitationStyle style() const;

    QComboBox *sourceCombo() const { return m_sourceCombo; }
    QLineEdit *pageEdit() const { return m_pageEdit; }
    QComboBox *styleCombo() const { return m_styleCombo; }

private:
    QComboBox *m_sourceCombo = nullptr;
    QLineEdit *m_pageEdit = nullptr;
    QComboBox *m_styleCombo = nullptr;
};

} // namespace iw::desktop::research
