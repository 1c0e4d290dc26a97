/*
 * Keeps the embedding vectors of codex entities in m_worldIndex and serves three lookups from
 * them: a question to the AI, a search by free text and a search by an entity's own vector.
 * Building and query embedding follow one path: beginAiRun opens a run, runOnWorker makes the
 * request from captured copies, and the result handler goes on only if endAiRun accepts the run. A
 * lookup that finds its vectors missing offers to build them and then ends; it is not resumed when
 * the build finishes, so the user has to start it again.
 */
#include "desktop/shell/mainwindow.h"

#include "app/ai/embeddings.h"
#include "app/ai/worldindex.h"
#include "app/ai/worldquestions.h"
#include "app/workspace/workspace.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "desktop/shell/mainwindow_aitask.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <stop_token>

// Build World Index, Ask Your World, Semantic Search and Find Similar
// Entities: codex entities embedded on a worker, searched on the GUI thread.
namespace iw::desktop::shell {

using core::foundation::ContentId;

// True only when both the endpoint and the model are set. Opening AI Settings still gives false,
// because the settings are not read again afterwards; the caller stops and the command has to be
// chosen once more.
bool MainWindow::embeddingsConfiguredOrAsk(const app::ai::AiSettings &settings)
{
    if (!settings.embeddingsEndpoint.isEmpty() && !settings.embeddingsModel.isEmpty())
        return true;
    if (QMessageBox::question(this, tr("Embeddings Not Configured"),
            tr("No embeddings endpoint is configured. Open AI Settings now?"), QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes) {
        showAiSettings();
    }
    return false;
}

// Returns once the worker is started, or earlier when there is nothing to send, so a caller cannot
// search the new vectors straight after this call.
void MainWindow::buildWorldIndex()
{
    const app::ai::AiSettings settings = currentAiSettings();
    if (!embeddingsConfiguredOrAsk(settings))
        return;
    // Vectors of another model do not compare with the new ones.
    const QString model = settings.embeddingsEndpoint + QLatin1Char('\n') + settings.embeddingsModel;
    // The key joins endpoint and model, so the same model name at another endpoint also empties
    // the index. This has to come before the stale sources are collected, or entities with old
    // vectors would be left out of the build.
    if (model != m_worldIndexModel) {
        m_worldIndex.clear();
        m_worldIndexModel = model;
    }
    // Only entities whose text has no vector yet are sent: a build that
    // failed or was cancelled goes on where it stopped.
    const std::vector<app::ai::WorldIndexSource> sources
        = app::ai::staleWorldIndexSources(m_worldIndex, m_workspace->project());
    if (sources.empty()) {
        if (m_worldIndex.size() == 0) {
            QMessageBox::information(
                this, tr("Build World Index"), tr("There are no codex entities to index yet."), QMessageBox::Ok);
        } else {
            statusBar()->showMessage(
                tr("The world index is up to date: %n codex entity(s) indexed.", nullptr, int(m_worldIndex.size())),
                5000);
        }
        return;
    }
    const QString building = tr("Building world index…");
    const std::shared_ptr<AiRun> run = beginAiRun(building);
    // The worker looks at the stop between requests and gives up the one
    // that is out; Cancel files nothing, so the index stays as it was.
    auto stop = std::make_shared<std::stop_source>();
    run->onCancel = [stop] { stop->request_stop(); };
    // The callback holds the run by shared_ptr, so its address cannot be reused while a report is
    // pending and the search in m_aiRuns cannot match a later run.
    const app::ai::WorldIndexProgress progress = frame::postedTo<std::size_t, std::size_t>(
        this, [this, run, building](std::size_t done, std::size_t total) {
            // A report that arrives after the run ended says nothing new.
            if (std::find(m_aiRuns.begin(), m_aiRuns.end(), run) == m_aiRuns.end())
                return;
            statusBar()->showMessage(
                tr("%1 %2 of %3 codex entities embedded.").arg(building, QString::number(done), QString::number(total)),
                0);
        });
    // The worker's lambda works on its own copies of settings and sources and touches neither
    // m_worldIndex nor the project; both are used again only in the result handler.
    runOnWorker<app::ai::WorldIndexUpdate>(
        this,
        [settings, sources, stop, progress] {
            return app::ai::embedWorldIndexSources(settings, sources, stop->get_token(), {}, progress);
        },
        [this, run, total = sources.size()](const app::ai::WorldIndexUpdate &update) {
            if (!endAiRun(run))
                return;
            // Checked before update.ok, so the usage a failed build reports is counted too.
            checkTokenBudget(update.usage);
            const std::size_t embedded = update.entries.size();
            // Each vector is filed with the digest of its text, so what a
            // failed build filed is right as far as it goes, and the next
            // build sends only the rest.
            app::ai::applyWorldIndexUpdate(m_worldIndex, update);
            // With 40 stale entities and a failure after 25, the 25 are already filed, the warning
            // says 25 of 40, and the next build sends the other 15 if no text has changed.
            if (!update.ok) {
                QMessageBox::warning(this, tr("World Index"),
                    tr("%1\n\n%2 of %3 codex entities were embedded; the world index is not complete. Build it "
                       "again to embed the rest.")
                        .arg(update.error, QString::number(embedded), QString::number(total)),
                    QMessageBox::Ok);
                return;
            }
            statusBar()->showMessage(
                tr("Indexed %n codex entity(s) for semantic search.", nullptr, int(m_worldIndex.size())), 5000);
        });
}

// Embeds one text and passes its vector to `found`. That call comes after this function has
// returned, so `found` must own what it captures. It is not called when the run was ended, the
// request failed or no vector came back.
void MainWindow::embedQuery(const QString &title, const QString &text, const QString &noVector,
    std::function<void(const std::vector<float> &)> found)
{
    const app::ai::AiSettings settings = currentAiSettings();
    const std::shared_ptr<AiRun> run = beginAiRun(tr("Searching your world…"));
    runOnWorker<app::ai::AiEmbeddingResponse>(
        this, [settings, text] { return app::ai::requestEmbeddings(settings, { text }); },
        [this, run, title, noVector, found](const app::ai::AiEmbeddingResponse &response) {
            if (!endAiRun(run))
                return;
            checkTokenBudget(response.usage);
            if (!response.ok) {
                QMessageBox::warning(this, title, response.error, QMessageBox::Ok);
                return;
            }
            // A response can be ok and still hold no vector, and front() on an empty vector is
            // undefined.
            if (response.vectors.empty()) {
                QMessageBox::warning(this, title, noVector, QMessageBox::Ok);
                return;
            }
            found(response.vectors.front());
        });
}

// Checks the settings and the index before asking for text, so nobody types a query that cannot
// run. Blank input counts as cancelled; other input is returned untrimmed.
std::optional<QString> MainWindow::askWorldIndexQuery(const QString &title, const QString &label)
{
    if (!embeddingsConfiguredOrAsk(currentAiSettings()))
        return std::nullopt;
    if (m_worldIndex.size() == 0) {
        if (QMessageBox::question(this, title,
                tr("The world index is empty. Build it now (embeds your codex entities)?"),
                QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes) {
            buildWorldIndex();
        }
        return std::nullopt;
    }
    bool ok = false;
    const QString text = QInputDialog::getText(this, title, label, QLineEdit::Normal, QString(), &ok);
    if (!ok || text.trimmed().isEmpty())
        return std::nullopt;
    return text;
}

void MainWindow::askYourWorld()
{
    const std::optional<QString> asked
        = askWorldIndexQuery(tr("Ask Your World"), tr("Ask a question about your world:"));
    if (!asked)
        return;
    const QString question = *asked;
    // Two requests in a row: the first embeds the question, the second sends it to the AI with
    // facts drawn from the hits of a search for 8. The project is read when the vector arrives,
    // not when the question was typed.
    embedQuery(tr("Ask Your World"), question, tr("No embedding was returned for the question."),
        [this, question](const std::vector<float> &vector) {
            const QString facts = app::ai::worldFactsText(m_workspace->project(), m_worldIndex.search(vector, 8));
            runAiRequest(
                tr("Answering"), app::ai::buildWorldQuestionRequest(question, facts),
                [this](const QString &answer) { showAiResult(tr("Ask Your World"), answer); }, false);
        });
}

void MainWindow::semanticSearch()
{
    const std::optional<QString> asked
        = askWorldIndexQuery(tr("Semantic Search"), tr("Find codex entities by meaning or mood:"));
    if (!asked)
        return;
    const QString query = *asked;
    embedQuery(tr("Semantic Search"), query, tr("No embedding was returned for the query."),
        [this, query](const std::vector<float> &vector) {
            const std::vector<app::ai::SemanticHit> hits = m_worldIndex.search(vector, 12);
            if (hits.empty()) {
                QMessageBox::information(
                    this, tr("Semantic Search"), tr("No entities matched “%1”.").arg(query), QMessageBox::Ok);
                return;
            }
            showSimilarEntities(tr("Semantic Search"), tr("Entities matching “%1”:").arg(query), hits);
        });
}

// Needs no embedding request of its own, since the entity's stored vector is the query; hence the
// check that the index contains it.
void MainWindow::findSimilarEntities()
{
    const auto *entity = m_workspace->project().objectAs<core::entity::Entity>(m_currentEntity);
    if (!entity) {
        QMessageBox::information(
            this, tr("Find Similar Entities"), tr("Select a codex entity first."), QMessageBox::Ok);
        return;
    }
    const QUuid id = m_currentEntity.uuid();
    if (!m_worldIndex.contains(id)) {
        if (QMessageBox::question(this, tr("Find Similar Entities"),
                tr("The world index does not yet cover this entity. Build it now (embeds your codex entities)?"),
                QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes) {
            buildWorldIndex();
        }
        return;
    }
    // Asks for 11 to show 10, because the entity itself is normally among its own best hits and is
    // removed by id. If entities with equal vectors push it out of the 11, nothing is removed and
    // the resize cuts the list to 10. With 4 entities indexed, 3 remain.
    std::vector<app::ai::SemanticHit> hits = m_worldIndex.search(m_worldIndex.vectorOf(id), 11);
    hits.erase(
        std::remove_if(hits.begin(), hits.end(), [&id](const app::ai::SemanticHit &hit) { return hit.id == id; }),
        hits.end());
    if (hits.size() > 10)
        hits.resize(10);
    if (hits.empty()) {
        QMessageBox::information(
            this, tr("Find Similar Entities"), tr("No semantically similar entities were found."), QMessageBox::Ok);
        return;
    }
    showSimilarEntities(tr("Similar Entities"), tr("Entities most similar to “%1”:").arg(entity->name()), hits);
}

void MainWindow::showSimilarEntities(
    const QString &title, const QString &header, const std::vector<app::ai::SemanticHit> &hits)
{
    QDialog dialog(this);
    dialog.setWindowTitle(title);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(header, &dialog));
    auto *list = new QListWidget(&dialog);
    list->setAccessibleName(title);
    for (const app::ai::SemanticHit &hit : hits) {
        // The index can still hold an entity that the project no longer has; such a hit is left
        // out of the list.
        const auto *entity = m_workspace->project().objectAs<core::entity::Entity>(ContentId(hit.id));
        if (!entity)
            continue;
        // A score of 0.874 is shown as 87%.
        const long percent = std::lround(double(hit.score) * 100.0);
        auto *item = new QListWidgetItem(tr("%1  (%2% match)").arg(entity->name(), QString::number(percent)), list);
        item->setData(Qt::UserRole, hit.id.toString(QUuid::WithoutBraces));
    }
    layout->addWidget(list);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Capturing the local dialog by reference works because exec() blocks until it closes, and the
    // connection ends with the dialog. The item carries the id as text, so the entity is looked up
    // only on activation.
    connect(list, &QListWidget::itemActivated, &dialog, [this, &dialog](QListWidgetItem *item) {
        navigateToObject(ContentId(QUuid(item->data(Qt::UserRole).toString())));
        dialog.accept();
    });
    dialog.exec();
}

} // namespace iw::desktop::shell
