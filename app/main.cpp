// Vasquels: the windowed program.
#include "app/main_window.h"
#include "app/start_up.h"

#include "io/temporary_files.h"
#include "platform/program_directory.h"

#include <QApplication>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QSplashScreen>

#include <cstdio>

namespace {

// A start that cannot go on: said on the terminal and in a message, then a failed status.
int startFailed(QSplashScreen& splash, const QString& problem)
{
    splash.close();
    std::fprintf(stderr, "vasquels: %s\n", problem.toLocal8Bit().constData());
    QMessageBox::critical(nullptr, QStringLiteral("Vasquels"), problem);
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    vsq::io::removeTemporariesOnSignals();
    QApplication application(argc, argv);
    // The name only: a display name would be appended to every window title.
    QApplication::setApplicationName(QStringLiteral("Vezizevurid"));

    // The splash, sand-coloured, until the main window shows.
    QPixmap sand(420, 180);
    sand.fill(QColor(213, 189, 117));
    {
        QPainter painter(&sand);
        QFont font = painter.font();
        font.setPointSize(26);
        painter.setFont(font);
        painter.drawText(sand.rect(), Qt::AlignCenter, QStringLiteral("V a s q u e l s"));
    }
    QSplashScreen splash(sand);
    splash.show();
    QApplication::processEvents();

    std::string problem;
    const std::filesystem::path directory = vsq::platform::prepareProgramDirectory(
        QCoreApplication::applicationFilePath().toStdString(), &problem);
    if (directory.empty())
        return startFailed(splash, QString::fromStdString(problem));
    vsq::app::StartUp startUp;
    if (!startUp.start(directory)) {
        if (startUp.failure() == vsq::app::StartUp::Failure::AnotherInstance)
            return 0; // one instance at a time: the second ends without a word
        return startFailed(splash, startUp.problem());
    }
    vsq::app::MainWindow* window = startUp.mainWindow();
    QObject::connect(window, &vsq::app::MainWindow::finished, &application, &QApplication::quit);
    window->showMaximized();
    splash.finish(window);
    startUp.processCommandLine(vsq::app::commandLineFile(QApplication::arguments()));
    if (window->ended())
        return 0;
    return application.exec();
}
