// The process service: arguments reach the program as they are, standard input is closed, the
// working directory, exit codes, the time limit and the cancel end the whole process group.
#include "platform/process/process_list.h"
#include "platform/process/process_runner.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace {

using vsq::platform::findOnPath;
using vsq::platform::ProcessEnd;
using vsq::platform::ProcessRequest;
using vsq::platform::runProcess;

namespace fs = std::filesystem;

// Fixture that gives each test its own empty directory under the system temporary directory;
// shell() builds requests that run a script through /bin/sh -c.
class ProcessRunnerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The name joins the process id and the test name, so each test in a run gets its own
        // directory, and so do runs with different process ids.
        m_dir = fs::temp_directory_path() /
                ("vsq_process_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removing first clears anything left by an earlier run that had the same process id and
        // test name.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    static ProcessRequest shell(const std::string& script)
    {
        ProcessRequest request;
        request.program = "/bin/sh";
        // The whole script is the single argument after -c, so the shell, not the runner, parses
        // it.
        request.arguments = {"-c", script};
        return request;
    }

    fs::path m_dir;
};

TEST_F(ProcessRunnerTest, ArgumentsReachTheProgramAsTheyAre)
{
    // Through a shell, these entries would be split, expanded or run as commands; the empty entry
    // must still reach printf as its own argument and print as [].
    const std::vector<std::string> hostile = {
        "a b", "it's", "\"quoted\"", "x;touch injected", "$(touch injected)", "(paren)", "`id`",
        "", "*"};
    ProcessRequest request;
    request.program = findOnPath("printf");
    ASSERT_FALSE(request.program.empty());
    // printf reuses its format for each remaining argument, so each argument becomes one bracketed
    // line: "a b" gives "[a b]\n".
    request.arguments = {"[%s]\n"};
    request.arguments.insert(request.arguments.end(), hostile.begin(), hostile.end());
    request.workingDirectory = m_dir;
    const auto outcome = runProcess(request);
    ASSERT_TRUE(outcome.succeeded()) << outcome.problem("printf");
    std::string expected;
    for (const std::string& a : hostile)
        expected += "[" + a + "]\n";
    EXPECT_EQ(outcome.standardOutput, expected);
    // Had "x;touch injected" or "$(touch injected)" been run by a shell in the working directory,
    // this file would exist.
    EXPECT_FALSE(fs::exists(m_dir / "injected"));
}

TEST_F(ProcessRunnerTest, RunsInItsWorkingDirectoryWithStandardInputClosed)
{
    // cat reads standard input to its end; with input closed it returns at once, so end-of-input
    // follows pwd directly and the script does not hang, and exit 3 gives a nonzero code.
    auto request = shell("pwd; cat; echo end-of-input; echo oops >&2; exit 3");
    request.workingDirectory = m_dir / "with blank";
    fs::create_directories(request.workingDirectory);
    const auto outcome = runProcess(request);
    EXPECT_EQ(outcome.end, ProcessEnd::Exited);
    EXPECT_EQ(outcome.exitCode, 3);
    EXPECT_FALSE(outcome.succeeded());
    EXPECT_EQ(outcome.standardOutput,
              fs::canonical(request.workingDirectory).string() + "\nend-of-input\n");
    EXPECT_EQ(outcome.standardError, "oops\n");
    // problem() builds a message that names the exit code.
    EXPECT_NE(outcome.problem("sh").find("code 3"), std::string::npos);
}

// A program named relative to the current directory is found there, whatever directory it runs
// in.
TEST_F(ProcessRunnerTest, ARelativeProgramRunsInAnotherDirectory)
{
    // The current directory belongs to the whole test process, so it is saved here and put back
    // after the run.
    const fs::path here = fs::current_path();
    fs::create_directories(m_dir / "bin");
    {
        std::ofstream script(m_dir / "bin" / "hello");
        script << "#!/bin/sh\npwd\n";
    }
    // owner_all includes execute permission, which the script needs to run through its #! line.
    fs::permissions(m_dir / "bin" / "hello", fs::perms::owner_all);
    fs::current_path(m_dir);
    ProcessRequest request;
    // The relative name must resolve against the current directory (m_dir) and not the working
    // directory (m_dir/bin), where bin/hello does not exist.
    request.program = "bin/hello";
    request.workingDirectory = m_dir / "bin";
    const auto outcome = runProcess(request);
    // Restored before any assertion, since a failing ASSERT returns early and would leave the
    // directory changed for later tests.
    fs::current_path(here);
    ASSERT_TRUE(outcome.succeeded()) << outcome.problem("hello");
    EXPECT_EQ(outcome.standardOutput, fs::canonical(m_dir / "bin").string() + "\n");
}

TEST_F(ProcessRunnerTest, ProgramsThatCannotStartAreSaidSo)
{
    // An empty path, a path that does not exist and a directory must each fail to start, with a
    // start error instead of an exit code.
    for (const fs::path& program : {fs::path(), m_dir / "missing", m_dir}) {
        ProcessRequest request;
        request.program = program;
        const auto outcome = runProcess(request);
        EXPECT_EQ(outcome.end, ProcessEnd::NotStarted) << program;
        EXPECT_FALSE(outcome.startError.empty()) << program;
    }
    auto request = shell("true");
    request.workingDirectory = m_dir / "no such directory";
    const auto outcome = runProcess(request);
    EXPECT_EQ(outcome.end, ProcessEnd::NotStarted);
    // The start error names the working directory that could not be entered.
    EXPECT_NE(outcome.startError.find("no such directory"), std::string::npos);
}

