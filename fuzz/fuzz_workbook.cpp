// Fuzz target: the built-in workbook reader on any bytes (an .xlsx, .ods or .xls as far as its
// first bytes go), every sheet selected and its cells read. FreeXL reads .xls from a path, so
// the input is written to a file first.
#include "fuzz_support.h"

#include "io/workbook/built_in_workbook.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

// FreeXL 1.0.6 hands iconv a stack buffer with a length taken from the file, unchecked: a
// damaged string record is read past its end (the conversion then fails and the open is
// refused, code -20). The over-read is the library's, not the reader's; it is kept out of the
// reports so that the run goes on looking for faults of ours (and for crashes, which still stop it).
extern "C" const char* __asan_default_suppressions()
{
    return "interceptor_via_lib:libfreexl.so\n";
}

// The same library forgets a buffer of 3 KiB on some damaged files, even though the handle is
// closed: a leak of its own, kept out of the reports likewise.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfreexl.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    using namespace vsq;
    using io::BuiltInWorkbook;
    static const fuzz::ScratchDirectory directory("workbook");
    const auto path =
        directory.write("input", std::string_view(reinterpret_cast<const char*>(data), size));
    BuiltInWorkbook workbook;
    const auto opened = workbook.open(path);
    if (!opened) {
        fuzz::require(!opened.error().message.empty(), "a refusal says why");
        fuzz::require(workbook.sheet() == 0 && workbook.sheetNames().empty(),
                      "a refused workbook leaves nothing open");
        return 0;
    }
    fuzz::require(workbook.sheet() == 1, "the first sheet is open");
    const int sheets = static_cast<int>(workbook.sheetNames().size());
    for (int sheet = 1; sheet <= sheets; ++sheet) {
        if (!workbook.selectSheet(sheet))
            continue; // a damaged sheet is an answer like any other
        fuzz::require(workbook.sheet() == sheet, "the selected sheet is current");
        fuzz::require(workbook.lastRow() <= BuiltInWorkbook::kMaxRows &&
                          workbook.lastColumn() <= BuiltInWorkbook::kMaxColumns,
                      "a sheet stays within a spreadsheet's size");
        // Every cell of the used range, bounded so that one input stays quick.
        const int rows = std::min(workbook.lastRow(), 512);
        const int columns = std::min(workbook.lastColumn(), 256);
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= columns; ++c)
                fuzz::require(workbook.cell(r, c).size() <= BuiltInWorkbook::kMaxCellBytes,
                              "a cell's text is cut to the spreadsheet limit");
        workbook.setCell(1, 1, "x");
        fuzz::require(workbook.cell(1, 1) == "x", "a written cell reads back");
    }
    fuzz::require(!workbook.selectSheet(sheets + 1), "a sheet past the last is refused");
    workbook.close();
    fuzz::require(workbook.sheet() == 0, "closed");
    return 0;
}
