// Fuzz target: the data-file reader on any bytes, decoded and split as the program reads a file,
// with every settings section; what it read is then written out as data-file lines, which must
// read back.
#include "fuzz_lines.h"
#include "fuzz_support.h"

#include "io/data_file/data_file_format.h"
#include "io/data_file/data_file_reader.h"
#include "io/data_file/data_file_writer.h"

#include "engine/document.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    using namespace vsq;
    const std::vector<std::string> lines = fuzz::decodedLines(data, size);
    engine::Document document;
    fuzz::RenderingFeedback feedback;
    io::ImportOptions options;
    options.withSettings = true;
    options.feedback = &feedback;
    // An error is an answer like any other: the document keeps what was read before it.
    (void)io::DataFileReader::readLines(lines, "fuzz.vsq", document, options);

    // Whatever the document holds, the file the program writes of it reads back.
    const std::vector<std::string> written = io::dataFileLines(document);
    if (document.table.rowCount() == 0)
        return 0;
    engine::Document again;
    const auto reread = io::DataFileReader::readLines(written, "fuzz.vsq", again, options);
    fuzz::require(bool(reread), "a written data file reads back",
                  reread ? std::string() : reread.error().message);
    return 0;
}
