// Long work (an outside program) on a worker thread while the window stays alive: a
// window-modal progress dialog with "Annuler", the events processed until the work ends.
#pragma once

#include <QString>

#include <atomic>
#include <functional>

class QProgressDialog;
class QWidget;

namespace vsq::app {

// Runs `work` on a worker thread and returns when it has ended. "Annuler" sets `cancelled`;
// the work is expected to watch it and stop. `dialog`, when given, points to the progress
// dialog while it shows (null before and after), for a caller or a test that cancels.
void runWithProgress(QWidget* parent, const QString& label, std::atomic<bool>& cancelled,
                     const std::function<void()>& work, QProgressDialog** dialog = nullptr);

} // namespace vsq::app
