// What the fuzz targets share: checks, a scratch directory, messages rendered as the window would.
#pragma once

#include "engine/feedback.h"

#include <cerrno>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace vsq::fuzz {

// A property that the code must keep whatever the input: a broken one stops the run, so that
// libFuzzer keeps the input as a reproducer.
inline void require(bool holds, const char* what, std::string_view detail = {})
{
    if (holds)
        return;
    std::fprintf(stderr, "fuzz property broken: %s\n%.*s\n", what, static_cast<int>(detail.size()),
                 detail.data());
    std::abort();
}

// The values whose number texts must read back: normal numbers, short of the largest ones (a
// rounding up there gives a text beyond any long double).
inline bool readsBack(long double x)
{
    return std::isfinite(x) && std::fabs(x) >= LDBL_MIN && std::fabs(x) <= 1e4900L;
}

// Feedback that renders every notice and question, as the window or the command line would, and
// answers as a caller that cannot ask.
class RenderingFeedback : public engine::Feedback {
public:
    void notify(const engine::Message& message) override { m_rendered += message.render().size(); }
    engine::Answer ask(const engine::Message& title, const engine::Message& message,
                       std::string_view, engine::Answer fallback) override
    {
        m_rendered += title.render().size() + message.render().size();
        return fallback;
    }

private:
    size_t m_rendered = 0;
};

// One temporary directory for the whole run of a target, removed when the process ends: the
// only place a target writes to.
class ScratchDirectory {
public:
    explicit ScratchDirectory(std::string_view target)
    {
        const std::string prefix = "vsq-fuzz-" + std::string(target) + "-";
        removeLeftOvers(prefix);
        m_path = baseDirectory() / (prefix + std::to_string(::getpid()));
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
        std::filesystem::create_directories(m_path);
    }
    ~ScratchDirectory()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return m_path; }

    // Writes the bytes as they are to `name`, replacing what was there; the file's path.
    std::filesystem::path write(const std::string& name, std::string_view bytes) const
    {
        const std::filesystem::path file = m_path / name;
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return file;
    }

    // Empties the directory (what one input left must not reach the next).
    void clear() const
    {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(m_path, ignored))
            std::filesystem::remove_all(entry.path(), ignored);
    }

private:
    // A run that ends on a finding leaves its directory: the directories of processes that no
    // longer exist are removed.
    static void removeLeftOvers(const std::string& prefix)
    {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(baseDirectory(), ignored)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) != 0)
                continue;
            const std::string digits = name.substr(prefix.size());
            pid_t pid = 0;
            const auto [end, error] =
                std::from_chars(digits.data(), digits.data() + digits.size(), pid);
            if (error != std::errc() || end != digits.data() + digits.size() || pid <= 0)
                continue;
            if (::kill(pid, 0) != 0 && errno == ESRCH)
                std::filesystem::remove_all(entry.path(), ignored);
        }
    }

    // TMPDIR when it is set, else the shared-memory file system where there is one: the
    // settings files are replaced safely, with a flush to disk at every write, which a disk
    // would make a thousand times slower.
    static std::filesystem::path baseDirectory()
    {
        const char* chosen = std::getenv("TMPDIR");
        if ((!chosen || !*chosen) && ::access("/dev/shm", W_OK) == 0)
            return "/dev/shm";
        return std::filesystem::temp_directory_path();
    }

    std::filesystem::path m_path;
};

} // namespace vsq::fuzz
