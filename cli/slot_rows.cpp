/*
 * Decides where the diagram verbs get their analyses: from the selection column's slots already in
 * the file, or from the --rows list written into that column. Callers run it before building the
 * diagram, since it may change the table the diagram reads.
 */
#include "slot_rows.h"

#include "commands.h"

#include "diagrams/frame/selection_slots.h"

#include "engine/document.h"

#include <algorithm>
#include <string>

namespace vsq::cli {

int fillSlotsFromRows(engine::Document& document, std::string_view header, int count,
                      const std::vector<int>& rows, std::string_view example, std::FILE* err)
{
    engine::AnalysisTable& table = document.table;
    const std::string name(header);
    const std::vector<int> filled = diagrams::selectionSlots(table, header, count);
    // A slot entry of 0 names no row, so any nonzero entry means the file chose its own analyses.
    const bool fileHasSlots =
        std::any_of(filled.begin(), filled.end(), [](int row) { return row != 0; });
    if (fileHasSlots) {
        if (!rows.empty())
            std::fprintf(err, "vasquels-cli: les cases %s du fichier sont gardées, --rows n'est "
                              "pas appliqué\n", name.c_str());
        return kExitOk;
    }
    if (rows.empty()) {
        std::fprintf(err, "vasquels-cli: aucune analyse dans les cases %s du fichier : les "
                          "choisir avec --rows (par exemple --rows %s)\n",
                     name.c_str(), std::string(example).c_str());
        return kExitInput;
    }
    // Only the upper bound is checked here. Every row is tested before any cell is written, so a
    // bad row leaves the table unchanged.
    for (int row : rows)
        if (row > table.analysisCount()) {
            std::fprintf(err, "vasquels-cli: --rows : pas d'analyse %d (le fichier en a %d)\n",
                         row, table.analysisCount());
            return kExitInput;
        }
    const int column = table.findColumn(header);
    if (column < 0) {
        std::fprintf(err, "vasquels-cli: aucune colonne %s dans <%s>\n", name.c_str(),
                     document.fileName.c_str());
        return kExitInput;
    }
    // Each listed row gets its slot number as text: rows {4, 9} put "1" in row 4 and "2" in row 9.
    // Rows beyond count are not written.
    for (size_t k = 0; k < rows.size() && static_cast<int>(k) < count; ++k)
        table.setCell(rows[k], column, std::to_string(k + 1));
    return kExitOk;
}

} // namespace vsq::cli
