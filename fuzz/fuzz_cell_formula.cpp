// Fuzz target: the formula of a value typed into the grid, in any column, under both decimal
// separators. A typed text is either kept as typed or replaced by a number in the general format.
#include "fuzz_support.h"

#include "engine/analysis_table.h"
#include "engine/grid/cell_formula.h"
#include "engine/number_format.h"
#include "engine/species_table.h"
#include "engine/text_util.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using namespace vsq;

constexpr int kGeneralDigits = 15; // of the numbers the formula writes

bool isNonFinite(std::string_view text)
{
    return text == "INF" || text == "-INF" || text == "NAN";
}

} // namespace

// The first byte chooses the column of the edited cell; the rest is the typed text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const engine::SpeciesTable species;
    static const engine::AnalysisTable table;
    const int column = static_cast<int>(data[0]) % (table.columnCount() + 1) - 1;
    const std::string_view typed(reinterpret_cast<const char*>(data) + 1, size - 1);
    fuzz::RenderingFeedback feedback;

    if (auto value = engine::evaluateArithmetic(typed, &feedback))
        (void)engine::formatGeneral(*value, kGeneralDigits, '.');

    for (const char separator : {'.', ','}) {
        const std::string result =
            engine::evaluateCellFormula(table, species, 1, column, typed, separator, &feedback);
        if (result == engine::trimmed(typed) || isNonFinite(result))
            continue;
        // A replaced text is a number as the general format writes it.
        const long double value = engine::parseNumber(result, separator);
        if (fuzz::readsBack(value))
            fuzz::require(engine::formatGeneral(value, kGeneralDigits, separator) == result,
                          "a computed cell is a number in the general format", result);
        fuzz::require(engine::isNumeric(result, separator),
                      "a computed cell passes the numeric check", result);
    }
    return 0;
}
