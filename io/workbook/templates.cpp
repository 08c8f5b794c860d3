/*
 * Builds the sheets of each template workbook as rows of cell texts and hands them to
 * writeWorkbook. Each builder returns a single sheet. The standard sheet holds only a place line
 * and the canonical header row. The balance and drift models add kModelRows rows of formulas whose
 * references are built from each row's number. templateName and templateSheets switch on the same
 * enum, and writeTemplate writes to the templatePath it returns.
 */
#include "templates.h"

#include "engine/canonical_columns.h"
#include "engine/number_format.h"
#include "engine/species_table.h"

namespace vsq::io {

namespace {

namespace header = engine::header;

// Rows of the models that hold formulas ready for analyses.
constexpr int kModelRows = 100;

// The molar mass as formula text, with "." as the decimal separator. A species missing from the
// table gives 1, so the formula still divides by a number instead of breaking.
std::string mass(const engine::SpeciesTable& species, std::string_view name)
{
    const engine::Species* s = species.find(name);
    return engine::formatGeneral(s ? s->molarMass : 1.0L, 7, '.');
}

std::vector<WorkbookSheet> standard()
{
    WorkbookSheet sheet{"Analyses", {}};
    // Row 1 holds the "Lieu : " label, which lies inside rows 1 to 5 where findKeywordCell looks
    // for "LIEU". Row 2 stays empty, so the headers land in row 3.
    sheet.rows.push_back({"Lieu : "});
    sheet.rows.push_back({});
    std::vector<std::string> headers = {
        std::string(header::name),        std::string(header::label),
        std::string(header::date),        std::string(header::group),
        std::string(header::temperature), std::string(header::ph),
        std::string(header::conductivity)};
    // The measures follow the seven descriptive columns in this order, 27 of them, giving 34
    // headers in all.
    for (std::string_view ion :
         {header::calcium, header::magnesium, header::sodium, header::potassium,
          header::bicarbonate, header::carbonate, header::chloride, header::sulphate,
          header::nitrate, header::nitrite, header::ammonium, header::phosphate,
          header::fluoride, header::bromide, header::iron, header::manganese, header::strontium,
          header::lithium, header::silica, header::toc, header::oxygen18, header::deuterium,
          header::tritium, header::redoxPotential, header::oxygen, header::flow,
          header::alkalinity})
        headers.emplace_back(ion);
    sheet.rows.push_back(std::move(headers));
    return {sheet};
}

std::vector<WorkbookSheet> balance(const engine::SpeciesTable& species)
{
    WorkbookSheet sheet{"Balance", {}, true};
    sheet.rows.push_back({"Balance ionique : concentrations en mg/L, sommes en meq/L"});
    sheet.rows.push_back({});
    // Header in row 3, so columns B to J hold Ca to NO3 in mg/L and K, L and M hold the two sums
    // and the balance that the formulas below reference.
    sheet.rows.push_back({"Nom", "Ca", "Mg", "Na", "K", "HCO3", "CO3", "Cl", "SO4", "NO3",
                          "Cations meq/L", "Anions meq/L", "Balance %"});
    const std::string ca = mass(species, header::calcium), mg = mass(species, header::magnesium),
                      na = mass(species, header::sodium), k = mass(species, header::potassium),
                      hco3 = mass(species, header::bicarbonate),
                      co3 = mass(species, header::carbonate),
                      cl = mass(species, header::chloride), so4 = mass(species, header::sulphate),
                      no3 = mass(species, header::nitrate);
    // Rows 4 to 103, starting right under the header; n is the sheet row written into every
    // reference.
    for (int r = 4; r < 4 + kModelRows; ++r) {
        const std::string n = std::to_string(r);
        std::vector<std::string> row(13);
        // Cations in meq/L: each concentration divided by its molar mass, times 2 for the divalent
        // Ca and Mg. The cell stays empty while B to E are all empty. For row 4 this reads
        // =IF(COUNT(B4:E4)=0,"",B4/<Ca mass>*2+...).
        row[10] = "=IF(COUNT(B" + n + ":E" + n + ")=0,\"\",B" + n + "/" + ca + "*2+C" + n + "/" +
                  mg + "*2+D" + n + "/" + na + "+E" + n + "/" + k + ")";
        // Anions in the same way over F to J, with CO3 and SO4 doubled.
        row[11] = "=IF(COUNT(F" + n + ":J" + n + ")=0,\"\",F" + n + "/" + hco3 + "+G" + n + "/" +
                  co3 + "*2+H" + n + "/" + cl + "+I" + n + "/" + so4 + "*2+J" + n + "/" + no3 +
                  ")";
        // Balance in percent, (K-L)/(K+L)*100, left empty while either sum is empty. For example,
        // K=5 and L=4.8 give 0.2/9.8*100 ≈ 2.04.
        row[12] = "=IF(OR(K" + n + "=\"\",L" + n + "=\"\"),\"\",(K" + n + "-L" + n + ")/(K" + n +
                  "+L" + n + ")*100)";
        sheet.rows.push_back(std::move(row));
    }
    return {sheet};
}

std::vector<WorkbookSheet> carbon14()
{
    WorkbookSheet sheet{"C14", {}};
    sheet.rows.push_back({"Carbone 14 : activités des analyses (pcm), δ13C (‰ PDB)"});
    // Title in row 1 and blank rows 2 to 10 put the header in row kCarbon14FirstRow-1 = 11, so
    // analysis 1 falls in row 12.
    for (int r = 2; r < kCarbon14FirstRow - 1; ++r)
        sheet.rows.push_back({});
    sheet.rows.push_back({"Nom", "", "", "T°C", "pH", "TAC", "a_C14", "", "13C", "δ13C sol",
                          "A0 sol (pcm)", "δ13C carbonates", "a_C14 carbonates"});
    return {sheet};
}

std::vector<WorkbookSheet> drift()
{
    WorkbookSheet sheet{"Dérive", {}, true};
    sheet.rows.push_back({"Correction de dérive linéaire entre 2 points (étalon mesuré au début "
                          "et à la fin de la série)"});
    sheet.rows.push_back({});
    // C3 takes the true value of the standard. C4 and E4 take the start measurement and its order
    // number, and C5 and E5 take the end ones. The formulas below read these cells through
    // absolute references.
    sheet.rows.push_back({"", "Valeur vraie de l'étalon", ""});
    sheet.rows.push_back({"", "Etalon mesuré au début", "", "n° d'ordre", ""});
    sheet.rows.push_back({"", "Etalon mesuré à la fin", "", "n° d'ordre", ""});
    sheet.rows.push_back({});
    sheet.rows.push_back({"Nom", "n° d'ordre", "mesure", "mesure corrigée"});
    // Rows 8 to 107, right under the header in row 7.
    for (int r = 8; r < 8 + kModelRows; ++r) {
        const std::string n = std::to_string(r);
        // The corrected measure divides the measure by the standard's reading interpolated at the
        // row's order number, then scales it by the true value. It stays empty without a measure
        // or when both order numbers are equal, which would divide by zero. For example, true
        // value 10, start 10 at order 1, end 12 at order 11, and measure 6 at order 6 interpolate
        // to 11, giving 6*10/11 ≈ 5.45.
        sheet.rows.push_back(
            {"", "", "",
             "=IF(OR(C" + n + "=\"\",$E$5=$E$4),\"\",C" + n + "*$C$3/($C$4+($C$5-$C$4)*(B" + n +
                 "-$E$4)/($E$5-$E$4)))"});
    }
    return {sheet};
}

} // namespace

const char* templateName(WorkbookTemplate which)
{
    switch (which) {
    case WorkbookTemplate::Standard:
        return "B_exemple";
    case WorkbookTemplate::Balance:
        return "Balance";
    case WorkbookTemplate::Carbon14:
        return "C14 FH RS 2f";
    case WorkbookTemplate::DriftCorrection:
        return "correction de dérive linéaire entre 2 points";
    }
    // A value outside the four enumerators falls back to the standard template, as templateSheets
    // does.
    return "B_exemple";
}

std::vector<WorkbookSheet> templateSheets(WorkbookTemplate which,
                                          const engine::SpeciesTable& species)
{
    switch (which) {
    case WorkbookTemplate::Standard:
        return standard();
    case WorkbookTemplate::Balance:
        return balance(species);
    case WorkbookTemplate::Carbon14:
        return carbon14();
    case WorkbookTemplate::DriftCorrection:
        return drift();
    }
    return standard();
}

std::filesystem::path templatePath(WorkbookTemplate which, const std::filesystem::path& directory)
{
    return directory / (std::string(templateName(which)) + ".xlsx");
}

engine::Result<std::filesystem::path> writeTemplate(WorkbookTemplate which,
                                                    const std::filesystem::path& directory,
                                                    const engine::SpeciesTable& species)
{
    const std::filesystem::path path = templatePath(which, directory);
    // A write failure is passed on as the error; the path is returned only after a successful
    // write.
    if (auto written = writeWorkbook(path, templateSheets(which, species)); !written)
        return written.error();
    return path;
}

} // namespace vsq::io
