// Which table column a source column feeds, and in which unit.
#include "header_mapping.h"

#include "correspondence_file.h"
#include "header_recognition.h"
#include "header_text.h"

#include "engine/canonical_columns.h"
#include "engine/species_table.h"
#include "engine/text_util.h"

#include <algorithm>
#include <array>
#include <span>

namespace vsq::io {

namespace {

// What a name in the table of known names stands for.
enum class NameKind {
    // Column and Alkalinity names go on to the unit check in fromMeaning; Recomputed and Legend
    // names return from it early with their own status, no unit and the default identity
    // conversion.
    Column,     // a table column
    Alkalinity, // an alkalinity: "HCO3" through its unit and basis
    Recomputed, // a quantity the program computes itself
    Legend,     // the legends of the groups
};

// knownMeaning scans the entries in order and stops at the first whose folded text equals the
// header's comparable form, so when two entries share a folded text the earlier one decides.
// Strength comes out as 1 for an alkalinity or a name with a non-self basis, and 2 for any other
// entry.
struct KnownName {
    // Compared byte for byte with the output of comparable(), so an entry is only ever found if it
    // is written exactly as comparable() would render a header.
    std::string_view folded; // upper case, no accents, "_" as a space
    // The target column; the legend entries give a literal name here rather than an engine::header
    // constant, and chooseColumn uses the same literal.
    std::string_view column;
    NameKind kind = NameKind::Column;
    // Copied into the column's unit by fromMeaning only when the header's own unit text named no
    // basis, so a written "as CaCO3" outranks what the name implies.
    Basis basis = Basis::Self; // what the name says the values are expressed as
    // Only when written in capitals: "Ce" and "Th" are cerium and thorium, "CE" and "TH" the
    // French abbreviations of conductivity and hardness.
    bool capitalsOnly = false;
};

// Names that laboratories and published data sets give their columns, in English, French,
// German and Spanish. A name must match a whole header (its unit and qualifiers set apart).
constexpr KnownName kKnownNames[] = {
    // Field measurements.
    {"TEMPERATURE", engine::header::temperature},
    {"TEMP", engine::header::temperature},
    {"T", engine::header::temperature},
    {"TW", engine::header::temperature},
    {"WATER TEMPERATURE", engine::header::temperature},
    {"WATER TEMP", engine::header::temperature},
    {"T WATER", engine::header::temperature},
    {"TEMPERATURE EAU", engine::header::temperature},
    {"TEMPERATURE DE L'EAU", engine::header::temperature},
    {"T EAU", engine::header::temperature},
    {"TEMP EAU", engine::header::temperature},
    {"WASSERTEMPERATUR", engine::header::temperature},
    {"TEMPERATUR", engine::header::temperature},
    {"TEMPERATURA", engine::header::temperature},
    {"TEMPERATURA AGUA", engine::header::temperature},
    {"TEMPERATURA DEL AGUA", engine::header::temperature},
    {"PH-WERT", engine::header::ph},
    {"PH WERT", engine::header::ph},
    {"PH-VALUE", engine::header::ph},
    {"POTENTIEL EN HYDROGENE", engine::header::ph},
    {"POTENTIEL EN HYDROGENE (PH)", engine::header::ph},
    {"CONDUCTIVITY", engine::header::conductivity},
    {"EC", engine::header::conductivity},
    {"COND", engine::header::conductivity},
    {"SPC", engine::header::conductivity},
    {"SPCOND", engine::header::conductivity},
    {"SPECIFIC CONDUCTANCE", engine::header::conductivity},
    {"SPECIFIC CONDUCTIVITY", engine::header::conductivity},
    {"ELECTRICAL CONDUCTIVITY", engine::header::conductivity},
    {"ELECTRIC CONDUCTIVITY", engine::header::conductivity},
    {"EC25", engine::header::conductivity},
    {"CE", engine::header::conductivity, NameKind::Column, Basis::Self, true},
    {"C.E.", engine::header::conductivity},
    {"C.E", engine::header::conductivity},
    {"CONDUCTIVITE", engine::header::conductivity},
    {"CONDUCTIVITE ELECTRIQUE", engine::header::conductivity},
    {"LEITFAHIGKEIT", engine::header::conductivity},
    {"ELEKTRISCHE LEITFAHIGKEIT", engine::header::conductivity},
    {"EL. LEITFAHIGKEIT", engine::header::conductivity},
    {"LF", engine::header::conductivity},
    {"CONDUCTIVIDAD", engine::header::conductivity},
    {"CONDUCTIVIDAD ELECTRICA", engine::header::conductivity},
    {"C25", engine::header::conductivity},
    {"EH", engine::header::redoxPotential},
    {"E H", engine::header::redoxPotential},
    {"POTENTIEL REDOX", engine::header::redoxPotential},
    {"REDOX POTENTIAL EH", engine::header::redoxPotential},
    {"DO", engine::header::oxygen},
    {"OXYGEN", engine::header::oxygen},
    {"OXYGENE", engine::header::oxygen},
    {"OD", engine::header::oxygen},
    {"SAUERSTOFF", engine::header::oxygen},
    {"OXIGENO", engine::header::oxygen},
    {"O2 DISSOUS", engine::header::oxygen},
    {"DENSITE", engine::header::density},
    {"DENSITY", engine::header::density},
    {"DICHTE", engine::header::density},
    {"DENSIDAD", engine::header::density},
    {"DEBIT", engine::header::flow},
    {"FLOW", engine::header::flow},
    {"FLOW RATE", engine::header::flow},
    {"DISCHARGE", engine::header::flow},
    {"ABFLUSS", engine::header::flow},
    {"SCHUTTUNG", engine::header::flow},
    {"CAUDAL", engine::header::flow},
    // Alkalinity: into "HCO3" by its unit; "TAC" stays "TAC".
    {"ALKALINITY", engine::header::bicarbonate, NameKind::Alkalinity},
    {"ALK", engine::header::bicarbonate, NameKind::Alkalinity},
    {"ALK.", engine::header::bicarbonate, NameKind::Alkalinity},
    {"ALCALINITE", engine::header::bicarbonate, NameKind::Alkalinity},
    {"ALCALINIDAD", engine::header::bicarbonate, NameKind::Alkalinity},
    {"ALKALINITAT", engine::header::bicarbonate, NameKind::Alkalinity},
    {"TITRE ALCALIMETRIQUE COMPLET", engine::header::alkalinity},
    // Cations.
    {"CALCIUM", engine::header::calcium},
    {"CALCIO", engine::header::calcium},
    {"KALZIUM", engine::header::calcium},
    {"MAGNESIUM", engine::header::magnesium},
    {"MAGNESIO", engine::header::magnesium},
    {"SODIUM", engine::header::sodium},
    {"SODIO", engine::header::sodium},
    {"NATRIUM", engine::header::sodium},
    {"POTASSIUM", engine::header::potassium},
    {"POTASIO", engine::header::potassium},
    {"KALIUM", engine::header::potassium},
    {"FE", engine::header::iron},
    {"IRON", engine::header::iron},
    {"HIERRO", engine::header::iron},
    {"EISEN", engine::header::iron},
    {"FER TOTAL", engine::header::iron},
    {"FE2+", engine::header::ironII},
    {"FE++", engine::header::ironII},
    {"FE 2+", engine::header::ironII},
    {"FE (II)", engine::header::ironII},
    {"FE II", engine::header::ironII},
    {"FEII", engine::header::ironII},
    {"FERROUS IRON", engine::header::ironII},
    {"FER FERREUX", engine::header::ironII},
    {"FER II", engine::header::ironII},
    {"FER (II)", engine::header::ironII},
    {"FE3+", engine::header::ironIII},
    {"FE+++", engine::header::ironIII},
    {"FE 3+", engine::header::ironIII},
    {"FE (III)", engine::header::ironIII},
    {"FE III", engine::header::ironIII},
    {"FEIII", engine::header::ironIII},
    {"FERRIC IRON", engine::header::ironIII},
    {"FER FERRIQUE", engine::header::ironIII},
    {"FER III", engine::header::ironIII},
    {"FER (III)", engine::header::ironIII},
    {"MANGANESE", engine::header::manganese},
    {"MANGANESO", engine::header::manganese},
    {"MANGAN", engine::header::manganese},
    {"STRONTIUM", engine::header::strontium},
    {"ESTRONCIO", engine::header::strontium},
    {"LI", engine::header::lithium},
    {"LITHIUM", engine::header::lithium},
    {"LITIO", engine::header::lithium},
    {"ALUMINIUM", engine::header::aluminium},
    {"ALUMINUM", engine::header::aluminium},
    {"ALUMINIO", engine::header::aluminium},
    {"AMMONIUM", engine::header::ammonium},
    {"AMONIO", engine::header::ammonium},
    // Anions.
    {"BICARBONATE", engine::header::bicarbonate},
    {"BICARBONATES", engine::header::bicarbonate},
    {"HYDROGENOCARBONATE", engine::header::bicarbonate},
    {"HYDROGENOCARBONATES", engine::header::bicarbonate},
    {"HYDROGENCARBONAT", engine::header::bicarbonate},
    {"BICARBONATO", engine::header::bicarbonate},
    {"BICARBONATOS", engine::header::bicarbonate},
    {"HYDROGEN CARBONATE", engine::header::bicarbonate},
    {"CO3H", engine::header::bicarbonate},
    {"BICARB", engine::header::bicarbonate},
    {"CARBONATE", engine::header::carbonate},
    {"CARBONATES", engine::header::carbonate},
    {"CARBONATO", engine::header::carbonate},
    {"CARBONATOS", engine::header::carbonate},
    {"CARBONAT", engine::header::carbonate},
    {"CHLORIDE", engine::header::chloride},
    {"CHLORIDES", engine::header::chloride},
    {"CHLORURE", engine::header::chloride},
    {"CHLORURES", engine::header::chloride},
    {"CLORURO", engine::header::chloride},
    {"CLORUROS", engine::header::chloride},
    {"CHLORID", engine::header::chloride},
    {"SULFATE", engine::header::sulphate},
    {"SULFATES", engine::header::sulphate},
    {"SULPHATE", engine::header::sulphate},
    {"SULPHATES", engine::header::sulphate},
    {"SULFATO", engine::header::sulphate},
    {"SULFATOS", engine::header::sulphate},
    {"SULFAT", engine::header::sulphate},
    {"S04", engine::header::sulphate},
    {"PHOSPHATE", engine::header::phosphate},
    {"PHOSPHATES", engine::header::phosphate},
    {"ORTHOPHOSPHATE", engine::header::phosphate},
    {"ORTHOPHOSPHATES", engine::header::phosphate},
    {"FOSFATO", engine::header::phosphate},
    {"FOSFATOS", engine::header::phosphate},
    {"PHOSPHAT", engine::header::phosphate},
    {"NITRATE", engine::header::nitrate},
    {"NITRATES", engine::header::nitrate},
    {"NITRATO", engine::header::nitrate},
    {"NITRATOS", engine::header::nitrate},
    {"NITRAT", engine::header::nitrate},
    {"NITRITE", engine::header::nitrite},
    {"NITRITES", engine::header::nitrite},
    {"NITRITO", engine::header::nitrite},
    {"NITRITOS", engine::header::nitrite},
    {"NITRIT", engine::header::nitrite},
    {"HS", engine::header::hydrogenSulphide},
    {"BISULFIDE", engine::header::hydrogenSulphide},
    {"HYDROGENOSULFURE", engine::header::hydrogenSulphide},
    {"SULFIDE", engine::header::sulphide},
    {"SULPHIDE", engine::header::sulphide},
    {"SULFIDES", engine::header::sulphide},
    {"SULFURE", engine::header::sulphide},
    {"SULFURES", engine::header::sulphide},
    {"SULFURO", engine::header::sulphide},
    {"SULFID", engine::header::sulphide},
    {"FLUORIDE", engine::header::fluoride},
    {"FLUORIDES", engine::header::fluoride},
    {"FLUORURE", engine::header::fluoride},
    {"FLUORURES", engine::header::fluoride},
    {"FLUOR", engine::header::fluoride},
    {"FLUORURO", engine::header::fluoride},
    {"FLUORID", engine::header::fluoride},
    {"BROMIDE", engine::header::bromide},
    {"BROMIDES", engine::header::bromide},
    {"BROMURE", engine::header::bromide},
    {"BROMURES", engine::header::bromide},
    {"BROMURO", engine::header::bromide},
    {"BROMID", engine::header::bromide},
    {"FREE CO2", engine::header::carbonDioxide},
    {"CO2 LIBRE", engine::header::carbonDioxide},
    {"GAZ CARBONIQUE", engine::header::carbonDioxide},
    {"SILICA", engine::header::silica},
    {"SILICE", engine::header::silica},
    {"KIESELSAURE", engine::header::silica},
    // Expressed as an element: converted into the ion.
    {"SI", engine::header::silica, NameKind::Column, Basis::Silicon},
    {"SILICON", engine::header::silica, NameKind::Column, Basis::Silicon},
    {"SILICIUM", engine::header::silica, NameKind::Column, Basis::Silicon},
    {"SILICIO", engine::header::silica, NameKind::Column, Basis::Silicon},
    {"NO3-N", engine::header::nitrate, NameKind::Column, Basis::Nitrogen},
    {"NO3 N", engine::header::nitrate, NameKind::Column, Basis::Nitrogen},
    {"N-NO3", engine::header::nitrate, NameKind::Column, Basis::Nitrogen},
    {"NITRATE-N", engine::header::nitrate, NameKind::Column, Basis::Nitrogen},
    {"NITRATE NITROGEN", engine::header::nitrate, NameKind::Column, Basis::Nitrogen},
    {"NO2-N", engine::header::nitrite, NameKind::Column, Basis::Nitrogen},
    {"NO2 N", engine::header::nitrite, NameKind::Column, Basis::Nitrogen},
    {"N-NO2", engine::header::nitrite, NameKind::Column, Basis::Nitrogen},
    {"NITRITE-N", engine::header::nitrite, NameKind::Column, Basis::Nitrogen},
    {"NH4-N", engine::header::ammonium, NameKind::Column, Basis::Nitrogen},
    {"NH4 N", engine::header::ammonium, NameKind::Column, Basis::Nitrogen},
    {"N-NH4", engine::header::ammonium, NameKind::Column, Basis::Nitrogen},
    {"AMMONIUM-N", engine::header::ammonium, NameKind::Column, Basis::Nitrogen},
    {"PO4-P", engine::header::phosphate, NameKind::Column, Basis::Phosphorus},
    {"P-PO4", engine::header::phosphate, NameKind::Column, Basis::Phosphorus},
    {"SO4-S", engine::header::sulphate, NameKind::Column, Basis::Sulphur},
    // Other inputs.
    {"TOTAL ORGANIC CARBON", engine::header::toc},
    {"ORGANIC CARBON", engine::header::toc},
    {"COT", engine::header::toc},
    {"CARBONE ORGANIQUE TOTAL", engine::header::toc},
    {"CARBONE ORGANIQUE", engine::header::toc},
    {"O18", engine::header::oxygen18},
    {"D18O", engine::header::oxygen18},
    {"DELTA18O", engine::header::oxygen18},
    {"DELTA 18O", engine::header::oxygen18},
    {"DELTA O18", engine::header::oxygen18},
    {"DELTA O 18", engine::header::oxygen18},
    {"DELTA O-18", engine::header::oxygen18},
    {"DELTA 18 O", engine::header::oxygen18},
    {"OXYGEN 18", engine::header::oxygen18},
    {"OXYGEN-18", engine::header::oxygen18},
    {"OXYGENE 18", engine::header::oxygen18},
    {"D O18", engine::header::oxygen18},
    {"D 18O", engine::header::oxygen18},
    {"D2H", engine::header::deuterium},
    {"DELTA2H", engine::header::deuterium},
    {"DELTA 2H", engine::header::deuterium},
    {"DELTA H2", engine::header::deuterium},
    {"DELTA H 2", engine::header::deuterium},
    {"DELTA H-2", engine::header::deuterium},
    {"DELTA D", engine::header::deuterium},
    {"DD", engine::header::deuterium},
    {"DEUTERIUM", engine::header::deuterium},
    {"D 2H", engine::header::deuterium},
    {"C13", engine::header::carbon13},
    {"D13C", engine::header::carbon13},
    {"DELTA13C", engine::header::carbon13},
    {"DELTA 13C", engine::header::carbon13},
    {"DELTA C13", engine::header::carbon13},
    {"DELTA C 13", engine::header::carbon13},
    {"D13C DIC", engine::header::carbon13},
    {"D13C-DIC", engine::header::carbon13},
    {"A14C", engine::header::carbon14Activity},
    {"14C", engine::header::carbon14Activity},
    {"C14", engine::header::carbon14Activity},
    {"CARBON 14", engine::header::carbon14Activity},
    {"CARBON-14", engine::header::carbon14Activity},
    {"CARBONE 14", engine::header::carbon14Activity},
    {"RADIOCARBON", engine::header::carbon14Activity},
    {"TRITIUM", engine::header::tritium},
    {"TRITIO", engine::header::tritium},
    // Texts.
    {"LIBELLE", engine::header::label},
    {"LABEL", engine::header::label},
    {"DESCRIPTION", engine::header::label},
    {"BESCHREIBUNG", engine::header::label},
    {"DESCRIPCION", engine::header::label},
    {"SAMPLING DATE", engine::header::date},
    {"SAMPLE DATE", engine::header::date},
    {"DATE OF SAMPLING", engine::header::date},
    {"DATUM", engine::header::date},
    {"FECHA", engine::header::date},
    {"DATE PRELEVEMENT", engine::header::date},
    {"DATE DE PRELEVEMENT", engine::header::date},
    {"PROBENAHMEDATUM", engine::header::date},
    {"GROUPES", engine::header::group},
    {"GROUP", engine::header::group},
    {"GROUPS", engine::header::group},
    {"GRUPPE", engine::header::group},
    {"GRUPO", engine::header::group},
    // What the program computes itself.
    {"TOTAL DISSOLVED SOLIDS", engine::header::tds, NameKind::Recomputed},
    {"CATIONS", engine::header::cations, NameKind::Recomputed},
    {"SUM CATIONS", engine::header::cations, NameKind::Recomputed},
    {"SUM OF CATIONS", engine::header::cations, NameKind::Recomputed},
    {"SOMME CATIONS", engine::header::cations, NameKind::Recomputed},
    {"SOMME DES CATIONS", engine::header::cations, NameKind::Recomputed},
    {"ANIONS", engine::header::anions, NameKind::Recomputed},
    {"SUM ANIONS", engine::header::anions, NameKind::Recomputed},
    {"SUM OF ANIONS", engine::header::anions, NameKind::Recomputed},
    {"SOMME ANIONS", engine::header::anions, NameKind::Recomputed},
    {"SOMME DES ANIONS", engine::header::anions, NameKind::Recomputed},
    {"IONIC BALANCE", engine::header::balance, NameKind::Recomputed},
    {"CBE", engine::header::balance, NameKind::Recomputed},
    {"BALANCE IONIQUE", engine::header::balance, NameKind::Recomputed},
    {"HARDNESS", engine::header::hardness, NameKind::Recomputed},
    {"HARD", engine::header::hardness, NameKind::Recomputed},
    {"DURETE", engine::header::hardness, NameKind::Recomputed},
    {"TH", engine::header::hardness, NameKind::Recomputed, Basis::Self, true},
    {"IONIC STRENGTH", engine::header::ionicStrength, NameKind::Recomputed},
    {"RYZNAR", engine::header::ryznarLangelier, NameKind::Recomputed},
    {"R-TENDANCE", engine::header::ryznarLangelier, NameKind::Recomputed},
    {"LANGELIER", engine::header::ryznarLangelier, NameKind::Recomputed},
    {"L-TENDANCE", engine::header::ryznarLangelier, NameKind::Recomputed},
    {"LEGENDE", "Légende", NameKind::Legend},
    {"LEGEND", "Légende", NameKind::Legend},
};

// Words that say where or how a value was measured.
constexpr std::string_view kFieldWords[] = {"FIELD", "TERRAIN", "INSITU", "IN-SITU",
                                            "FELD",  "CAMPO",   "ONSITE", "ON-SITE"};
// These words are looked for by isQualifier, both as single words of the name and as the whole
// comparable text inside a bracket. A lab word moves a conductivity onto the laboratory
// conductivity column, while a field word raises the strength of pH, temperature and conductivity.
constexpr std::string_view kLabWords[] = {"LAB",   "LABO",        "LABORATORY", "LABORATOIRE",
                                          "LABOR", "LABORATORIO", "LAB."};
// Words that add nothing to which column a header names.
constexpr std::string_view kFillerWords[] = {
    "VALUE",  "WERT",    "AVG",           "AVERAGE", "MEAN",     "MOY",    "MOYENNE",  "MEASURED",
    "MESURE", "MESUREE", "DISSOLVED",     "DISSOUS", "DISSOUTE", "GELOST", "DISUELTO", "TOTAL",
    "TOT",    "TOT.",    "CONCENTRATION", "CONC",    "CONC.",    "ION",
};

// Ions whose symbols, joined, make a sum column ("Na+K", "KNa", "Ca + Mg").
constexpr std::string_view kSumSymbols[] = {"HCO3", "CO3", "SO4", "NO3", "NH4", "CA",
                                            "MG",   "NA",  "CL",  "FE",  "MN",  "K"};

// Names of the sample column, by how surely they name it.
struct NameHeader {
    std::string_view folded;
    // Lower ranks name the sample column more surely: 0 for the plain words, 3 for generic ones
    // such as "ID" or "CODE". Callers read it through nameHeaderRank.
    int rank;
};
// Found by exact equality with the comparable form of the whole header, so "Sample name" matches
// the rank-1 entry but "Sample name 2" matches nothing.
constexpr NameHeader kNameHeaders[] = {
    {"NOM", 0},
    {"NAME", 0},
    {"SAMPLE", 0},
    {"SAMPLE NAME", 1},
    {"SAMPLE ID", 1},
    {"SAMPLEID", 1},
    {"SAMPLE CODE", 1},
    {"SAMPLE NO", 1},
    {"SAMPLE NUMBER", 1},
    {"SAMPLESITENAME", 1},
    {"NOM ECHANTILLON", 1},
    {"NOM DE L'ECHANTILLON", 1},
    {"ECHANTILLON", 1},
    {"PROBE", 1},
    {"PROBENAME", 1},
    {"PROBENBEZEICHNUNG", 1},
    {"MUESTRA", 1},
    {"NOMBRE", 1},
    {"NOM DU POINT", 1},
    {"STATION", 2},
    {"STATION NAME", 2},
    {"STATION ID", 2},
    {"SITE", 2},
    {"SITE NAME", 2},
    {"SITE ID", 2},
    {"WELL", 2},
    {"WELL NAME", 2},
    {"WELL ID", 2},
    {"POINT", 2},
    {"POINT ID", 2},
    {"LOCALIZATION", 2},
    {"LOCALISATION", 2},
    {"LIEU", 2},
    {"MESSSTELLE", 2},
    {"POZO", 2},
    {"PUNTO", 2},
    {"FORAGE", 2},
    {"PUITS", 2},
    {"BOREHOLE", 2},
    {"SPRING", 2},
    {"SOURCE", 2},
    {"ID", 3},
    {"CODE", 3},
    {"LOCATION", 3},
};

// Exact, case-sensitive comparison, so callers pass words already in comparable form, which is
// upper case.
bool oneOf(std::string_view word, std::span<const std::string_view> words)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

// The form in which names are compared: folded, "_" as a space, single spaces.
std::string comparable(std::string_view text)
{
    // Underscores become spaces before runs of spaces are collapsed, so "Water_Temp" and "WATER
    // TEMP" both reach "WATER TEMP".
    std::string folded = foldForMatching(text);
    std::replace(folded.begin(), folded.end(), '_', ' ');
    return collapseSpaces(folded);
}

// What a header says besides its name.
struct Header {
    // The filler words are dropped, unless that would leave nothing: a header that is only "Total"
    // keeps "TOTAL".
    std::string name; // comparable form, qualifiers and units set apart
    // The same words with the fillers still in. recognise retries with this form when the shorter
    // name means nothing.
    std::string nameWithFillers;
    // Merged from every bracket that held a unit, and later also from a unit written after the
    // name without brackets.
    ColumnUnit unit;                  // from brackets or a trailing unit
    bool field = false;               // "field", "terrain", "in situ"
    bool lab = false;                 // "lab", "laboratoire"
    // Only the first remark reaches the report, and only when the column is taken.
    std::vector<std::string> remarks; // bracketed texts that are no unit ("ICP")
};

// Merges a unit read from one part of the header into what the others gave.
void mergeUnit(ColumnUnit& into, const ColumnUnit& part)
{
    // A known kind, once set, is never replaced. An Unknown or None kind gives way to the next
    // part that has a kind, so "(mg/kg) [mg/L]" ends as milligram per litre.
    if (into.kind == UnitKind::None || into.kind == UnitKind::Unknown)
        into.kind = part.kind == UnitKind::None ? into.kind : part.kind;
    // The first part that names a basis decides it; later bases are ignored.
    if (part.basisWritten && !into.basisWritten) {
        into.basis = part.basis;
        into.basisWritten = true;
    }
    // The text gathers every part, even a part whose kind was ignored, so the report shows all
    // that was written.
    into.text = into.text.empty() ? part.text : into.text + " " + part.text;
}

// Sets the matching flag as a side effect and tells the caller to drop the word. A header can end
// with both field and lab set.
bool isQualifier(const std::string& word, Header& header)
{
    if (oneOf(word, kFieldWords)) {
        header.field = true;
        return true;
    }
    if (oneOf(word, kLabWords)) {
        header.lab = true;
        return true;
    }
    return false;
}

// Splits a header into its name, its unit and its qualifiers.
Header analyse(std::string_view raw)
{
    Header header;
    std::string outside;
    // One pass over the raw header: each bracketed group is cut out and judged on its own, and
    // every other character is copied into `outside` to form the name.
    size_t i = 0;
    while (i < raw.size()) {
        const char open = raw[i];
        // Only an opening bracket starts a group, so a lone closing bracket stays in the name as
        // plain text.
        const char close = open == '(' ? ')' : open == '[' ? ']' : open == '{' ? '}' : '\0';
        if (!close) {
            outside.push_back(raw[i++]);
            continue;
        }
        // Groups do not nest: the group ends at the first matching closer. "(a (b) c)" takes "a
        // (b" as its inside and leaves " c)" in the name.
        const size_t end = raw.find(close, i + 1);
        // An opener with no closer after it is kept as text, and the scan moves on by one
        // character.
        if (end == std::string_view::npos) {
            outside.push_back(raw[i++]);
            continue;
        }
        const std::string_view inside = raw.substr(i + 1, end - i - 1);
        i = end + 1;
        // A space stands where the group was, so the words on either side do not fuse, as in
        // "Ca(mg/L)total".
        outside.push_back(' ');
        const std::string words = comparable(inside);
        // "(field)", "(lab)", "(in situ)": qualifiers, not units.
        if (words == "IN SITU") {
            header.field = true;
            continue;
        }
        if (isQualifier(words, header))
            continue;
        // The order of tests is qualifier, then known unit, then text that merely reads like a
        // unit, then remark. A group such as "(lab)" is therefore never mistaken for a unit.
        if (auto unit = parseColumnUnit(inside)) {
            mergeUnit(header.unit, *unit);
            continue;
        }
        // Text that parseColumnUnit rejects but that still reads like a unit is kept as an Unknown
        // unit, not as a remark, so the unit check sees that a unit was written.
        if (looksLikeUnit(inside)) {
            ColumnUnit unknown;
            unknown.kind = UnitKind::Unknown;
            unknown.text = engine::trim(inside);
            mergeUnit(header.unit, unknown);
            continue;
        }
        header.remarks.push_back(engine::trim(inside));
    }

    std::string name = withoutReferenceTemperature(comparable(outside));
    // The two-word forms "IN SITU" and "VOR ORT" become the single word INSITU, so the word loop
    // below drops them as field qualifiers.
    name = engine::replaceAll(name, "IN SITU", "INSITU");
    name = engine::replaceAll(name, "VOR ORT", "INSITU");
    std::string kept, keptWithFillers;
    size_t from = 0;
    // Splits on single spaces; comparable() has already collapsed the runs, so no empty words
    // appear between words.
    while (from < name.size()) {
        size_t space = name.find(' ', from);
        if (space == std::string::npos)
            space = name.size();
        const std::string word = name.substr(from, space - from);
        from = space + 1;
        // Qualifier words leave both forms of the name, and their flags are kept on the header.
        if (isQualifier(word, header))
            continue;
        keptWithFillers += (keptWithFillers.empty() ? "" : " ") + word;
        if (!oneOf(word, kFillerWords))
            kept += (kept.empty() ? "" : " ") + word;
    }
    // For example, "Calcium dissous total" gives the name "CALCIUM" and the fuller form "CALCIUM
    // DISSOUS TOTAL".
    header.name = kept.empty() ? keptWithFillers : kept;
    header.nameWithFillers = keptWithFillers;
    return header;
}

// What a name stands for, with how surely.
struct Meaning {
    std::string column;
    NameKind kind = NameKind::Column;
    Basis basis = Basis::Self;
    // 4 for an exact header, 3 for a canonical or extra column or a correspondence line, 2 for a
    // known name, 1 for element bases, alkalinities and the weak form rules. fromMeaning adds 10
    // for a field measurement, chooseColumn sets 100, and settleDuplicates keeps the higher
    // strength.
    int strength = 0;
};

// The canonical columns and extra columns in comparable form.
std::optional<Meaning> canonicalMeaning(const std::string& name,
                                        const std::vector<std::string>& extras)
{
    // Compares the comparable form of each canonical header, so accents, case and underscores do
    // not matter here, unlike the exact pass in recognise.
    for (const engine::CanonicalColumn& column : engine::canonicalColumns()) {
        // Selection columns are matched only by the exact pass in recognise and by
        // canonicalColumnName, never through this folded match.
        if (column.kind == engine::ColumnKind::Selection)
            continue; // selection marks only under their exact name
        if (comparable(column.header) != name)
            continue;
        // A calculated canonical column is reported as recomputed rather than read from the
        // source.
        const NameKind kind =
            column.kind == engine::ColumnKind::Calculated ? NameKind::Recomputed : NameKind::Column;
        return Meaning{std::string(column.header), kind, Basis::Self, 3};
    }
    // The extra columns are searched after the canonical ones, so a canonical column wins when
    // both fold to the same name.
    for (const std::string& extra : extras)
        if (comparable(extra) == name)
            return Meaning{extra, NameKind::Column, Basis::Self, 3};
    return std::nullopt;
}

// The default true accepts capitals-only names such as "CE" and "TH". Passing false makes
// mixed-case headers like "Ce" fall through to other rules.
std::optional<Meaning> knownMeaning(const std::string& name, bool writtenInCapitals = true)
{
    // The first matching entry in table order wins.
    for (const KnownName& known : kKnownNames)
        if (known.folded == name && (writtenInCapitals || !known.capitalsOnly))
            return Meaning{std::string(known.column), known.kind, known.basis,
                           known.kind == NameKind::Alkalinity || known.basis != Basis::Self ? 1
                                                                                            : 2};
    return std::nullopt;
}

// The name without the charge written after an ion: the signs alone ("CL-", "HCO3-", "CA++"),
// then the signs with a charge number before them ("CA2+", "SO4 2-", "PO43-"); empty when the
// name ends with no sign.
std::vector<std::string> withoutCharge(const std::string& name)
{
    std::vector<std::string> forms;
    size_t end = name.size();
    size_t signs = 0;
    // Counts the trailing signs: "CA++" has two and "CL-" has one.
    while (end > 0 && (name[end - 1] == '+' || name[end - 1] == '-')) {
        --end;
        ++signs;
    }
    if (signs == 0)
        return forms;
    // Trims the spaces before the cut and adds nothing when the cut leaves an empty name, as for a
    // name made only of signs.
    auto add = [&](size_t length) {
        while (length > 0 && name[length - 1] == ' ')
            --length;
        if (length > 0)
            forms.push_back(name.substr(0, length));
    };
    // The form without signs comes first. "SO4 2-" gives "SO4 2" first and then, because a single
    // sign follows the digit 2, "SO4". "NO3-" likewise gives "NO3" first and then "NO".
    add(end);
    // The charge number is taken off only after a single sign and only when it is 1 to 4; "CA++"
    // gives only "CA".
    if (signs == 1 && end > 0 && name[end - 1] >= '1' && name[end - 1] <= '4')
        add(end - 1);
    return forms;
}

bool hasSmallLetter(std::string_view text)
{
    // Only ASCII a to z count, so accented small letters alone do not make a header mixed case.
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// The field as the correspondence file compares it: upper case with its accents, cut at its
// first "(" and then at its first "[", trimmed.
std::string cutForCorrespondence(const std::string& upper)
{
    // "NITRATE (MG/L) [LAB]" becomes "NITRATE". The cut at "(" comes first, so "NA [X] (Y)" loses
    // " (Y)" and then " [X]", and is left as "NA".
    std::string cut = upper;
    if (const size_t paren = cut.find('('); paren != std::string::npos)
        cut.erase(paren);
    if (const size_t bracket = cut.find('['); bracket != std::string::npos)
        cut.erase(bracket);
    return engine::trim(cut);
}

// True when a name is two or more ion symbols joined ("NA+K", "NA + K", "KNA", "CA+MG").
bool isSum(const std::string& name)
{
    std::string letters;
    int plus = 0;
    // Plus signs are counted, while spaces and "&" are dropped. Every other character stays in
    // `letters`, and one that no symbol begins with, such as "-", stops the symbols from covering
    // the name.
    for (char c : name) {
        if (c == '+')
            ++plus;
        else if (c != ' ' && c != '&')
            letters.push_back(c);
    }
    // The symbols must cover the whole name; count how many it takes.
    std::vector<int> fewest(letters.size() + 1, -1);
    // fewest[k] is the smallest number of symbols that spell exactly the first k letters, or -1
    // when none do. Each reachable position extends forward by every symbol that matches there.
    fewest[0] = 0;
    for (size_t at = 0; at < letters.size(); ++at) {
        if (fewest[at] < 0)
            continue;
        for (std::string_view symbol : kSumSymbols)
            if (letters.compare(at, symbol.size(), symbol) == 0) {
                // For "KNA": "K" reaches position 1 with one symbol, then "NA" reaches position 3
                // with two, so the name is a sum.
                const size_t next = at + symbol.size();
                if (fewest[next] < 0 || fewest[next] > fewest[at] + 1)
                    fewest[next] = fewest[at] + 1;
            }
    }
    const int symbols = fewest[letters.size()];
    // At least two symbols, joined by "+" or written with no space: "CA + MG" and "KNA" are sums,
    // "NA K" is not. One symbol, or an empty name, is never a sum.
    return symbols >= 2 && (plus > 0 || name.find(' ') == std::string::npos);
}

// The meaning of a name: the table's own columns, the user's correspondence file, then the known
// names of laboratories.
std::optional<Meaning> meaningOf(const std::string& name, const std::string& upperRaw,
                                 bool writtenInCapitals, const MappingContext& context)
{
    // An empty name means nothing; the caller either falls back to the name with fillers or
    // reports the column as unknown.
    if (name.empty())
        return std::nullopt;
    // The table's own columns come first, so a correspondence line or a known name can never move
    // a header that already folds to a column.
    if (auto m = canonicalMeaning(name, context.extraColumns))
        return m;
    if (context.correspondence) {
        // The correspondence stores upper-cased fields with their accents and with brackets kept,
        // so it is looked up with the upper-cased raw header and not with the folded name.
        std::string column = context.correspondence->canonicalFor(engine::trim(upperRaw));
        // The second try cuts the header at its first bracket, so a line "NO3,Nitrates" also
        // answers "Nitrates (mg/L)".
        if (column.empty())
            column = context.correspondence->canonicalFor(cutForCorrespondence(upperRaw));
        // A line of the user's file counts as much as a canonical column, with strength 3.
        if (!column.empty())
            return Meaning{column, NameKind::Column, Basis::Self, 3};
    }
    // Capitals-only entries are skipped here when the header has small letters.
    if (auto m = knownMeaning(name, writtenInCapitals))
        return m;
    // Each charge-stripped form is tried against the canonical columns, then against the known
    // names, before the next form is tried.
    for (const std::string& bare : withoutCharge(name)) {
        if (auto m = canonicalMeaning(bare, context.extraColumns))
            return m;
        if (auto m = knownMeaning(bare, writtenInCapitals))
            return m;
    }
    // Weaker rules on the form of the name.
    if (engine::startsWith(name, "T°"))
        return Meaning{std::string(engine::header::temperature), NameKind::Column, Basis::Self, 1};
    // Catches "DATE", names that begin with "DATE " and any longer name ending in "DATE", such as
    // "SAMPLEDATE". These weak rules give strength 1, so any surer column with the same target
    // wins in settleDuplicates.
    const bool dateWord = name == "DATE" || engine::startsWith(name, "DATE ") ||
                          (name.size() > 4 && name.compare(name.size() - 4, 4, "DATE") == 0);
    if (dateWord)
        return Meaning{std::string(engine::header::date), NameKind::Column, Basis::Self, 1};
    // A prefix catches variants such as "LIBELLES" that the table of known names lacks.
    if (engine::startsWith(name, "LIBELL"))
        return Meaning{std::string(engine::header::label), NameKind::Column, Basis::Self, 1};
    return std::nullopt;
}

// Leaves target, unit, quantity and conversion at their defaults; callers set the target
// themselves when the report needs it.
ColumnChoice leftOut(int field, std::string_view header, ColumnStatus status, std::string note)
{
    ColumnChoice choice;
    choice.field = field;
    choice.header = std::string(header);
    choice.status = status;
    choice.note = std::move(note);
    return choice;
}

// The unit checked against the target, and the choice made from it.
ColumnChoice resolve(ColumnChoice choice, bool alkalinity, const MappingContext& context)
{
    // context.species must be set: it is dereferenced without a check.
    const engine::SpeciesTable& species = *context.species;
    // The quantity follows the target column. The alkalinity flag asks for the alkalinity
    // quantity, which converts by its unit and basis into HCO3.
    choice.quantity = quantityOf(choice.target, species, alkalinity);
    const ConversionResult conversion =
        conversionInto(choice.target, choice.unit, choice.quantity, context.defaultUnit, species);
    choice.conversion = conversion.conversion;
    switch (conversion.status) {
    case ConversionResult::Status::Ok:
        choice.status = ColumnStatus::Taken;
        break;
    // The column is still read, but needsDefaultUnit marks it as having neither a unit of its own
    // nor a default.
    case ConversionResult::Status::NoUnit:
        choice.status = ColumnStatus::Taken;
        choice.needsDefaultUnit = true;
        break;
    case ConversionResult::Status::Ambiguous:
        choice.status = ColumnStatus::Ambiguous;
        break;
    case ConversionResult::Status::Unconvertible:
        choice.status = ColumnStatus::Unconvertible;
        break;
    }
    std::string note = conversion.note;
    // For a unit of µg/L converted by ÷ 1000, with no note from the conversion, the note becomes
    // "µg/L : ÷ 1000". When neither a note nor a unit label exists, it is just the description.
    if (choice.status == ColumnStatus::Taken && !choice.conversion.identity()) {
        const std::string what = choice.unit.given() ? unitLabel(choice.unit) : "";
        note = (note.empty() ? what : note) + (note.empty() && what.empty() ? "" : " : ") +
               choice.conversion.describe();
    }
    // Added after any note that fromMeaning set, for example "mesure de terrain ; µg/L : ÷ 1000".
    if (!note.empty())
        choice.note = choice.note.empty() ? note : choice.note + " ; " + note;
    return choice;
}

// The unit is taken by value because a basis implied by the name may be written into it.
ColumnChoice fromMeaning(int field, std::string_view raw, const Meaning& meaning,
                         const Header& header, ColumnUnit unit, const MappingContext& context)
{
    ColumnChoice choice;
    choice.field = field;
    choice.header = std::string(raw);
    choice.target = meaning.column;
    choice.strength = meaning.strength;
    switch (meaning.kind) {
    // Recomputed columns skip the unit check; the program computes them and never reads their
    // values.
    case NameKind::Recomputed:
        choice.status = ColumnStatus::Recomputed;
        choice.note = "calculée par le programme";
        return choice;
    case NameKind::Legend:
        choice.status = ColumnStatus::Legend;
        return choice;
    case NameKind::Column:
    case NameKind::Alkalinity:
        break;
    }
    // A header such as "NO3-N" gives Nitrogen here unless its unit text already named a basis.
    if (meaning.basis != Basis::Self && !unit.basisWritten) {
        unit.basis = meaning.basis;
        unit.basisWritten = true;
    }
    // A conductivity said to be the laboratory's feeds "c25Lab"; a field measurement is
    // preferred to another of the same quantity.
    if (header.lab && choice.target == engine::header::conductivity)
        choice.target = engine::header::labConductivity;
    // The target is tested after the lab conductivity switch, so a laboratory conductivity is not
    // counted as a measurement that a field word can raise.
    const bool measured = choice.target == engine::header::ph ||
                          choice.target == engine::header::temperature ||
                          choice.target == engine::header::conductivity;
    // The +10 puts a field measurement above any name match: a known name at 2 becomes 12, higher
    // even than an exact header at 4.
    if (header.field && measured) {
        choice.strength += 10;
        choice.note = "mesure de terrain";
    }
    // A laboratory pH or temperature only gets a note; its target and strength stay as they were.
    if (header.lab &&
        (choice.target == engine::header::ph || choice.target == engine::header::temperature))
        choice.note = "mesure de laboratoire";
    choice.unit = std::move(unit);
    // Only names from the alkalinity entries reach the unit check as an alkalinity.
    return resolve(std::move(choice), meaning.kind == NameKind::Alkalinity, context);
}

// The automatic reading, before any choice of the user.
ColumnChoice recognise(int field, std::string_view rawHeader, const MappingContext& context)
{
    // A header made only of spaces trims to empty and is left out as unknown.
    const std::string raw = engine::trim(rawHeader);
    if (raw.empty())
        return leftOut(field, raw, ColumnStatus::Unknown, "intitulé vide");

    // A header that is exactly a column's name is that column, before any unit is set apart
    // ("Fe(II)", "Cations[meq]", "Li+").
    const std::string repaired = repairAccents(raw);
    // The raw header is tried first and then the repaired one, each against the canonical headers
    // and then the extra columns, all by exact comparison.
    for (const std::string* text : {&raw, &repaired}) {
        for (const engine::CanonicalColumn& column : engine::canonicalColumns()) {
            if (column.header != *text)
                continue;
            // An exact match gets the highest automatic strength, 4, and is taken with no unit and
            // no qualifiers, since nothing was set apart.
            const Meaning meaning{*text,
                                  column.kind == engine::ColumnKind::Calculated
                                      ? NameKind::Recomputed
                                      : NameKind::Column,
                                  Basis::Self, 4};
            return fromMeaning(field, raw, meaning, Header{}, ColumnUnit{}, context);
        }
        for (const std::string& extra : context.extraColumns)
            if (extra == *text)
                return fromMeaning(field, raw, Meaning{extra, NameKind::Column, Basis::Self, 4},
                                   Header{}, ColumnUnit{}, context);
    }

    // Built from the repaired text, so the correspondence lookup sees the repaired accents.
    const std::string upperRaw = engine::toUpper(repaired);
    // Decided on the repaired text as a whole: "CE" is in capitals, "Ce" and "CE (mS/cm)" are not
    // both so, since "mS" holds small letters.
    const bool capitals = !hasSmallLetter(repaired);
    // Whole names that hold brackets of their own ("Fe (II)", "Potentiel en Hydrogène (pH)").
    if (auto m = knownMeaning(comparable(repaired), capitals))
        return fromMeaning(field, raw, *m, Header{}, ColumnUnit{}, context);

    // From here the name, unit and qualifiers come from analyse(), and the meaning comes from
    // meaningOf's order of sources.
    const Header header = analyse(repaired);
    std::optional<Meaning> meaning = meaningOf(header.name, upperRaw, capitals, context);
    // For "Total dissolved solids", the name without fillers is "SOLIDS", which means nothing. The
    // retry with "TOTAL DISSOLVED SOLIDS" finds the recomputed column.
    if (!meaning && header.nameWithFillers != header.name)
        meaning = meaningOf(header.nameWithFillers, upperRaw, capitals, context);
    ColumnUnit unit = header.unit;
    if (!meaning) {
        // A unit written after the name without brackets: "COND mS/cm", "Alk mg/L CaCO3".
        const std::string& name = header.name;
        // The split at the first space is tried first, so the shortest name is paired with the
        // longest tail. The loop stops at the first split whose head has a meaning.
        for (size_t space = name.find(' '); space != std::string::npos && !meaning;
             space = name.find(' ', space + 1)) {
            const auto tail = parseColumnUnit(name.substr(space + 1));
            // A tail that is no unit, or an Unknown unit naming no basis, does not justify a
            // split. This keeps an ordinary second word from being read as a unit.
            if (!tail || (tail->kind == UnitKind::Unknown && !tail->basisWritten))
                continue;
            meaning = meaningOf(name.substr(0, space), upperRaw, capitals, context);
            // Merged into the unit from any bracket; a known kind already read from a bracket
            // stays.
            if (meaning)
                mergeUnit(unit, *tail);
        }
    }
    if (!meaning) {
        // Sums are looked for only when no meaning was found, so a name that is itself a column is
        // never treated as a sum.
        if (isSum(header.name))
            return leftOut(field, raw, ColumnStatus::Sum,
                           "somme d'ions : jamais prise pour l'un d'eux");
        // In the program's own format, an unknown column is kept under its own header at strength
        // 4 instead of being dropped.
        if (context.ownFormat) {
            ColumnChoice kept;
            kept.field = field;
            kept.header = raw;
            kept.target = raw;
            kept.status = ColumnStatus::Taken;
            kept.strength = 4;
            kept.note = "colonne du fichier gardée";
            return kept;
        }
        return leftOut(field, raw, ColumnStatus::Unknown, "aucune colonne de Vasquels");
    }
    // The unit passed here may hold the trailing unit merged in above, not only the bracketed one.
    ColumnChoice choice = fromMeaning(field, raw, *meaning, header, unit, context);
    // Only the first remark is reported; the others are dropped silently.
    if (!header.remarks.empty() && choice.status == ColumnStatus::Taken) {
        std::string remark = "(" + header.remarks.front() + ") ignoré";
        choice.note = choice.note.empty() ? remark : choice.note + " ; " + remark;
    }
    return choice;
}

} // namespace

ColumnChoice recogniseColumn(int field, std::string_view header, const MappingContext& context)
{
    // The public entry goes straight to recognise; the user's overrides go through chooseColumn
    // and chooseUnit instead.
    return recognise(field, header, context);
}

std::optional<std::string> canonicalColumnName(std::string_view typed,
                                               const std::vector<std::string>& extraColumns)
{
    const std::string t = engine::trim(typed);
    if (t.empty())
        return std::nullopt;
    // An exact match comes before a folded one, and canonical headers come before extra columns in
    // both passes. Unlike canonicalMeaning, selection columns are found here too.
    for (const engine::CanonicalColumn& column : engine::canonicalColumns())
        if (column.header == t)
            return std::string(column.header);
    for (const std::string& extra : extraColumns)
        if (extra == t)
            return extra;
    const std::string name = comparable(t);
    for (const engine::CanonicalColumn& column : engine::canonicalColumns())
        if (comparable(column.header) == name)
            return std::string(column.header);
    for (const std::string& extra : extraColumns)
        if (comparable(extra) == name)
            return extra;
    return std::nullopt;
}

ColumnChoice chooseColumn(int field, std::string_view header, std::string_view target,
                          std::string_view unitText, const MappingContext& context)
{
    const std::string raw = engine::trim(header);
    const std::string wanted = engine::trim(target);
    // An empty target or "-" means the user sets the column aside.
    if (wanted.empty() || wanted == "-") {
        ColumnChoice skipped = leftOut(field, raw, ColumnStatus::Skipped, "laissée de côté");
        skipped.userChoice = true;
        return skipped;
    }
    ColumnChoice choice;
    const std::string folded = comparable(wanted);
    // The name and legend columns are matched on their folded words before the column lookup.
    if (folded == "NOM" || folded == "NAME") {
        choice = leftOut(field, raw, ColumnStatus::Name, "");
        choice.target = engine::header::name;
    } else if (folded == "LEGENDE" || folded == "LEGEND") {
        choice = leftOut(field, raw, ColumnStatus::Legend, "");
        choice.target = "Légende";
    } else {
        const auto column = canonicalColumnName(wanted, context.extraColumns);
        if (!column) {
            ColumnChoice unknown =
                leftOut(field, raw, ColumnStatus::Unknown, "colonne <" + wanted + "> inconnue");
            unknown.userChoice = true;
            return unknown;
        }
        // Choosing a calculated column still leaves it unread, because the program computes it.
        if (engine::columnKind(*column) == engine::ColumnKind::Calculated) {
            choice = leftOut(field, raw, ColumnStatus::Recomputed, "calculée par le programme");
            choice.target = *column;
        } else {
            choice.field = field;
            choice.header = raw;
            choice.target = *column;
            // The header's own unit stays unless the user gives one.
            choice.unit = analyse(repairAccents(raw)).unit;
            // A typed unit replaces the header's unit whole, its basis included.
            if (!engine::trimmed(unitText).empty()) {
                const auto unit = parseColumnUnit(unitText);
                // Text that parses to an Unknown unit passes; only text that is no unit at all is
                // refused here, and it keeps the target so the report can name the column.
                if (!unit) {
                    ColumnChoice bad = leftOut(field, raw, ColumnStatus::Unconvertible,
                                               "unité <" + std::string(unitText) + "> inconnue");
                    bad.target = *column;
                    bad.userChoice = true;
                    return bad;
                }
                choice.unit = *unit;
            }
            // The user said what the column is: an alkalinity mapped to HCO3 is HCO3.
            choice = resolve(std::move(choice), false, context);
        }
    }
    // Strength 100 outranks any automatic strength, field bonus included, so the user's column
    // wins every duplicate.
    choice.strength = 100;
    choice.userChoice = true;
    // Any note from the unit check is kept, with the user's choice marked after it.
    choice.note =
        choice.note.empty() ? "choix de l'utilisateur" : choice.note + " (choix de l'utilisateur)";
    return choice;
}

ColumnChoice chooseUnit(int field, std::string_view header, std::string_view unitText,
                        const MappingContext& context)
{
    // The column is first read as recognise reads it, so only its unit changes; its target and
    // strength stay the automatic ones.
    ColumnChoice automatic = recognise(field, header, context);
    const auto unit = parseColumnUnit(unitText);
    // The unit text is checked before anything else, and a text that is no unit leaves the column
    // unconvertible under its automatic target.
    if (!unit) {
        ColumnChoice bad = leftOut(field, automatic.header, ColumnStatus::Unconvertible,
                                   "unité <" + std::string(unitText) + "> inconnue");
        bad.target = automatic.target;
        bad.userChoice = true;
        return bad;
    }
    // Only columns whose values would be read take a unit; names, legends, sums, recomputed,
    // skipped and unknown columns keep their status.
    const bool readable = automatic.status == ColumnStatus::Taken ||
                          automatic.status == ColumnStatus::Ambiguous ||
                          automatic.status == ColumnStatus::Unconvertible;
    if (!readable) {
        // The note is extended even when it was empty, so it then begins with a space.
        automatic.note += " (unité <" + std::string(unitText) + "> sans objet)";
        return automatic;
    }
    ColumnChoice choice = automatic;
    choice.unit = *unit;
    choice.status = ColumnStatus::Taken;
    choice.needsDefaultUnit = false;
    // The note is rebuilt by resolve; a "mesure de terrain" note from the automatic reading is not
    // kept.
    choice.note.clear();
    // An alkalinity stays an alkalinity under its new unit, so its basis still converts it into
    // HCO3.
    const bool alkalinity = automatic.quantity == Quantity::Alkalinity;
    choice = resolve(std::move(choice), alkalinity, context);
    choice.userChoice = true;
    return choice;
}

void settleDuplicates(std::vector<ColumnChoice>& columns)
{
    // Restores each earlier loser to the status it had on its own before comparing again, so
    // calling this after any change re-decides every duplicate from scratch.
    for (ColumnChoice& c : columns) {
        if (c.status == ColumnStatus::Duplicate) {
            c.status = c.ownStatus;
            c.note = c.ownNote;
        } else {
            c.ownStatus = c.status;
            c.ownNote = c.note;
        }
    }
    for (size_t i = 0; i < columns.size(); ++i) {
        ColumnChoice& a = columns[i];
        // Only taken, name and legend columns start a comparison; a later column meets earlier
        // columns only through their own pass.
        if (a.status != ColumnStatus::Taken && a.status != ColumnStatus::Name &&
            a.status != ColumnStatus::Legend)
            continue;
        for (size_t j = i + 1; j < columns.size(); ++j) {
            ColumnChoice& b = columns[j];
            if (b.target != a.target || !isRead(b.status))
                continue;
            // On equal strength the later column loses, so the first column in the file keeps the
            // target.
            ColumnChoice& loser = b.strength > a.strength ? a : b;
            const ColumnChoice& winner = b.strength > a.strength ? b : a;
            // The reason names the user's choice first, then a field measurement, whose bonus
            // makes its strength 10 or more, then a surer name, and "(la première)" on a tie.
            const std::string why = winner.strength > loser.strength
                                        ? (winner.userChoice       ? " (choix de l'utilisateur)"
                                           : winner.strength >= 10 ? " (mesure de terrain)"
                                                                   : " (nom plus sûr)")
                                        : " (la première)";
            loser.status = ColumnStatus::Duplicate;
            // Column numbers in the note start at 1, while `field` starts at 0.
            loser.note = "« " + winner.target + " » est lue dans la colonne " +
                         std::to_string(winner.field + 1) + " « " + winner.header + " »" + why;
            // Once `a` has lost, it no longer holds the target, and the winner meets the remaining
            // columns in its own pass.
            if (&loser == &a)
                break;
        }
    }
}

std::optional<int> nameHeaderRank(std::string_view header)
{
    // Uses the same repair and folding as recognise, so "Échantillon" and "ECHANTILLON" both find
    // rank 1.
    const std::string name = comparable(repairAccents(engine::trimmed(header)));
    for (const NameHeader& known : kNameHeaders)
        if (known.folded == name)
            return known.rank;
    return std::nullopt;
}

const char* statusLabel(ColumnStatus status)
{
    // Short French labels for the report's status column, one per status; the empty string answers
    // any value outside the enum.
    switch (status) {
    case ColumnStatus::Taken:
        return "lue";
    case ColumnStatus::Name:
        return "noms";
    case ColumnStatus::Legend:
        return "légendes";
    case ColumnStatus::Recomputed:
        return "calculée";
    case ColumnStatus::Unknown:
        return "inconnue";
    case ColumnStatus::Sum:
        return "somme";
    case ColumnStatus::Ambiguous:
        return "ambiguë";
    case ColumnStatus::Unconvertible:
        return "unité";
    case ColumnStatus::Duplicate:
        return "doublon";
    case ColumnStatus::Skipped:
        return "écartée";
    }
    return "";
}

} // namespace vsq::io
