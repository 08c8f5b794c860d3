// Safe replacement of a file: failures, signals, permission bits, symbolic links, read-only files.
#include "io/text_file.h"
#include "io/data_file/data_file_writer.h"
#include "io/temporary_files.h"
#include "io/text_table/text_table_writer.h"

#include "engine/document.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vsq::io {
namespace {

namespace fs = std::filesystem;
using engine::ErrorCause;

// Every entry under `root`, relative, with what it holds: bytes, a link's target, or "<dir>".
// Links are not followed, and may loop.
void addEntries(const fs::path& root, const fs::path& dir, std::map<std::string, std::string>& to)
{
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().lexically_relative(root).string();
        // symlink_status reads the entry itself rather than what it points to, so a link is
        // recorded by its stored target and is never opened, even when it loops or dangles.
        const fs::file_status status = fs::symlink_status(entry.path());
        if (fs::is_symlink(status)) {
            // The "-> " prefix keeps a link apart from a regular file with the same bytes; the
            // link test rebuilds this exact text from read_symlink to compare against a snapshot.
            to[name] = "-> " + fs::read_symlink(entry.path()).string();
        } else if (fs::is_directory(status)) {
            to[name] = "<dir>";
            // The directory gets its "<dir>" entry first and then its contents, so a nested file
            // such as "sortie.vsq/garde.txt" appears under its full relative name.
            addEntries(root, entry.path(), to);
        } else {
            // Anything that is neither a link nor a directory is recorded by its whole contents,
            // so a changed byte makes two snapshots differ.
            to[name] = test::readBytes(entry.path());
        }
    }
}

// Two snapshots are equal only when they hold the same relative names with the same contents. The
// tests use this to check that a failed or refused write changed nothing and left nothing behind.
std::map<std::string, std::string> snapshot(const fs::path& root)
{
    std::map<std::string, std::string> entries;
    addEntries(root, root, entries);
    return entries;
}

// The names of the temporary files of a save anywhere under `root`.
std::vector<std::string> temporariesIn(const fs::path& root)
{
    // Matches by file name alone, at any depth, because the snapshot recurses. A vector is
    // returned so that an unexpected leftover is printed by name when compared with an empty
    // vector.
    std::vector<std::string> found;
    for (const auto& [name, contents] : snapshot(root))
        if (fs::path(name).filename().string().find(".tmp-") != std::string::npos)
            found.push_back(name);
    return found;
}

mode_t modeOf(const fs::path& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    // The 07777 mask keeps the permission, setuid, setgid and sticky bits and drops the file-type
    // bits, so the result compares directly with values such as 0644. Because the stat check is
    // EXPECT rather than ASSERT, a missing file records a failure and then yields 0.
    return info.st_mode & 07777;
}

// A lower soft limit on the size of the files this process writes, SIGXFSZ ignored so that a
// write past it fails with EFBIG; both put back at the end of the scope.
class FileSizeLimit {
public:
    // The old limit is read before anything changes, so the destructor can put it back. Only
    // rlim_cur is lowered and the hard limit is kept. With SIGXFSZ ignored, a write past the limit
    // fails with EFBIG instead of killing the test process; for example, 64 << 10 is 65536 bytes
    // against the 1 MiB the failure test writes.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores the size limit, then the handler saved by the constructor.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_handler);
    }
    // Copying is deleted because each copy would restore the same limit and handler a second time.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_previous{};
    void (*m_handler)(int) = SIG_DFL;
};

