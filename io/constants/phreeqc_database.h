// The PHREEQC database format ("wateq4f.dat"), read into the rows of the constants table.
#pragma once

#include <string>
#include <vector>

namespace vsq::engine {
class ConstantsTable;
}

namespace vsq::io {

// True when the lines hold at least one of the database's keyword sections
// (SOLUTION_MASTER_SPECIES, SOLUTION_SPECIES or PHASES) at the start of a line.
bool isPhreeqcDatabase(const std::vector<std::string>& lines);

// Appends the solution species and phases of a PHREEQC-format database to `table`, after the
// rows it holds: from "SOLUTION_SPECIES" up to "EXCHANGE_MASTER_SPECIES". Tabs and runs of
// blanks both separate fields. Exponents written "e" are stored as "E" (the cell parsing stops
// at "e"), and a "delta_h" given in kJ is stored converted to kcal/mol. Numbers are written with
// the table's decimal separator.
void readPhreeqcDatabase(const std::vector<std::string>& lines, engine::ConstantsTable& table);

} // namespace vsq::io
