#pragma once

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtGui/QTextObjectInterface>

namespace iw::app::workspace {
class Workspace;
}

namespace iw::desktop::editor {

// Draws an embed object character: the embedded object rendered as rich text
// in place (a document section, an entity card, a map, a table, a chart).
// Nothing is cached, so every paint shows the object as it is now. The
// workspace is not owned; null draws a placeholder. GUI thread only.
class EmbedTextObject : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    explicit EmbedTextObject(QObject *parent = nullptr);
    ~EmbedTextObject() override;

    QSizeF intrinsicSize(QTextDocument *document, int position, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *document, int position,
        const QTextFormat &format) override;

    void setWorkspace(app::workspace::Workspace *workspace) { m_workspace = workspace; }
    // The HTML the object is drawn from.
    QString contentHtml(const QTextFormat &format) const;

private:
    app::workspace::Workspace *m_workspace = nullptr;
};

// Draws a footnote reference as its number, raised and smaller; "*" while it
// has none. The numbers belong to the editor. GUI thread only.
class FootnoteRefTextObject : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    explicit FootnoteRefTextObject(QObject *parent = nullptr);
    ~FootnoteRefTextObject() override;

    QSizeF intrinsicSize(QTextDocument *document, int position, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *document, int position,
        const QTextFormat &format) override;

    void setNumbers(const QHash<QString, int> *numbers) { m_numbers = numbers; }
    QString label(const QTextFormat &format) const;

private:
    QFont smallFont(QTextDocument *document, const QTextFormat &format) const;

    const QHash<QString, int> *m_numbers = nullptr;
};

} // namespace iw::desktop::editor
