#pragma once

#include "core/foundation/id.h"

#include <QtCore/QHash>
#include <QtWidgets/QWidget>

class QScrollArea;

namespace iw::app::workspace {
class Workspace;
}
namespace iw::desktop::theme {
class FlowLayout;
}

namespace iw::desktop::manuscript {

// One index card of the corkboard: the scene's title, synopsis and status as
// they were when the card was made (cards are rebuilt, never updated).
class SceneCard : public QWidget
{
public:
    SceneCard(QString title, QString status, QString synopsis, QWidget *parent = nullptr);

    const QString &title() const { return m_title; }
    const QString &status() const { return m_status; }
    const QString &synopsis() const { return m_synopsis; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    QString m_status;
    QString m_synopsis;
};

// The "Corkboard" dock: the child scenes of one group document as index
// cards in rows. It only reads the project: a left click asks to open the
// card's document, a right click asks the owner for the card's menu. The
// workspace is not owned; null shows an empty board. GUI thread only.
class CorkboardPanel : public QWidget
{
    Q_OBJECT

public:
    explicit CorkboardPanel(QWidget *parent = nullptr);
    ~CorkboardPanel() override;

    void setWorkspace(app::workspace::Workspace *workspace);
    // Shows the group of the document (its children, or its siblings for a
    // leaf); rebuilds only when the group changes.
    void setCurrentDocument(core::foundation::ContentId id);
    void refresh();

    core::foundation::ContentId groupDocument() const { return m_group; }
    // The cards in board order.
    QList<SceneCard *> cards() const;
    core::foundation::ContentId cardDocument(const SceneCard *card) const;

Q_SIGNALS:
    void documentActivated(core::foundation::ContentId documentId);
    void contextMenuRequested(core::foundation::ContentId documentId, QPoint globalPos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void makeCard(core::foundation::ContentId id);

    app::workspace::Workspace *m_workspace = nullptr;
    core::foundation::ContentId m_group;
    QWidget *m_board = nullptr;
    theme::FlowLayout *m_cardLayout = nullptr;
    QHash<const QObject *, core::foundation::ContentId> m_cardIds;
};

} // namespace iw::desktop::manuscript
