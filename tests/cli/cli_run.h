// Runs vasquels-cli in the test's own process, its output and messages caught in strings.
#pragma once

#include "cli/commands.h"

#include "io/text_file.h"

#include "tests/support/temp_dir.h"

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace vsq::cli::test_support {

struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Everything written to `f`, which is then closed.
inline std::string readAll(std::FILE* f)
{
    std::rewind(f);
    std::string text;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
        text.append(buffer, n);
    std::fclose(f);
    return text;
}

// Runs the command line in this process, with `dir` as the program directory.
inline CliRun runCli(std::vector<std::string> args, const vsq::test::TempDir& dir)
{
    args.insert(args.begin(), {"--program-dir", dir.path().string()});
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    CliRun run;
    run.status = vsq::cli::run(args, out, err);
    run.out = readAll(out);
    run.err = readAll(err);
    return run;
}

// The bundled example: 30 Kwale analyses with their groups.
inline const std::string kExample = std::string(VSQ_DATA_DIR) + "/examples/exemple.vsq";

// A file's bytes; empty when it cannot be read.
inline std::string fileBytes(const std::filesystem::path& path)
{
    auto bytes = io::readFileBytes(path);
    return bytes ? *bytes : std::string();
}

// A tab-separated text as rows of fields (the points files).
inline std::vector<std::vector<std::string>> tsv(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        size_t from = 0;
        for (size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
            fields.push_back(line.substr(from, tab - from));
        fields.push_back(line.substr(from));
        rows.push_back(fields);
    }
    return rows;
}

} // namespace vsq::cli::test_support
