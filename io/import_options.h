// What every table reader needs to know besides the file.
#pragma once

#include <filesystem>

namespace vsq::engine {
class Feedback;
class SpeciesTable;
}

namespace vsq::io {

class CorrespondenceFile;

// The unit of the ion columns in a source file.
enum class SourceUnit { MgPerL = 0, MeqPerL = 1, MmolPerL = 2 };

// "mg/L", "meq/L", "mmol/L".
const char* unitName(SourceUnit unit);
// The unit of such a name (letter case ignored, spaces trimmed); false when it is none of them.
bool parseUnit(const std::string& text, SourceUnit& unit);

struct ImportOptions {
    // The unit chosen by the user; used when the file names none.
    bool unitGiven = false;
    SourceUnit unit = SourceUnit::MgPerL;
    // The data file's other sections (legends, styles, diagram settings) too.
    bool withSettings = true;
    // User aliases of column headers; may be null.
    const CorrespondenceFile* correspondence = nullptr;
    // Molar masses and charges for the unit conversion; the built-in table when null.
    const engine::SpeciesTable* species = nullptr;
    // Progress, questions and notices; may be null.
    engine::Feedback* feedback = nullptr;
};

} // namespace vsq::io
