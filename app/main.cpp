// Vasquels: the windowed program.
#include "app/main_window.h"
#include "app/start_up.h"

#include "io/temporary_files.h"
#include "platform/program_directory.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QSplashScreen>

int main(int argc, char* argv[])
{
    vsq::io::removeTemporariesOnSignals();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vezizevurid"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vezizevurid"));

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

    const std::filesystem::path directory = vsq::platform::prepareProgramDirectory(
        QCoreApplication::applicationFilePath().toStdString());
    vsq::app::StartUp startUp;
    if (directory.empty() || !startUp.start(directory))
        return 0; // another instance runs (or no directory): end silently
    vsq::app::MainWindow* window = startUp.mainWindow();
    QObject::connect(window, &vsq::app::MainWindow::finished, &application, &QApplication::quit);
    window->showMaximized();
    splash.finish(window);
    startUp.processCommandLine(vsq::app::commandLineFile(QApplication::arguments()));
    if (window->ended())
        return 0;
    return application.exec();
}
