/*
 * Keeps embedding vectors of codex entities in m_index and answers questions and searches from
 * them. build() fills the index through a worker; askYourWorld() and semanticSearch() get a text
 * from askQuery(), have embedQuery() turn it into a vector and search the index when that vector
 * arrives. findSimilar() starts from a vector already in the index and so sends no request.
 * Workers get copies of the settings and texts, while the index and the project are touched only
 * before the worker starts or in its result callback. A result callback first ends its run and
 * drops the result if end() refuses it.
 */
#include "desktop/ai/worldindexcommands.h"

#include "app/ai/embeddings.h"
#include "app/ai/worldindex.h"
#include "app/ai/worldquestions.h"
#include "app/workspace/workspace.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "desktop/ai/airequestrunner.h"
#include "desktop/frame/navigationservice.h"
#include "desktop/frame/windowmodule.h"
#include "desktop/frame/workercallbacks.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <stop_token>

namespace iw::desktop::ai {

using core::foundation::ContentId;

WorldIndexCommands::WorldIndexCommands(frame::ModuleContext &context, AiRequestRunner &runner)
    : m_context(context), m_runner(runner)
{ }

void WorldIndexCommands::build()
{
    const app::ai::AiSettings settings = m_runner.settings();
    if (!m_runner.embeddingsConfiguredOrAsk(settings))
        return;
    // Vectors of another model do not compare with the new ones.
    const QString model = settings.embeddingsEndpoint + QLatin1Char('\n') + settings.embeddingsModel;
    // A change of either the endpoint or the model empties the index here, before a request goes
    // out, so the sources below are worked out against an empty index. A build cancelled after
    // such a change leaves the index empty.
    if (model != m_model) {
        m_index.clear();
        m_model = model;
    }
    // Only entities whose text has no vector yet are sent: a build that
    // failed or was cancelled goes on where it stopped.
    const std::vector<app::ai::WorldIndexSource> sources
        = app::ai::staleWorldIndexSources(m_index, m_context.workspace()->project());
    // Nothing to send has two causes: an index still empty means there are no entities to embed, a
    // filled one means it is up to date.
    if (sources.empty()) {
        if (m_index.size() == 0) {
            QMessageBox::information(m_runner.dialogParent(), tr("Build World Index"),
                tr("There are no codex entities to index yet."), QMessageBox::Ok);
        } else {
            m_context.showStatus(
                tr("The world index is up to date: %n codex entity(s) indexed.", nullptr, int(m_index.size())), 5000);
        }
        return;
    }
    const QString building = tr("Building world index…");
    const std::shared_ptr<AiRun> run = m_runner.begin(building);
    // The worker looks at the stop between requests and gives up the one
    // that is out; Cancel files nothing, so the index stays as it was.
    auto stop = std::make_shared<std::stop_source>();
    // The stop source is shared because the cancel handler and the worker both hold it, and either
    // may outlive this call.
    run->onCancel = [stop] { stop->request_stop(); };
    const app::ai::WorldIndexProgress progress = frame::postedTo<std::size_t, std::size_t>(
        m_runner.receiver(), [this, run, building](std::size_t done, std::size_t total) {
            // A report that arrives after the run ended says nothing new.
            if (!m_runner.isRunning(run))
                return;
            // The 0 in place of a time keeps the progress text up until another status message
            // replaces it.
            m_context.showStatus(
                tr("%1 %2 of %3 codex entities embedded.").arg(building, QString::number(done), QString::number(total)),
                0);
        });
    runOnWorker<app::ai::WorldIndexUpdate>(
        m_runner.receiver(),
        [settings, sources, stop, progress] {
            // Runs on the worker with its own copies of the settings and sources, so edits made in
            // the project meanwhile do not reach it.
            return app::ai::embedWorldIndexSources(settings, sources, stop->get_token(), {}, progress);
        },
        [this, run, total = sources.size()](const app::ai::WorldIndexUpdate &update) {
            // A result that comes after the run was given up is dropped here, before tokens are
            // counted or vectors filed.
            if (!m_runner.end(run))
                return;
            m_runner.countTokens(update.usage);
            const std::size_t embedded = update.entries.size();
            // Each vector is filed with the digest of its text, so what a
            // failed build filed is right as far as it goes, and the next
            // build sends only the rest.
            app::ai::applyWorldIndexUpdate(m_index, update);
            // Reached with the partial result already filed. With 25 of 40 entities embedded, the
            // message says 25 of 40, and the next build sends the other 15 if no text has changed.
            if (!update.ok) {
                QMessageBox::warning(m_runner.dialogParent(), tr("World Index"),
                    tr("%1\n\n%2 of %3 codex entities were embedded; the world index is not complete. Build it "
                       "again to embed the rest.")
                        .arg(update.error, QString::number(embedded), QString::number(total)),
                    QMessageBox::Ok);
                return;
            }
            // Counts the whole index, not just this build: 30 vectors from before and 5 new ones
            // give 35.
            m_context.showStatus(
                tr("Indexed %n codex entity(s) for semantic search.", nullptr, int(m_index.size())), 5000);
        });
}

// Returns at once; `found` is called later from the result callback, and only for an accepted run
// that brought at least one vector. Whatever it captures must still be valid then, which is why
// the callers capture their text by value.
void WorldIndexCommands::embedQuery(const QString &title, const QString &text, const QString &noVector,
    std::function<void(const std::vector<float> &)> found)
{
    const app::ai::AiSettings settings = m_runner.settings();
    const std::shared_ptr<AiRun> run = m_runner.begin(tr("Searching your world…"));
    runOnWorker<app::ai::AiEmbeddingResponse>(
        m_runner.receiver(), [settings, text] { return app::ai::requestEmbeddings(settings, { text }); },
        [this, run, title, noVector, found](const app::ai::AiEmbeddingResponse &response) {
            if (!m_runner.end(run))
                return;
            m_runner.countTokens(response.usage);
            // Tokens are counted above this check, so a failed request still adds the usage it
            // reported.
            if (!response.ok) {
                QMessageBox::warning(m_runner.dialogParent(), title, response.error, QMessageBox::Ok);
                return;
            }
            if (response.vectors.empty()) {
                QMessageBox::warning(m_runner.dialogParent(), title, noVector, QMessageBox::Ok);
                return;
            }
            // One text was sent, so the first vector is the one that belongs to it.
            found(response.vectors.front());
        });
}

// Checks the settings first, then the index, and asks for the text last, so the writer does not
// type a query that could not be searched.
std::optional<QString> WorldIndexCommands::askQuery(const QString &title, const QString &label)
{
    if (!m_runner.embeddingsConfiguredOrAsk(m_runner.settings()))
        return std::nullopt;
    if (m_index.size() == 0) {
        if (QMessageBox::question(m_runner.dialogParent(), title,
                tr("The world index is empty. Build it now (embeds your codex entities)?"),
                QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes) {
            // This only starts the build, and the index is still empty when it returns. The query
            // is therefore given up, and the writer calls the command again once the build is
            // done.
            build();
        }
        return std::nullopt;
    }
    bool ok = false;
    const QString text
        = QInputDialog::getText(m_runner.dialogParent(), title, label, QLineEdit::Normal, QString(), &ok);
    // Blank input counts as none, but a text that passes is returned untrimmed.
    if (!ok || text.trimmed().isEmpty())
        return std::nullopt;
    return text;
}

// Takes two requests in turn: one embeds the question, the next sends it to the model with facts
// about the entities closest to it.
void WorldIndexCommands::askYourWorld()
{
    const std::optional<QString> asked = askQuery(tr("Ask Your World"), tr("Ask a question about your world:"));
    if (!asked)
        return;
    const QString question = *asked;
    embedQuery(tr("Ask Your World"), question, tr("No embedding was returned for the question."),
        [this, question](const std::vector<float> &vector) {
            // The search and the facts are worked out when the vector arrives, so they use the
            // index and the project as they are then. At most 8 entities go into the request.
            const QString facts = app::ai::worldFactsText(m_context.workspace()->project(), m_index.search(vector, 8));
            m_runner.run(
                tr("Answering"), app::ai::buildWorldQuestionRequest(question, facts),
                [this](const QString &answer) { m_runner.showResult(tr("Ask Your World"), answer); }, false);
        });
}

void WorldIndexCommands::semanticSearch()
{
    const std::optional<QString> asked = askQuery(tr("Semantic Search"), tr("Find codex entities by meaning or mood:"));
    if (!asked)
        return;
    const QString query = *asked;
    embedQuery(tr("Semantic Search"), query, tr("No embedding was returned for the query."),
        [this, query](const std::vector<float> &vector) {
            // At most 12 hits are listed; no hits at all gives a message instead of an empty
            // dialog.
            const std::vector<app::ai::SemanticHit> hits = m_index.search(vector, 12);
            if (hits.empty()) {
                QMessageBox::information(m_runner.dialogParent(), tr("Semantic Search"),
                    tr("No entities matched “%1”.").arg(query), QMessageBox::Ok);
                return;
            }
            showSimilarEntities(tr("Semantic Search"), tr("Entities matching “%1”:").arg(query), hits);
        });
}

void WorldIndexCommands::findSimilar()
{
    const ContentId current = m_context.navigation().codexEntity();
    const auto *entity = m_context.workspace()->project().objectAs<core::entity::Entity>(current);
    // Covers both no selection and a selected object that is not an entity.
    if (!entity) {
        QMessageBox::information(
            m_runner.dialogParent(), tr("Find Similar Entities"), tr("Select a codex entity first."), QMessageBox::Ok);
        return;
    }
    const QUuid id = current.uuid();
    // vectorOf() below needs the entity to be in the index. As in askQuery(), an accepted build
    // only starts here, and the command has to be called again afterwards.
    if (!m_index.contains(id)) {
        if (QMessageBox::question(m_runner.dialogParent(), tr("Find Similar Entities"),
                tr("The world index does not yet cover this entity. Build it now (embeds your codex entities)?"),
                QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes) {
            build();
        }
        return;
    }
    // Asks for one more than the 10 to be shown, because the entity is itself in the index and
    // matches its own vector. Removing it from 11 hits leaves 10.
    std::vector<app::ai::SemanticHit> hits = m_index.search(m_index.vectorOf(id), 11);
    hits.erase(
        std::remove_if(hits.begin(), hits.end(), [&id](const app::ai::SemanticHit &hit) { return hit.id == id; }),
        hits.end());
    // Matters when the entity was not among the 11 hits: nothing was removed then, and the last
    // one is cut.
    if (hits.size() > 10)
        hits.resize(10);
    if (hits.empty()) {
        QMessageBox::information(m_runner.dialogParent(), tr("Find Similar Entities"),
            tr("No semantically similar entities were found."), QMessageBox::Ok);
        return;
    }
    showSimilarEntities(tr("Similar Entities"), tr("Entities most similar to “%1”:").arg(entity->name()), hits);
}

// Modal: returns when the dialog is closed or an entry is activated.
void WorldIndexCommands::showSimilarEntities(
    const QString &title, const QString &header, const std::vector<app::ai::SemanticHit> &hits)
{
    QDialog dialog(m_runner.dialogParent());
    dialog.setWindowTitle(title);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(header, &dialog));
    auto *list = new QListWidget(&dialog);
    list->setAccessibleName(title);
    for (const app::ai::SemanticHit &hit : hits) {
        // The index holds only ids, so the name is looked up in the project now; a hit that no
        // longer leads to an entity gets no row.
        const auto *entity = m_context.workspace()->project().objectAs<core::entity::Entity>(ContentId(hit.id));
        if (!entity)
            continue;
        // Rounded to a whole percent: a score of 0.876 becomes 87.6 and is shown as 88.
        const long percent = std::lround(double(hit.score) * 100.0);
        auto *item = new QListWidgetItem(tr("%1  (%2% match)").arg(entity->name(), QString::number(percent)), list);
        // The id travels with the row as text, so activating a row does not depend on its position
        // among the hits, which differs once a hit was skipped.
        item->setData(Qt::UserRole, hit.id.toString(QUuid::WithoutBraces));
    }
    layout->addWidget(list);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    layout->addWidget(buttons);
    // A Close button has the reject role, so it arrives as rejected.
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemActivated, &dialog, [this, &dialog](QListWidgetItem *item) {
        m_context.navigation().showObject(ContentId(QUuid(item->data(Qt::UserRole).toString())));
        dialog.accept();
    });
    dialog.exec();
}

} // namespace iw::desktop::ai
