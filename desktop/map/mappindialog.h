#pragma once

#include <QtWidgets/QDialog>

class QLineEdit;
class QPlainTextEdit;

namespace iw::desktop::map {

// Edits the label and note of one map pin and, when allowed, offers to
// delete it. Changes nothing: after exec() the caller reads label(), note()
// and deleteRequested() ("Delete" also accepts the dialog). GUI thread only.
class MapPinDialog : public QDialog
{
    Q_OBJECT

public:
    MapPinDialog(const QString &label, const QString &note, bool allowDelete, QWidget *parent = nullptr);
    ~MapPinDialog() override;

    QString label() const;
    QString note() const;
    bool deleteRequested() const { return m_deleteRequested; }

private:
    QLineEdit *m_labelEdit = nullptr;
    QPlainTextEdit *m_noteEdit = nullptr;
    bool m_deleteRequested = false;
};

} // namespace iw::desktop::map
