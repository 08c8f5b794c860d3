// Fuzz target: the text-table reader on any bytes, decoded and split as the program reads a
// file, with a unit for the ion columns and a report, which is then written out as text.
#include "fuzz_lines.h"
#include "fuzz_support.h"

#include "io/import/import_plan.h"
#include "io/text_table/text_table_reader.h"

#include "engine/document.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    using namespace vsq;
    const std::vector<std::string> lines = fuzz::decodedLines(data, size);
    engine::Document document;
    io::ImportReport report;
    fuzz::RenderingFeedback feedback;
    io::ImportOptions options;
    options.unitGiven = true;
    options.report = &report;
    options.feedback = &feedback;
    // An error is an answer like any other: header line missing, unit unknown, and so on.
    (void)io::TextTableReader::importLines(lines, "fuzz.txt", document, options);
    (void)report.lines();
    fuzz::require(document.table.analysisCount() < document.table.rowCount() ||
                      document.table.analysisCount() == 0,
                  "every analysis has its row");
    return 0;
}
