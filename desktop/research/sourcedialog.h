#pragma once

#include "core/research/source.h"

#include <QtWidgets/QDialog>

#include <map>
#include <vector>

class QComboBox;
class QLineEdit;

namespace iw::desktop::research {

// The modal editor of one bibliographic source: type, title, citation key
// and the bibliographic fields. It changes nothing itself; the caller reads
// the values after OK. Fields it has no row for (an attached file) are kept
// and handed back unchanged. GUI thread only.
class SourceDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SourceDialog(QWidget *parent = nullptr);
    ~SourceDialog() override;

    void setSource(core::research::SourceType type, const QString &title, const QString &citationKey,
        const std::map<QString, QString> &fields);

    core::research::SourceType sourceType() const;
    // Trimmed.
    QString title() const;
    // Trimmed.
    QString citationKey() const;
    // The kept fields, then every non-blank row, trimmed, under its key.
    std::map<QString, QString> fields() const;

    QComboBox *typeCombo() const { return m_typeCombo; }
    QLineEdit *titleEdit() const { return m_titleEdit; }
    QLineEdit *citationKeyEdit() const { return m_citationKeyEdit; }
    // The row's editor for a field key; null for a key without a row.
    QLineEdit *fieldEdit(const QString &key) const;

private:
    struct SourceFieldEditor
    {
        QString key;
        QLineEdit *edit = nullptr;
    };

    QComboBox *m_typeCombo = nullptr;
    QLineEdit *m_titleEdit = nullptr;
    QLineEdit *m_citationKeyEdit = nullptr;
    std::vector<SourceFieldEditor> m_fieldEditors;
    std::map<QString, QString> m_otherFields;
};

} // namespace iw::desktop::research
