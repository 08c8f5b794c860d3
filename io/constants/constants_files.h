// The constants table's files: "wateq4f_comma.dat" (saved table) and "wateq4f.dat" (PHREEQC).
#pragma once

#include "engine/constants_table.h"
#include "engine/result.h"

#include <filesystem>
#include <string>

namespace vsq::io {

inline constexpr const char* kCommaConstantsFile = "wateq4f_comma.dat";
inline constexpr const char* kDatabaseFile = "wateq4f.dat";

// The constants table as the program builds it at start, from the files in `directory`:
// rows 1 to 3, then "wateq4f_comma.dat" if present, else "wateq4f.dat", else the built-in
// rows 4 to 8; K(T) refreshed for 25 degrees C. The status tells the source.
// A database that cannot be used (unreadable, or no PHREEQC database) is passed over for the
// next source, and `problem`, when given, receives why.
engine::ConstantsTable loadConstants(const std::filesystem::path& directory, char separator,
                                     std::string* problem = nullptr);

// The same with an explicit database file (PHREEQC format), or none for the built-in rows. A
// file without any SOLUTION_SPECIES, SOLUTION_MASTER_SPECIES or PHASES section is no PHREEQC
// database: NotATable.
engine::Result<engine::ConstantsTable> loadConstantsFrom(const std::filesystem::path& database,
                                                         char separator);

// Writes every row, header first, as comma text in Windows-1252 with CR LF.
engine::Result<void> saveCommaConstants(const engine::ConstantsTable& table,
                                        const std::filesystem::path& path);

} // namespace vsq::io