class Umask {
public:
    // umask returns the mask it replaces; that value is kept so the destructor can put it back at
    // the end of the scope.
    explicit Umask(mode_t mask) : m_previous(::umask(mask)) {}
    ~Umask() { ::umask(m_previous); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t m_previous;
};

TEST(AtomicFileWriter, AFailureLeavesEveryFileAsItWasAndNoTemporary)
{
    struct Case {
        const char* name;
        // Prepares the directory; returns the path given to the writer.
        std::function<fs::path(const test::TempDir&)> prepare;
        rlim_t fileSizeLimit; // bytes this process may write to a file; 0: no limit
        ErrorCause cause;
        std::string says; // in the message, besides the path
    };
    const Case cases[] = {
        {"a directory in the way",
         [](const test::TempDir& dir) {
             // A real directory at the target path, with a file inside. The unchanged snapshot
             // then also proves that the directory's contents survive the failed write.
             fs::create_directory(dir / "sortie.vsq");
             dir.write("sortie.vsq/garde.txt", "garde");
             return dir / "sortie.vsq";
         },
         0, ErrorCause::FileUnwritable, "répertoire"},
        {"a directory that does not exist",
         [](const test::TempDir& dir) { return dir / "absent" / "sortie.vsq"; }, 0,
         ErrorCause::FileUnwritable, std::strerror(ENOENT)},
        {"a write past the file-size limit",
         [](const test::TempDir& dir) { return dir.write("sortie.vsq", "ancien contenu"); },
         64 << 10, ErrorCause::FileUnwritable, std::strerror(EFBIG)},
        {"a loop of symbolic links",
         [](const test::TempDir& dir) {
             // Two links naming each other, so resolving either one fails with ELOOP.
             fs::create_symlink("b.vsq", dir / "a.vsq");
             fs::create_symlink("a.vsq", dir / "b.vsq");
             return dir / "a.vsq";
         },
         0, ErrorCause::FileUnwritable, std::strerror(ELOOP)},
        {"a dangling link into a directory that does not exist",
         [](const test::TempDir& dir) {
             // The link exists, but the directory its target would be created in does not.
             fs::create_symlink("absent/sortie.vsq", dir / "lien.vsq");
             return dir / "lien.vsq";
         },
         0, ErrorCause::FileUnwritable, "lien symbolique vers <"},
        {"a read-only file",
         [](const test::TempDir& dir) {
             const fs::path file = dir.write("sortie.vsq", "ancien contenu");
             // Mode 0444 without replaceReadOnly is expected to be refused as ReadOnlyTarget, not
             // as an unwritable file.
             fs::permissions(file, fs::perms(0444));
             return file;
         },
         0, ErrorCause::ReadOnlyTarget, "lecture seule"},
    };
    // 1 << 20 bytes (1048576) is far above the 64 KiB limit of the EFBIG case, so that write must
    // fail partway through.
    const std::string bytes(1 << 20, 'x');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const fs::path target = c.prepare(dir);
        // The snapshot is taken after prepare, so the final comparison judges only what the writer
        // did.
        const auto before = snapshot(dir.path());
        {
            // The limit is an optional inside the inner scope. It applies only to the case that
            // asks for it, and it is lifted, along with the writer being destroyed, before the
            // final snapshot is read.
            std::optional<FileSizeLimit> limit;
            if (c.fileSizeLimit > 0)
                limit.emplace(c.fileSizeLimit);
            AtomicFileWriter writer(target);
            writer.write(bytes);
            // Failed already: the partial file is gone before the commit reports it.
            EXPECT_EQ(temporariesIn(dir.path()), std::vector<std::string>());
            // Before the commit the write has already failed, so only this result carries the
            // cause and message.
            const auto written = writer.commit();
            ASSERT_FALSE(written.has_value());
            EXPECT_EQ(written.error().cause, c.cause);
            // The message must name the path as given to the writer, not a temporary name.
            EXPECT_NE(written.error().message.find(target.string()), std::string::npos)
                << written.error().message;
            EXPECT_NE(written.error().message.find(c.says), std::string::npos)
                << written.error().message;
        }
        // Compared after the writer's destructor has run, so any cleanup it does is included.
        EXPECT_EQ(snapshot(dir.path()), before);
    }
}

