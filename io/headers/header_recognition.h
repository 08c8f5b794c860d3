// Column-header recognition: which source column feeds which canonical column.
#pragma once

#include <string>
#include <string_view>

namespace vsq::io {

class CorrespondenceFile;

// Repairs the accents of UTF-8 text that was read as Windows-1252 ("Ã©" -> "é", "Â°" -> "°",
// "Ã´", "Ã¨", "Ã§", "Ã" + no-break space -> "à", "Ã¢", "Ãª", "Ã®", "Ã»"): every occurrence of
// these sequences is replaced; any other "Ã" or "Â" stays. Linear in the length of the text.
std::string repairAccents(std::string_view text);

// The canonical name of a text-import header field, given trimmed (it is put in upper case
// here too): everything from the first "(" and then from the first "[" is cut and the rest
// trimmed, so 'CA (MG/L)' reads "CA"; that is compared with the built-in aliases
// ("CALCIUM" -> "CA", "MAGNESIUM" -> "Mg" ...), then with the correspondence file's fields;
// without a match the cut, trimmed field comes back.
std::string textImportCanonicalName(std::string_view upperField,
                                    const CorrespondenceFile* correspondence);

} // namespace vsq::io
