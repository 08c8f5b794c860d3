/*
 * Runs `work` on a std::thread while a local QEventLoop keeps the GUI thread processing events,
 * and a timer checks the shared `done` flag every 20 ms to quit that loop. The dialog's 0..0 range
 * shows a busy indicator, and it appears only if the work lasts past 300 ms. "Annuler" just sets
 * `cancelled`. The thread is joined only after the loop ends, so the function returns once `work`
 * has finished.
 */
#include "worker_progress.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

#include <thread>

namespace vsq::app {

void runWithProgress(QWidget* parent, const QString& label, std::atomic<bool>& cancelled,
                     const std::function<void()>& work, QProgressDialog** dialog)
{
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        done = true;
    });
    auto* progress = new QProgressDialog(label, QStringLiteral("Annuler"), 0, 0, parent);
    progress->setWindowModality(Qt::WindowModal);
    progress->setMinimumDuration(300);
    QObject::connect(progress, &QProgressDialog::canceled, progress, [&cancelled] { cancelled = true; });
    if (dialog)
        *dialog = progress;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done)
            loop.quit();
    });
    poll.start();
    loop.exec();
    worker.join();
    if (dialog)
        *dialog = nullptr;
    progress->deleteLater();
}

} // namespace vsq::app
