// The start sequence.
#include "start_up.h"

#include "app_session.h"
#include "main_window.h"
#include "texts/interface_texts.h"

#include "io/constants/constants_files.h"
#include "io/language/language_file.h"

#include <QApplication>
#include <QLocale>
#include <QLockFile>
#include <QScreen>

namespace vsq::app {

QString commandLineFile(const QStringList& arguments)
{
    // Everything after the program, quotes removed: a path with spaces may come in pieces.
    QString joined = arguments.mid(1).join(' ');
    joined.remove('"');
    joined = joined.left(249).trimmed();
    if (joined.contains(QStringLiteral("z_exe.vsq")))
        return QStringLiteral("z_exe.vsq");
    return joined;
}

StartUp::StartUp() = default;
StartUp::~StartUp() = default;

bool StartUp::start(const std::filesystem::path& directory)
{
    // 1. One instance at a time: a lock file in the program directory. Only a lock held by
    // another process means another instance; a lock that cannot be made at all (a missing or
    // read-only directory) is a failure to say.
    m_failure = Failure::None;
    m_problem.clear();
    const QString lockPath = QString::fromStdString((directory / kLockFileName).string());
    m_lock = std::make_unique<QLockFile>(lockPath);
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        if (m_lock->error() == QLockFile::LockFailedError) {
            m_failure = Failure::AnotherInstance;
            return false;
        }
        m_failure = Failure::Unusable;
        std::error_code ec;
        m_problem = std::filesystem::is_directory(directory, ec)
                        ? QStringLiteral("Le fichier de verrouillage %1 ne peut être créé "
                                         "(droits d'écriture dans le répertoire ?)")
                              .arg(lockPath)
                        : QStringLiteral("Le répertoire du programme %1 n'existe pas")
                              .arg(QString::fromStdString(directory.string()));
        m_lock.reset();
        return false;
    }

    // 4 to 12: the session with the settings, the constants and the language.
    const QString point = QLocale::system().decimalPoint();
    const char separator = point == QStringLiteral(",") ? ',' : '.';
    m_session = std::make_unique<AppSession>(directory, separator);
    m_texts = std::make_unique<InterfaceTexts>();
    std::string language = m_session->settings.language;
    std::error_code ec;
    if (!std::filesystem::exists(directory / language, ec))
        language = std::string(io::kFrenchLanguageFile);
    (void)m_texts->load(directory, language, false);
    m_window = std::make_unique<MainWindow>(*m_session, *m_texts);
    // 13. The captions of every window, then the window.
    m_texts->apply();
    return true;
}

void StartUp::processCommandLine(const QString& fileName)
{
    m_window->processCommandLine(fileName);
}

} // namespace vsq::app
