// The media gallery on a project of 2,000 pictures: the longest time the GUI
// thread goes without turning its event loop while the grid is built and its
// thumbnails are made, against the same grid whose pictures are decoded on
// the GUI thread as the grid is built (the way a gallery without workers
// does it), on the same files. A warm rebuild (one keystroke in the search
// field) is measured too. The window must never stall more than 50 ms.

#include "app/workspace/workspace.h"
#include "core/media/media.h"
#include "core/project/project.h"
#include "desktop/media/mediagallerypanel.h"
#include "desktop/media/thumbnailloader.h"
#include "desktopbench.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QStyle>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using iw::core::media::Media;
using iw::core::media::MediaKind;

constexpr int kPictures = 2'000;

struct Library
{
    QTemporaryDir folder;
    std::unique_ptr<iw::app::workspace::Workspace> workspace;
    QStringList paths;
};

// 2,000 JPEG pictures of 640 × 480 with a few shapes each, made once.
Library &library()
{
    static Library *const built = [] {
        auto *made = new Library;
        QDir(made->folder.path()).mkpath(QStringLiteral("assets"));
        made->workspace = std::make_unique<iw::app::workspace::Workspace>(nullptr, made->folder.path());
        for (int n = 0; n < kPictures; ++n) {
            QImage image(640, 480, QImage::Format_RGB32);
            image.fill(QColor::fromHsv((n * 37) % 360, 120, 200));
            QPainter painter(&image);
            painter.setBrush(QColor::fromHsv((n * 53) % 360, 200, 120));
            painter.drawEllipse(QPoint(320, 240), 100 + n % 100, 80 + n % 60);
            painter.end();
            const QString relative = QStringLiteral("assets/picture-%1.jpg").arg(n);
            const QString path = QDir(made->folder.path()).filePath(relative);
            image.save(path, "JPG", 85);
            made->paths.append(path);
            auto media = std::make_unique<Media>(
                iw::core::foundation::ContentId::create(), MediaKind::image, QStringLiteral("Picture %1").arg(n));
            media->setAssetPath(relative);
            made->workspace->project().addObject(std::move(media));
        }
        return made;
    }();
    return *built;
}

// Measures the longest gap between turns of the event loop while `work` is
// started and until `done` says it has ended. The gap includes the time the
// starting call itself holds the thread.
double longestStallMs(const std::function<void()> &work, const std::function<bool()> &done)
{
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    clock.start();
    ticker.start();
    QTimer::singleShot(0, [&] {
        const qint64 before = clock.nsecsElapsed();
        work();
        longest = std::max(longest, clock.nsecsElapsed() - before);
    });
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done())
            loop.quit();
    });
    poll.start();
    loop.exec();
    return static_cast<double>(longest) / 1e6;
}

void BM_GalleryWorkerThumbnails(benchmark::State &state)
{
    Library &pictures = library();
    double worst = 0;
    for (auto _ : state) {
        iw::desktop::media::MediaGalleryPanel panel; // a fresh, empty thumbnail cache
        panel.resize(900, 600);
        panel.show();
        bool started = false;
        worst = std::max(worst,
            longestStallMs(
                [&] {
                    panel.setWorkspace(pictures.workspace.get());
                    started = true;
                },
                [&] { return started && !panel.hasPendingThumbnails(); }));
    }
    state.counters["longest_stall_ms"] = worst;
}
BENCHMARK(BM_GalleryWorkerThumbnails)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_GalleryWarmKeystroke(benchmark::State &state)
{
    Library &pictures = library();
    iw::desktop::media::MediaGalleryPanel panel;
    panel.resize(900, 600);
    panel.show();
    panel.setWorkspace(pictures.workspace.get());
    QEventLoop wait;
    while (panel.hasPendingThumbnails())
        wait.processEvents(QEventLoop::AllEvents, 10);
    double worst = 0;
    int keystroke = 0;
    for (auto _ : state) {
        const QString text = (keystroke++ % 2) ? QString() : QStringLiteral("Picture");
        worst = std::max(worst,
            longestStallMs([&] { panel.searchEdit()->setText(text); }, [&] { return !panel.hasPendingThumbnails(); }));
    }
    state.counters["longest_stall_ms"] = worst;
}
BENCHMARK(BM_GalleryWarmKeystroke)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The peer: the same grid, each picture decoded whole on the GUI thread as
// its item is made.
void BM_GalleryGuiThreadDecode(benchmark::State &state)
{
    Library &pictures = library();
    double worst = 0;
    for (auto _ : state) {
        QListWidget list;
        list.setViewMode(QListView::IconMode);
        list.setIconSize(QSize(96, 96));
        list.resize(900, 600);
        list.show();
        bool finished = false;
        worst = std::max(worst,
            longestStallMs(
                [&] {
                    for (const QString &path : std::as_const(pictures.paths)) {
                        auto *item = new QListWidgetItem(QFileInfo(path).completeBaseName());
                        const QPixmap picture(path);
                        item->setIcon(
                            picture.isNull() ? list.style()->standardIcon(QStyle::SP_FileIcon) : QIcon(picture));
                        list.addItem(item);
                    }
                    finished = true;
                },
                [&] { return finished; }));
    }
    state.counters["longest_stall_ms"] = worst;
}
BENCHMARK(BM_GalleryGuiThreadDecode)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return iw::bench::runDesktopBenchmarks(argc, argv);
}