// A program past its time limit ends, and so does what it started (a child of its own).
TEST_F(ProcessRunnerTest, TheTimeLimitEndsTheProgramAndItsChildren)
{
    const fs::path childPid = m_dir / "child.pid";
    // The shell starts sleep in the background, writes its pid to a file and waits; the sleep is a
    // separate process, so it ends only if the runner ends the whole group.
    auto request = shell("sleep 60 & echo $! > '" + childPid.string() + "'; wait");
    // 300 ms is far below the 60-second sleep, so the run can only end by the time limit.
    request.timeLimit = std::chrono::milliseconds(300);
    const auto outcome = runProcess(request);
    EXPECT_EQ(outcome.end, ProcessEnd::TimedOut);
    EXPECT_FALSE(outcome.problem("sh").empty());
    std::ifstream in(childPid);
    pid_t child = 0;
    ASSERT_TRUE(in >> child);
    // The sleeping child was ended with its parent: no such process any more (a zombie reaped
    // by init may linger an instant, so look a few times).
    bool gone = false;
    // Up to 50 checks 20 ms apart, about one second in all.
    for (int attempt = 0; attempt < 50 && !gone; ++attempt) {
        std::ifstream stat("/proc/" + std::to_string(child) + "/stat");
        std::string line;
        // A missing stat file means the pid no longer exists; ") Z " matches state Z right after
        // the parenthesised command name, a process that has ended but has not yet been reaped.
        gone = !std::getline(stat, line) || line.find(") Z ") != std::string::npos;
        if (!gone)
            ::usleep(20000);
    }
    EXPECT_TRUE(gone) << "process " << child << " still runs";
}

TEST_F(ProcessRunnerTest, TheWatchCancelsAndSeesTheTimeGoBy)
{
    auto request = shell("sleep 60");
    int calls = 0;
    // The watch receives the elapsed time and returns whether to go on; it returns false once 200
    // ms have passed, which ends the 60-second sleep as cancelled.
    const auto outcome = runProcess(request, [&](std::chrono::milliseconds elapsed) {
        ++calls;
        return elapsed < std::chrono::milliseconds(200);
    });
    EXPECT_EQ(outcome.end, ProcessEnd::Cancelled);
    // Two or more calls show the watch is called repeatedly while the program runs, not just once.
    EXPECT_GE(calls, 2);
}

TEST_F(ProcessRunnerTest, OutputBeyondTheLimitIsReadAndDropped)
{
    // Three million bytes are more than the 1000 kept, so the runner must read past the limit and
    // drop the rest; the line on standard error comes after them and must still arrive.
    auto request = shell("head -c 3000000 /dev/zero; echo done >&2");
    request.outputLimit = 1000;
    const auto outcome = runProcess(request);
    EXPECT_TRUE(outcome.succeeded());
    // Only the first 1000 bytes of standard output are kept.
    EXPECT_EQ(outcome.standardOutput.size(), 1000u);
    EXPECT_EQ(outcome.standardError, "done\n");
}

TEST_F(ProcessRunnerTest, ADetachedProgramRunsInItsDirectoryWithoutBeingWaitedFor)
{
    // The one-second sleep lets the test check that startDetached returned before the file was
    // written.
    auto request = shell("sleep 1; pwd > started.txt");
    request.workingDirectory = m_dir;
    // An empty string means the program started; a nonempty one says why it could not.
    EXPECT_EQ(vsq::platform::startDetached(request), "");
    EXPECT_FALSE(fs::exists(m_dir / "started.txt")); // not waited for
    // Waits up to about five seconds, with 250 checks 20 ms apart.
    for (int attempt = 0; attempt < 250 && !fs::exists(m_dir / "started.txt"); ++attempt)
        ::usleep(20000);
    ASSERT_TRUE(fs::exists(m_dir / "started.txt"));
    ProcessRequest missing;
    missing.program = m_dir / "missing";
    EXPECT_NE(vsq::platform::startDetached(missing), "");
}

TEST(ProcessPath, FindsProgramsOnThePathOnly)
{
    EXPECT_FALSE(findOnPath("sh").empty());
    EXPECT_TRUE(findOnPath("no-such-program-here").empty());
    // A name that is already a path is not looked up on the path.
    EXPECT_TRUE(findOnPath("/bin/sh").empty()); // a path is not a name to look up
    EXPECT_TRUE(findOnPath("").empty());
}

TEST(ProcessList, CountsProcessesByNameIgnoringCase)
{
    // A made-up process tree: numbered directories, each holding a comm file with a program name.
    const fs::path root = fs::temp_directory_path() / ("vsq-proc-" + std::to_string(getpid()));
    fs::remove_all(root);
    const auto process = [&](const std::string& pid, const std::string& comm) {
        fs::create_directories(root / pid);
        std::ofstream(root / pid / "comm") << comm << "\n";
    };
    process("12", "R");
    process("13", "Rscript");
    process("14", "r");
    process("self", "R"); // not a process number
    process("15", "averyverylongna"); // the kernel's 15 characters of a longer name
    // "R" matches "R" and "r" with case ignored but not "Rscript", so whole names are compared,
    // giving 2.
    EXPECT_EQ(vsq::platform::countRunningProcesses("R", root), 2);
    EXPECT_EQ(vsq::platform::countRunningProcesses("Rscript", root), 1);
    // A name longer than 15 characters matches a comm holding its first 15.
    EXPECT_EQ(vsq::platform::countRunningProcesses("averyverylongname", root), 1);
    EXPECT_EQ(vsq::platform::countRunningProcesses("Rgui", root), 0);
    // An empty name matches no process.
    EXPECT_EQ(vsq::platform::countRunningProcesses("", root), 0);
    fs::remove_all(root);

    // This test program itself runs.
    std::string self;
    std::getline(std::ifstream("/proc/self/comm"), self);
    // With no root given, the count reads the real process list, which includes this test program.
    EXPECT_GE(vsq::platform::countRunningProcesses(self), 1);
}

} // namespace
