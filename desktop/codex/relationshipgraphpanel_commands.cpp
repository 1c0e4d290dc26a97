// The relationship graph's commands beyond redrawing: the focus list, the
// search box, Find Path, the filter menus, the context menu, the details pane
// and the image export. They read the whole graph afresh each time, never the
// picture shown, and change only the panel's options.

#include "desktop/codex/relationshipgraphpanel.h"

#include "app/content/displayname.h"
#include "app/document/entitycards.h"
#include "app/entity/relationshipgraph.h"
#include "app/entity/relationshipqueries.h"
#include "app/library/mountedlibraries.h"
#include "app/workspace/workspace.h"
#include "core/entity/entity.h"
#include "desktop/codex/relationshipgraphview.h"

#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QStringListModel>
#include <QtCore/QUrl>
#include <QtGui/QImage>
#include <QtGui/QImageWriter>
#include <QtGui/QPainter>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTextBrowser>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <numeric>

namespace iw::desktop::codex {

using app::entity::RelationshipGraph;
using core::foundation::CategoryId;
using core::foundation::ContentId;

namespace {

// The distinct non-empty link labels of the graph, sorted without regard to
// letter case.
QStringList linkLabels(const RelationshipGraph &graph)
{
    QStringList labels;
    for (const auto &edge : graph.edges) {
        // The match is exact, so "Ally" and "ally" stay as two entries, just as m_hiddenTypes
        // tells them apart. Links without a label are left out, so the type menus offer no switch
        // for them.
        if (!edge.label.isEmpty() && !labels.contains(edge.label))
            labels << edge.label;
    }
    labels.sort(Qt::CaseInsensitive);
    return labels;
}

} // namespace

// Only marks the index as out of date; the reading happens in ensureSearchWords. If the search box
// already has the focus, that is done at once, because the completer would otherwise go on
// offering the old names while the user types.
void RelationshipGraphPanel::refresh()
{
    // Reading every entity's names and sorting them costs a large codex a
    // pause each time the tab is first shown; they wait until the writer
    // reaches for the search.
    m_searchStale = true;
    if (m_searchEdit->hasFocus())
        ensureSearchWords();
}

void RelationshipGraphPanel::ensureSearchWords()
{
    // This makes the call cheap enough to put in front of each search: the libraries are read once
    // after a refresh and not again until the next one.
    if (!m_searchStale)
        return;
    m_searchStale = false;
    m_searchIndex.clear();
    QStringList words;
    if (m_workspace) {
        const app::library::MountedLibraries &libraries = m_workspace->libraries();
        for (const ContentId id : libraries.allObjects(m_workspace->project())) {
            // The cast skips objects that are not entities as well as a null result from
            // findObject. An entity with an empty name is passed over together with its aliases.
            const auto *entity
                = dynamic_cast<const core::entity::Entity *>(libraries.findObject(m_workspace->project(), id));
            if (!entity || entity->name().isEmpty())
                continue;
            words << entity->name();
            // Keys are lower case and one key leads to one entity, the last one read. If A is
            // named "Rook" and B, read later, has the alias "rook", then "rook" leads to B.
            m_searchIndex[entity->name().toLower()] = id;
            for (const QString &alias : entity->aliases()) {
                if (alias.isEmpty())
                    continue;
                words << alias;
                m_searchIndex[alias.toLower()] = id;
            }
        }
    }
    // Duplicates are compared with regard to case, so "Rook" and "rook" can both be suggested
    // although they share one key in the index.
    words.removeDuplicates();
    words.sort(Qt::CaseInsensitive);
    // One completer for the panel's life, its word list replaced: the line
    // edit keeps no say over completers it was given before.
    QCompleter *completer = m_searchEdit->completer();
    // The model is null on the first call, when the line edit has no completer yet. The completer
    // is then created as a child of the line edit and the model as a child of the completer, so
    // both are deleted with the box.
    auto *model = completer ? qobject_cast<QStringListModel *>(completer->model()) : nullptr;
    if (!model) {
        completer = new QCompleter(m_searchEdit);
        model = new QStringListModel(completer);
        completer->setModel(model);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        // The popup offers words that hold the typed text anywhere, in line with the last fallback
        // of focusSearchMatch.
        completer->setFilterMode(Qt::MatchContains);
        m_searchEdit->setCompleter(completer);
    }
    model->setStringList(words);
}

// Tries an exact key first, then a key that starts with the query, then one that contains it. With
// the keys "mara" and "tamar", the query "mar" goes to "mara" as a prefix, while "ama" finds only
// "tamar". Among several equal candidates the first in the index's order wins.
void RelationshipGraphPanel::focusSearchMatch()
{
    // The text has to be lowered the same way as the keys, or the exact lookup would miss names
    // with capitals.
    const QString query = m_searchEdit->text().trimmed().toLower();
    if (query.isEmpty())
        return;
    ensureSearchWords();
    ContentId match;
    const auto exact = m_searchIndex.find(query);
    if (exact != m_searchIndex.end()) {
        match = exact->second;
    } else {
        ContentId prefix;
        ContentId contains;
        // Both candidates are gathered in one pass, and each keeps its first hit. The loop runs to
        // the end because a prefix match may come after a match in the middle of a word.
        for (const auto &[key, id] : m_searchIndex) {
            if (prefix.isNull() && key.startsWith(query))
                prefix = id;
            if (contains.isNull() && key.contains(query))
                contains = id;
        }
        match = prefix.isNull() ? contains : prefix;
    }
    // Without a match the present focus stays as it is.
    if (!match.isNull())
        setFocusEntity(match, true);
}

// Fills two parallel lists: names[i] is the text shown for ids[i]. The callers turn the chosen
// text back into an id with indexOf, which returns the first hit, so two equal names would both
// lead to the first of their ids.
void RelationshipGraphPanel::entityChoices(QStringList &names, std::vector<ContentId> &ids) const
{
    names.clear();
    ids.clear();
    std::vector<std::pair<QString, ContentId>> entries;
    for (const auto &node : wholeGraph().nodes)
        entries.emplace_back(node.name.isEmpty() ? tr("(unnamed)") : node.name, node.id);
    // The stable sort keeps entities of the same name in the order of the graph's nodes.
    std::stable_sort(entries.begin(), entries.end(),
        [](const auto &a, const auto &b) { return QString::localeAwareCompare(a.first, b.first) < 0; });
    for (const auto &[name, id] : entries) {
        names << name;
        ids.push_back(id);
    }
    // The ids are already in place here, so the names must come back in the same number and order
    // for the two lists to keep matching.
    names = app::content::disambiguateNames(names);
}

void RelationshipGraphPanel::chooseFocus()
{
    if (!m_workspace)
        return;
    QStringList names;
    std::vector<ContentId> ids;
    entityChoices(names, ids);
    const auto at = std::find(ids.begin(), ids.end(), m_focus);
    // Item 0 stands for the whole graph, so the entity at ids[i] is item i + 1. A focus on ids[2]
    // preselects item 3; no focus, or one that is no longer in the graph, preselects item 0.
    const int current = m_focus.isNull() || at == ids.end() ? 0 : 1 + static_cast<int>(at - ids.begin());
    const QStringList items = QStringList { tr("(Whole graph — no focus)") } + names;
    bool ok = false;
    const QString chosen
        = QInputDialog::getItem(this, tr("Focus on Entity"), tr("Entity:"), items, current, false, &ok);
    if (!ok)
        return;
    // The shift by one is undone here: item 3 gives ids[2]. Item 0, and a text that is not found
    // (-1), give a null id, which clears the focus.
    const qsizetype index = items.indexOf(chosen);
    setFocusEntity(index < 1 ? ContentId() : ids[static_cast<std::size_t>(index - 1)], true);
}

void RelationshipGraphPanel::findPath()
{
    if (!m_workspace)
        return;
    QStringList names;
    std::vector<ContentId> ids;
    entityChoices(names, ids);
    // A path needs two ends, so with fewer than two entities no dialog opens.
    if (names.size() < 2)
        return;
    const auto at = std::find(ids.begin(), ids.end(), m_focus);
    // There is no extra first item in this list, so positions in names and ids are equal. The
    // focused entity is offered as the start, or the first entity if there is none.
    const int current = at == ids.end() ? 0 : static_cast<int>(at - ids.begin());
    bool ok = false;
    const QString from = QInputDialog::getItem(this, tr("Find Path"), tr("From:"), names, current, false, &ok);
    if (!ok)
        return;
    const QString to = QInputDialog::getItem(this, tr("Find Path"), tr("To:"), names, 0, false, &ok);
    if (!ok)
        return;
    const qsizetype fromIndex = names.indexOf(from);
    const qsizetype toIndex = names.indexOf(to);
    if (fromIndex < 0 || toIndex < 0)
        return;
    // The search runs over the whole graph, so the path may pass through entities that the picture
    // leaves out. raiseBoxes skips ids that have no box.
    const app::entity::RelationshipPath path = app::entity::findRelationshipPath(
        wholeGraph(), ids[static_cast<std::size_t>(fromIndex)], ids[static_cast<std::size_t>(toIndex)]);
    if (path.empty()) {
        QMessageBox::information(
            this, tr("Find Path"), tr("No chain of relationships connects those two entities."), QMessageBox::Ok);
        return;
    }
    // The focus has to be cleared first. That rebuilds the scene, and a highlight set before it
    // would be lost with the old boxes.
    setFocusEntity(ContentId(), true);
    highlightPath(path);
}

// Rebuilds the menu from the categories the whole graph uses now, with the check marks taken from
// m_hiddenCategories. A category that is hidden still gets its entry, since otherwise it could not
// be switched on again.
void RelationshipGraphPanel::populateCategoryMenu()
{
    QMenu *menu = m_categoriesButton->menu();
    // Clearing deletes the actions the menu owns, and their connections with them, so filling it
    // again does not connect anything twice.
    menu->clear();
    if (!m_workspace)
        return;
    // Keyed by id, so two categories of the same name stay separate entries. They are copied to a
    // vector below because the menu is ordered by name and not by id.
    std::map<CategoryId, QString> categories;
    bool uncategorised = false;
    for (const auto &node : wholeGraph().nodes) {
        if (node.categoryId.isNull())
            uncategorised = true;
        else
            categories.emplace(node.categoryId, node.categoryName);
    }
    std::vector<std::pair<CategoryId, QString>> sorted(categories.begin(), categories.end());
    std::stable_sort(sorted.begin(), sorted.end(),
        [](const auto &a, const auto &b) { return QString::localeAwareCompare(a.second, b.second) < 0; });
    connect(menu->addAction(tr("All")), &QAction::triggered, this, [this] {
        m_hiddenCategories.clear();
        rebuild();
    });
    // The lambda runs long after this function has returned, so it holds its own copy of the list.
    // Only categories found in the graph are hidden; "All" empties the whole set, including ids
    // the graph no longer uses.
    connect(menu->addAction(tr("None")), &QAction::triggered, this, [this, sorted, uncategorised] {
        for (const auto &[id, name] : sorted)
            m_hiddenCategories.insert(id);
        // The null id stands for nodes without a category, here and in the toggle for
        // "Uncategorized".
        if (uncategorised)
            m_hiddenCategories.insert(CategoryId());
        rebuild();
    });
    menu->addSeparator();
    const auto addToggle = [this, menu](const QString &text, CategoryId id) {
        QAction *action = menu->addAction(text);
        action->setCheckable(true);
        // The set lists what is hidden, so a check mark means the id is absent from it. The state
        // is set before the signal is connected; the other way round, filling the menu would
        // rebuild the graph once for each checked entry.
        action->setChecked(!m_hiddenCategories.contains(id));
        connect(action, &QAction::toggled, this, [this, id](bool shown) {
            if (shown)
                m_hiddenCategories.erase(id);
            else
                m_hiddenCategories.insert(id);
            rebuild();
        });
    };
    for (const auto &[id, name] : sorted)
        addToggle(name.isEmpty() ? tr("(unnamed category)") : name, id);
    if (uncategorised)
        addToggle(tr("Uncategorized"), CategoryId());
}

void RelationshipGraphPanel::populateTypeMenu()
{
    QMenu *menu = m_typesButton->menu();
    menu->clear();
    if (!m_workspace)
        return;
    const QStringList labels = linkLabels(wholeGraph());
    if (labels.isEmpty()) {
        // A disabled entry says why the menu has nothing to offer.
        menu->addAction(tr("(no relationship types)"))->setEnabled(false);
        return;
    }
    connect(menu->addAction(tr("All")), &QAction::triggered, this, [this] {
        m_hiddenTypes.clear();
        rebuild();
    });
    // Works like "None" for the categories, with the labels themselves as keys. Links without a
    // label are not in the list and are not touched.
    connect(menu->addAction(tr("None")), &QAction::triggered, this, [this, labels] {
        for (const QString &label : labels)
            m_hiddenTypes.insert(label);
        rebuild();
    });
    menu->addSeparator();
    for (const QString &label : labels) {
        QAction *action = menu->addAction(label);
        action->setCheckable(true);
        // As in the category menu, the check mark is set before connecting so that filling the
        // menu starts no rebuild.
        action->setChecked(!m_hiddenTypes.contains(label));
        connect(action, &QAction::toggled, this, [this, label](bool shown) {
            if (shown)
                m_hiddenTypes.remove(label);
            else
                m_hiddenTypes.insert(label);
            rebuild();
        });
    }
}

void RelationshipGraphPanel::showContextMenu(const QPoint &globalPos, const QPointF &scenePos)
{
    QMenu menu;
    ContentId node;
    // The id stays null when the click hit no box, and the commands that need an entity are then
    // left out of the menu.
    for (const auto &[id, box] : m_nodeItems) {
        if (box->sceneBoundingRect().contains(scenePos)) {
            node = id;
            break;
        }
    }
    if (!node.isNull()) {
        connect(
            menu.addAction(tr("Focus Here")), &QAction::triggered, this, [this, node] { setFocusEntity(node, true); });
        connect(menu.addAction(tr("Open in Inspector")), &QAction::triggered, this,
            [this, node] { Q_EMIT objectActivated(node); });
        // On another entity this only moves the focus there. On the focused one it raises the
        // depth by one, say from 2 to 3, up to the limit of the spin box; a depth of 0 is left
        // alone.
        connect(menu.addAction(tr("Expand Neighbours (+1 depth)")), &QAction::triggered, this, [this, node] {
            if (node != m_focus) {
                setFocusEntity(node, true);
                return;
            }
            if (m_depthSpin->value() != 0)
                m_depthSpin->setValue(m_depthSpin->value() + 1);
        });
        connect(menu.addAction(tr("Hide This Entity")), &QAction::triggered, this, [this, node] {
            m_hiddenEntities.insert(node);
            rebuild();
        });
        menu.addSeparator();
    }
    // Stands outside the block for a clicked box, so hidden entities can be brought back from an
    // empty spot too. All of them return at once.
    if (!m_hiddenEntities.empty()) {
        connect(menu.addAction(tr("Show Hidden Entities (%1)").arg(QString::number(m_hiddenEntities.size()))),
            &QAction::triggered, this, [this] {
                m_hiddenEntities.clear();
                rebuild();
            });
        menu.addSeparator();
    }
    QAction *hierarchical = menu.addAction(tr("Hierarchical Layout"));
    hierarchical->setCheckable(true);
    hierarchical->setChecked(m_layoutMode == 1);
    // The choice goes through the combo box instead of m_layoutMode, so the toolbar and this menu
    // cannot show different layouts. The item is looked up by its data, 1 or 0, not by its
    // position.
    connect(hierarchical, &QAction::toggled, this,
        [this](bool on) { m_layoutCombo->setCurrentIndex(m_layoutCombo->findData(on ? 1 : 0, Qt::UserRole)); });
    connect(menu.addAction(tr("Reset Layout")), &QAction::triggered, this, &RelationshipGraphPanel::rebuild);
    connect(menu.addAction(tr("Fit in View")), &QAction::triggered, this, &RelationshipGraphPanel::fitToView);
    const QStringList labels = m_workspace ? linkLabels(wholeGraph()) : QStringList();
    if (!labels.isEmpty()) {
        // These toggles change the same set as the type menu of the toolbar, which reads it afresh
        // when it is next filled.
        QMenu *types = menu.addMenu(tr("Relationship Types"));
        for (const QString &label : labels) {
            QAction *action = types->addAction(label);
            action->setCheckable(true);
            action->setChecked(!m_hiddenTypes.contains(label));
            connect(action, &QAction::toggled, this, [this, label](bool shown) {
                if (shown)
                    m_hiddenTypes.remove(label);
                else
                    m_hiddenTypes.insert(label);
                rebuild();
            });
        }
        QAction *unconnected = menu.addAction(tr("Hide Unconnected Entities"));
        unconnected->setCheckable(true);
        unconnected->setChecked(m_hideUnconnected);
        connect(unconnected, &QAction::toggled, this, &RelationshipGraphPanel::setHideUnconnected);
    }
    QAction *save = menu.addAction(tr("Save Image…"));
    // The same condition as the guard in saveImage: without boxes there is no picture to save.
    save->setEnabled(!m_nodeItems.empty());
    connect(save, &QAction::triggered, this, &RelationshipGraphPanel::saveImage);
    // Blocks until the menu closes. The menu is a local object, so its actions and their lambdas
    // end with this function.
    menu.exec(globalPos);
}

void RelationshipGraphPanel::updateDetails()
{
    std::vector<ContentId> selected;
    for (const auto &[id, box] : m_nodeItems) {
        if (box->isSelected())
            selected.push_back(id);
    }
    // The pane describes a single entity, so it is hidden for no selection, for several boxes, and
    // without a workspace.
    if (m_nodeItems.empty() || selected.size() != 1 || !m_workspace) {
        m_details->hide();
        return;
    }
    const ContentId id = selected.front();
    QString html = app::document::entityCardHtml(
        m_workspace->project(), m_workspace->libraries(), id, m_workspace->folderPath());
    // Read once for both the names and the links. Since it is the whole graph, the pane also lists
    // relationships to entities that the filters keep out of the picture.
    const RelationshipGraph whole = wholeGraph();
    std::map<ContentId, QString> names;
    for (const auto &node : whole.nodes)
        names[node.id] = node.name.isEmpty() ? tr("(unnamed)") : node.name;
    const auto nameOf = [&names, this](ContentId other) {
        const auto found = names.find(other);
        return found == names.end() ? tr("(unknown)") : found->second;
    };
    QString rows;
    for (const auto &edge : whole.edges) {
        // Labels and names are the user's own text and must be escaped, or a "<" in them would be
        // read as markup.
        const QString text = edge.label.isEmpty() ? tr("linked") : edge.label.toHtmlEscaped();
        // A link from the entity to itself satisfies both tests; the else lists it once, as
        // outgoing.
        if (edge.from == id) {
            // The three values are put in by one call of arg, so a label that happens to contain
            // "%2" is not replaced in turn. The focus: address is what openLink takes apart.
            rows += tr("<div>→ %1: <a href=\"focus:%2\">%3</a></div>")
                        .arg(text, edge.to.toString(), nameOf(edge.to).toHtmlEscaped());
        } else if (edge.to == id) {
            rows += tr("<div>← %1: <a href=\"focus:%2\">%3</a></div>")
                        .arg(text, edge.from.toString(), nameOf(edge.from).toHtmlEscaped());
        }
    }
    html += QStringLiteral("<hr/><b>%1</b>").arg(tr("Relationships"));
    html += rows.isEmpty() ? QStringLiteral("<div><i>%1</i></div>").arg(tr("None")) : rows;
    html += QStringLiteral("<hr/><div><a href=\"open:%1\">%2</a></div>").arg(id.toString(), tr("Open in Inspector"));
    m_details->setHtml(html);
    m_details->show();
}

void RelationshipGraphPanel::openLink(const QUrl &url)
{
    // In an address such as "focus:abc" the scheme is "focus" and the path "abc". A path that
    // gives no valid id is ignored, and so is a scheme other than the two below.
    const ContentId id = ContentId::fromString(url.path());
    if (id.isNull())
        return;
    if (url.scheme() == QStringLiteral("focus"))
        setFocusEntity(id, true);
    else if (url.scheme() == QStringLiteral("open"))
        Q_EMIT objectActivated(id);
}

void RelationshipGraphPanel::saveImage()
{
    if (m_nodeItems.empty())
        return;
    const QString chosen
        = QFileDialog::getSaveFileName(this, tr("Save Graph Image"), QString(), tr("PNG Image (*.png)"));
    if (chosen.isEmpty())
        return;
    // The image covers all items with a margin of 20 units and has one pixel for each scene unit,
    // whatever the zoom of the view. Items that span 960 by 560 give an image of 1000 by 600.
    const QRectF source = m_scene->itemsBoundingRect().adjusted(-20, -20, 20, 20);
    QImage image(source.size().toSize(), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it has to be filled before anything is drawn.
    image.fill(palette().color(QPalette::Base));
    {
        // The block ends the painter before the image is passed to the writer.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        m_scene->render(&painter, QRectF(image.rect()), source, Qt::KeepAspectRatio);
    }
    // The writer asked for a file: a picture that did not reach the disk is
    // said so, never left looking saved.
    const QString path = QFileInfo(chosen).absoluteFilePath();
    // The file name decides the format: "map.PNG" gives "png", and a name without a suffix is
    // written as PNG under that same name. A format Qt cannot write fails in the writer below and
    // is reported.
    QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    if (format.isEmpty())
        format = QByteArrayLiteral("png");
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
    // leaves an older picture at this path as it was.
    QSaveFile file(path);
    QString failure;
    if (!file.open(QIODevice::WriteOnly)) {
        failure = file.errorString();
    } else {
        QImageWriter writer(&file, format);
        // The steps stop at the first failure, and its message is the one shown. The commit comes
        // last because it is what puts the file in its place.
        if (!writer.write(image))
            failure = writer.errorString();
        else if (!file.flush())
            failure = file.errorString();
        else if (!file.commit())
            failure = file.errorString();
    }
    if (!failure.isEmpty()) {
        file.cancelWriting();
        QMessageBox::warning(this, tr("Save Graph Image"), tr("The image could not be saved: %1").arg(failure));
    }
}

} // namespace iw::desktop::codex