TEST(AtomicFileWriter, WithoutACommitTheTemporaryIsRemoved)
{
    test::TempDir dir;
    const fs::path target = dir.write("sortie.vsq", "ancien contenu");
    {
        // The writer lives only in this block; its destructor runs with no commit.
        AtomicFileWriter writer(target);
        writer.write("nouveau contenu");
        // While the writer is alive, exactly one temporary exists somewhere under the test
        // directory.
        EXPECT_EQ(temporariesIn(dir.path()).size(), 1u) << "written beside the target";
    }
    EXPECT_EQ(temporariesIn(dir.path()), std::vector<std::string>());
    // Without a commit, the old contents stay in place.
    EXPECT_EQ(test::readBytes(target), "ancien contenu");
}

// Several files replaced together: each is flushed first, and the targets change only at
// the commits; a writer readied but never committed leaves its target and no temporary.
TEST(AtomicFileWriter, ReadyFlushesWithoutReplacingTheTarget)
{
    test::TempDir dir;
    const fs::path first = dir.write("premier.csv", "ancien 1");
    const fs::path second = dir.write("second.csv", "ancien 2");
    {
        AtomicFileWriter a(first);
        AtomicFileWriter b(second);
        a.write("nouveau 1");
        b.write("nouveau 2");
        // Both writers are readied before either commits, so a failure to flush either one would
        // show up before any target changes.
        ASSERT_TRUE(a.ready().has_value());
        ASSERT_TRUE(b.ready().has_value());
        EXPECT_EQ(test::readBytes(first), "ancien 1");
        // Readied temporaries are still on disk, one per writer.
        EXPECT_EQ(temporariesIn(dir.path()).size(), 2u);
        // Committing a replaces only its own target; b is still pending.
        ASSERT_TRUE(a.commit().has_value());
        EXPECT_EQ(test::readBytes(first), "nouveau 1");
        EXPECT_EQ(test::readBytes(second), "ancien 2");
    }
    // b is destroyed at the end of the block without a commit, so its target keeps the old bytes.
    EXPECT_EQ(test::readBytes(second), "ancien 2");
    // a's temporary became its target and b's was removed, so none remain.
    EXPECT_EQ(temporariesIn(dir.path()), std::vector<std::string>());
}

TEST(AtomicFileWriter, TheNewFileKeepsThePermissionBitsOfTheOld)
{
    struct Case {
        const char* name;
        // -1 stands for no old file, so the new file's mode comes from the umask.
        int existing; // the old file's mode, -1 when there is none
        mode_t umask;
        mode_t expected;
    };
    // An old file's mode is copied whatever the umask. A new file gets 0666 minus the umask bits:
    // 0666 & ~022 = 0644, 0666 & ~077 = 0600, 0666 & ~002 = 0664.
    const Case cases[] = {
        {"private stays private", 0600, 022, 0600},
        {"group-readable, whatever the umask", 0640, 077, 0640},
        {"group-writable", 0664, 022, 0664},
        {"executable", 0755, 022, 0755},
        {"new file, umask 022", -1, 022, 0644},
        {"new file, umask 077", -1, 077, 0600},
        {"new file, umask 002", -1, 002, 0664},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const fs::path target = dir / "sortie.vsq";
        if (c.existing >= 0) {
            dir.write("sortie.vsq", "ancien contenu");
            // chmod sets the exact mode, so the old file's mode does not depend on the umask the
            // test process runs with.
            ASSERT_EQ(::chmod(target.c_str(), static_cast<mode_t>(c.existing)), 0);
        }
        // Set only after the old file exists and restored at the end of each iteration, so it
        // affects only the file the writer creates.
        const Umask mask(c.umask);
        const auto written = writeFileAtomically(target, "nouveau contenu");
        ASSERT_TRUE(written.has_value()) << written.error().message;
        EXPECT_EQ(test::readBytes(target), "nouveau contenu");
        EXPECT_EQ(modeOf(target), c.expected);
    }
}

