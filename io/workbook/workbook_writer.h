// Writes sheets of texts as an .xlsx workbook (the templates and exports a spreadsheet opens):
// a text that is a plain number becomes a number cell, the first row of each sheet is bold.
#pragma once

#include "engine/result.h"

#include <filesystem>
#include <string>
#include <vector>

namespace vsq::io {

struct WorkbookSheet {
    std::string name;
    std::vector<std::vector<std::string>> rows; // rows of cell texts, from column A
    bool formulas = false; // texts beginning with "=" are written as formulas (the templates)
    // Columns (0-based) whose cells stay texts even when they read as numbers: sample names
    // such as "007" keep their zeros.
    std::vector<size_t> textColumns = {};
};

engine::Result<void> writeWorkbook(const std::filesystem::path& path,
                                   const std::vector<WorkbookSheet>& sheets);

// The value of a text that is a plain decimal number once trimmed ("12.5", " -3e2 "), written
// as a number cell; false for anything else ("<0,5", "12 mg", "0x1A", "inf").
bool plainNumber(std::string_view text, double& value);

} // namespace vsq::io