TEST(AtomicFileWriter, ASymbolicLinkIsWrittenThroughAndStaysALink)
{
    struct Link {
        const char* path;     // relative to the test directory
        const char* pointsTo; // as stored in the link; "/" first: absolute, under the directory
    };
    struct Case {
        const char* name;
        std::vector<Link> links; // the first is the path written
        const char* end;         // the file the links lead to
        bool endExists;
        bool fromInside; // the path given relative to the current directory, the test's own
    };
    const Case cases[] = {
        {"absolute link", {{"lien.vsq", "/donnees/vrai.vsq"}}, "donnees/vrai.vsq", true, false},
        {"relative link beside its file", {{"lien.vsq", "vrai.vsq"}}, "vrai.vsq", true, false},
        {"relative link into a directory",
         {{"lien.vsq", "donnees/vrai.vsq"}},
         "donnees/vrai.vsq",
         true,
         false},
        {"relative link read from its own directory",
         {{"liens/lien.vsq", "../donnees/vrai.vsq"}},
         "donnees/vrai.vsq",
         true,
         false},
        {"relative link given by a relative path",
         {{"lien.vsq", "donnees/vrai.vsq"}},
         "donnees/vrai.vsq",
         true,
         true},
        {"chain of two links",
         {{"lien.vsq", "liens/second.vsq"}, {"liens/second.vsq", "../donnees/vrai.vsq"}},
         "donnees/vrai.vsq",
         true,
         false},
        {"dangling link into a directory that exists",
         {{"lien.vsq", "donnees/nouveau.vsq"}},
         "donnees/nouveau.vsq",
         false,
         false},
    };
    // Set once for all cases. Only the dangling-link case creates a file, and under this umask it
    // gets 0644.
    const Umask mask(022); // a new file at the end of a dangling link: 0644
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        // Both directories exist in every case, so the links into them resolve and the dangling
        // case can create its file.
        fs::create_directory(dir / "donnees");
        fs::create_directory(dir / "liens");
        if (c.endExists) {
            dir.write(c.end, "ancien contenu");
            // 0640 differs from the 0644 a fresh file would get, so the mode check at the end
            // tells a kept mode from a new file.
            fs::permissions(dir / c.end, fs::perms(0640));
        }
        for (const Link& link : c.links) {
            const std::string to = link.pointsTo;
            // A target starting with "/" is rebuilt under the test directory; for example,
            // "/donnees/vrai.vsq" becomes dir/donnees/vrai.vsq. Relative targets are stored as
            // written and resolve from the link's own directory, which is why "liens/lien.vsq"
            // uses "../donnees/vrai.vsq".
            fs::create_symlink(to[0] == '/' ? (dir.path() / to.substr(1)).string() : to,
                               dir / link.path);
        }
        const auto before = snapshot(dir.path());

        // The working directory is restored before the first ASSERT. An assertion that returns
        // early therefore cannot leave the process in a test directory that is about to be
        // deleted.
        const fs::path previous = fs::current_path();
        if (c.fromInside)
            fs::current_path(dir.path());
        // With fromInside set, the path is just the relative link name, resolved against the
        // working directory set above.
        const auto written = writeFileAtomically(
            c.fromInside ? fs::path(c.links[0].path) : dir / c.links[0].path, "nouveau contenu");
        fs::current_path(previous);
        ASSERT_TRUE(written.has_value()) << written.error().message;

        for (const Link& link : c.links) {
            // Each link must still be a link with the same stored text; it must not have been
            // replaced by a regular file.
            ASSERT_TRUE(fs::is_symlink(dir / link.path)) << link.path;
            EXPECT_EQ("-> " + fs::read_symlink(dir / link.path).string(), before.at(link.path));
        }
        EXPECT_EQ(test::readBytes(dir / c.end), "nouveau contenu");
        // Reading through the first link must give the new bytes, so the chain still leads to the
        // written file.
        EXPECT_EQ(test::readBytes(dir / c.links[0].path), "nouveau contenu");
        EXPECT_EQ(modeOf(dir / c.end), c.endExists ? 0640u : 0644u);
        // Only the file at the end of the links changed; nothing else appeared.
        auto after = snapshot(dir.path());
        // The end file is removed from both snapshots because its contents change, or it only now
        // exists. Everything else must match, so no temporary, link or file may have been added or
        // altered.
        after.erase(c.end);
        auto expected = before;
        expected.erase(c.end);
        EXPECT_EQ(after, expected);
    }
}

TEST(AtomicFileWriter, AReadOnlyFileIsRefusedUnlessItsReplacementIsAsked)
{
    struct Case {
        const char* name;
        mode_t mode;
        bool throughLink;
    };
    // 0400 leaves the owner only read access, and 0555 adds execute bits; all four cases lack
    // every write bit.
    const Case cases[] = {
        {"nobody may write", 0444, false},
        {"the owner may only read", 0400, false},
        {"readable and executable", 0555, false},
        {"reached through a link", 0444, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const fs::path file = dir.write("sortie.vsq", "ancien contenu");
        ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
        const fs::path target = c.throughLink ? dir / "lien.vsq" : file;
        if (c.throughLink)
            fs::create_symlink("sortie.vsq", target);
        const auto before = snapshot(dir.path());

        const auto refused = writeFileAtomically(target, "nouveau contenu");
        ASSERT_FALSE(refused.has_value());
        EXPECT_EQ(refused.error().cause, ErrorCause::ReadOnlyTarget);
        // The error names the path given, here the link when there is one, not the file it leads
        // to.
        EXPECT_EQ(refused.error().file, target.string());
        EXPECT_NE(refused.error().message.find("<" + target.string() + "> est en lecture seule"),
                  std::string::npos)
            << refused.error().message;
        EXPECT_EQ(snapshot(dir.path()), before);

        // replaceReadOnly is the only difference from the refused call above.
        const auto replaced =
            writeFileAtomically(target, "nouveau contenu", {.replaceReadOnly = true});
        ASSERT_TRUE(replaced.has_value()) << replaced.error().message;
        EXPECT_EQ(test::readBytes(file), "nouveau contenu");
        // The new file takes the old mode, so the replacement is read-only again.
        EXPECT_EQ(modeOf(file), c.mode) << "still read-only";
        // Through a link, the link itself is kept and only its end file is replaced.
        EXPECT_EQ(fs::is_symlink(target), c.throughLink);
        EXPECT_EQ(temporariesIn(dir.path()), std::vector<std::string>());
    }
}

// The writers of a document pass the choice on.
TEST(AtomicFileWriter, TheDocumentWritersRefuseAReadOnlyFileUnlessAsked)
{
    engine::Document document;
    // Row 0 is the header row, so two rows hold one analysis; the cell text set here is what each
    // writer's output is later searched for.
    document.table.setRowCount(2);
    document.table.setAnalysisCount(1);
    document.table.setCell(1, 1, "Forage nord");
    struct Case {
        const char* name;
        const char* file;
        // Each writer is wrapped to the same signature so one loop can run it refused and then
        // allowed.
        std::function<engine::Result<void>(const fs::path&, bool)> write;
    };
    const Case cases[] = {
        {"data file", "sortie.vsq",
         [&](const fs::path& path, bool replace) {
             return writeDataFile(document, path, {.replaceReadOnly = replace});
         }},
        {"save", "sortie.vsq",
         [&](const fs::path& path, bool replace) -> engine::Result<void> {
             // The save is given its own copy, so whatever it does to the document it receives
             // does not reach the shared one used by the other cases.
             engine::Document copy = document;
             if (auto saved = saveDataFile(copy, path, {.replaceReadOnly = replace}); !saved)
                 return saved.error();
             return {};
         }},
        {"tab text", "sortie.tsv",
         [&](const fs::path& path, bool replace) {
             // The tab-text writer takes its own options type, so the flag is set as a field
             // rather than through a designated initializer.
             TabTextOptions options;
             options.replaceReadOnly = replace;
             return writeTabText(document, path, options);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const fs::path file = dir.write(c.file, "ancien contenu");
        ASSERT_EQ(::chmod(file.c_str(), 0444), 0);

        // A refused write must leave the old bytes untouched.
        const auto refused = c.write(file, false);
        ASSERT_FALSE(refused.has_value());
        EXPECT_EQ(refused.error().cause, ErrorCause::ReadOnlyTarget);
        EXPECT_EQ(test::readBytes(file), "ancien contenu");

        const auto replaced = c.write(file, true);
        ASSERT_TRUE(replaced.has_value()) << replaced.error().message;
        // The replacement really wrote the document, as shown by the analysis name in the new
        // contents.
        EXPECT_NE(test::readBytes(file).find("Forage nord"), std::string::npos);
        EXPECT_EQ(temporariesIn(dir.path()), std::vector<std::string>());
    }
}

// Each case runs in a child process, which installs the handlers itself: this process never
// does, so that every child starts from the default actions.
TEST(AtomicFileWriterDeathTest, ASignalRemovesTheTemporariesAndStillEndsTheProgram)
{
    struct Case {
        const char* name;
        int signal;
        bool handlers;     // removeTemporariesOnSignals() called
        size_t leftBehind; // temporary files after the signal
    };
    // Without the handlers nothing removes the files, so both writers' temporaries remain after
    // the signal.
    const Case cases[] = {
        {"Ctrl-C", SIGINT, true, 0},
        {"kill", SIGTERM, true, 0},
        {"terminal closed", SIGHUP, true, 0},
        {"kill without the handlers", SIGTERM, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const fs::path target = dir.write("sortie.vsq", "ancien contenu");
        // The statement runs in a child process. KilledBySignal passes only if the child dies by
        // that same signal, so the handlers must clean up and still let the signal end the
        // process.
        EXPECT_EXIT(
            {
                // The default action, as for a program started from a terminal: a test run
                // from a background job inherits SIGINT ignored, one run under nohup SIGHUP.
                std::signal(c.signal, SIG_DFL);
                if (c.handlers)
                    removeTemporariesOnSignals();
                // Two saves at once, one of them large.
                AtomicFileWriter first(target);
                AtomicFileWriter second(dir / "autre.tsv");
                first.write(std::string(4 << 20, 'x'));
                second.write("y");
                std::raise(c.signal);
                std::_Exit(0);
            },
            testing::KilledBySignal(c.signal), "");
        // Neither writer committed, so the target keeps its old bytes in every case.
        EXPECT_EQ(test::readBytes(target), "ancien contenu");
        EXPECT_EQ(temporariesIn(dir.path()).size(), c.leftBehind);
        // The second writer's target did not exist before and must not appear, even without the
        // handlers.
        EXPECT_FALSE(fs::exists(dir / "autre.tsv"));
    }
}

TEST(AtomicFileWriterDeathTest, ASignalIgnoredBeforehandStaysIgnored)
{
    test::TempDir dir;
    const fs::path target = dir.write("sortie.vsq", "ancien contenu");
    // Because SIGHUP is ignored before the handlers are installed, the raise does nothing. Exit
    // code 0 then requires both that the child survived and that its commit succeeded.
    EXPECT_EXIT(
        {
            std::signal(SIGHUP, SIG_IGN);
            removeTemporariesOnSignals();
            AtomicFileWriter writer(target);
            writer.write("nouveau contenu");
            std::raise(SIGHUP);
            std::_Exit(writer.commit().has_value() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    // The child's commit replaced the target and removed its temporary.
    EXPECT_EQ(test::readBytes(target), "nouveau contenu");
    EXPECT_EQ(temporariesIn(dir.path()), std::vector<std::string>());
}

} // namespace
} // namespace vsq::io
