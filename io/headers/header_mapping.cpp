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
    Column,     // a table column
    Alkalinity, // an alkalinity: "HCO3" through its unit and basis
    Recomputed, // a quantity the program computes itself
    Legend,     // the legends of the groups
};

struct KnownName {
    std::string_view folded; // upper case, no accents, "_" as a space
    std::string_view column;
    NameKind kind = NameKind::Column;
    Basis basis = Basis::Self; // what the name says the values are expressed as
    // Only when written in capitals: "Ce" and "Th" are cerium and thorium, "CE" and "TH" the
    // French abbreviations of conductivity and hardness.
    bool capitalsOnly = false;
};

// Names that laboratories and published data sets give their columns, in English, French,
// German and Spanish. A name must match a whole header (its unit and qualifiers set apart).
constexpr KnownName kKnownNames[] = {
    // Field measurements.
    {"TEMPERATURE", "T°C"},
    {"TEMP", "T°C"},
    {"T", "T°C"},
    {"TW", "T°C"},
    {"WATER TEMPERATURE", "T°C"},
    {"WATER TEMP", "T°C"},
    {"T WATER", "T°C"},
    {"TEMPERATURE EAU", "T°C"},
    {"TEMPERATURE DE L'EAU", "T°C"},
    {"T EAU", "T°C"},
    {"TEMP EAU", "T°C"},
    {"WASSERTEMPERATUR", "T°C"},
    {"TEMPERATUR", "T°C"},
    {"TEMPERATURA", "T°C"},
    {"TEMPERATURA AGUA", "T°C"},
    {"TEMPERATURA DEL AGUA", "T°C"},
    {"PH-WERT", "pH"},
    {"PH WERT", "pH"},
    {"PH-VALUE", "pH"},
    {"POTENTIEL EN HYDROGENE", "pH"},
    {"POTENTIEL EN HYDROGENE (PH)", "pH"},
    {"CONDUCTIVITY", "c25°C"},
    {"EC", "c25°C"},
    {"COND", "c25°C"},
    {"SPC", "c25°C"},
    {"SPCOND", "c25°C"},
    {"SPECIFIC CONDUCTANCE", "c25°C"},
    {"SPECIFIC CONDUCTIVITY", "c25°C"},
    {"ELECTRICAL CONDUCTIVITY", "c25°C"},
    {"ELECTRIC CONDUCTIVITY", "c25°C"},
    {"EC25", "c25°C"},
    {"CE", "c25°C", NameKind::Column, Basis::Self, true},
    {"C.E.", "c25°C"},
    {"C.E", "c25°C"},
    {"CONDUCTIVITE", "c25°C"},
    {"CONDUCTIVITE ELECTRIQUE", "c25°C"},
    {"LEITFAHIGKEIT", "c25°C"},
    {"ELEKTRISCHE LEITFAHIGKEIT", "c25°C"},
    {"EL. LEITFAHIGKEIT", "c25°C"},
    {"LF", "c25°C"},
    {"CONDUCTIVIDAD", "c25°C"},
    {"CONDUCTIVIDAD ELECTRICA", "c25°C"},
    {"C25", "c25°C"},
    {"EH", "eH"},
    {"E H", "eH"},
    {"POTENTIEL REDOX", "eH"},
    {"REDOX POTENTIAL EH", "eH"},
    {"DO", "O2"},
    {"OXYGEN", "O2"},
    {"OXYGENE", "O2"},
    {"OD", "O2"},
    {"SAUERSTOFF", "O2"},
    {"OXIGENO", "O2"},
    {"O2 DISSOUS", "O2"},
    {"DENSITE", "densité"},
    {"DENSITY", "densité"},
    {"DICHTE", "densité"},
    {"DENSIDAD", "densité"},
    {"DEBIT", "Débit"},
    {"FLOW", "Débit"},
    {"FLOW RATE", "Débit"},
    {"DISCHARGE", "Débit"},
    {"ABFLUSS", "Débit"},
    {"SCHUTTUNG", "Débit"},
    {"CAUDAL", "Débit"},
    // Alkalinity: into "HCO3" by its unit; "TAC" stays "TAC".
    {"ALKALINITY", "HCO3", NameKind::Alkalinity},
    {"ALK", "HCO3", NameKind::Alkalinity},
    {"ALK.", "HCO3", NameKind::Alkalinity},
    {"ALCALINITE", "HCO3", NameKind::Alkalinity},
    {"ALCALINIDAD", "HCO3", NameKind::Alkalinity},
    {"ALKALINITAT", "HCO3", NameKind::Alkalinity},
    {"TITRE ALCALIMETRIQUE COMPLET", "TAC"},
    // Cations.
    {"CALCIUM", "Ca"},
    {"CALCIO", "Ca"},
    {"KALZIUM", "Ca"},
    {"MAGNESIUM", "Mg"},
    {"MAGNESIO", "Mg"},
    {"SODIUM", "Na"},
    {"SODIO", "Na"},
    {"NATRIUM", "Na"},
    {"POTASSIUM", "K"},
    {"POTASIO", "K"},
    {"KALIUM", "K"},
    {"FE", "Fer"},
    {"IRON", "Fer"},
    {"HIERRO", "Fer"},
    {"EISEN", "Fer"},
    {"FER TOTAL", "Fer"},
    {"FE2+", "Fe(II)"},
    {"FE++", "Fe(II)"},
    {"FE 2+", "Fe(II)"},
    {"FE (II)", "Fe(II)"},
    {"FE II", "Fe(II)"},
    {"FEII", "Fe(II)"},
    {"FERROUS IRON", "Fe(II)"},
    {"FER FERREUX", "Fe(II)"},
    {"FER II", "Fe(II)"},
    {"FER (II)", "Fe(II)"},
    {"FE3+", "Fe(III)"},
    {"FE+++", "Fe(III)"},
    {"FE 3+", "Fe(III)"},
    {"FE (III)", "Fe(III)"},
    {"FE III", "Fe(III)"},
    {"FEIII", "Fe(III)"},
    {"FERRIC IRON", "Fe(III)"},
    {"FER FERRIQUE", "Fe(III)"},
    {"FER III", "Fe(III)"},
    {"FER (III)", "Fe(III)"},
    {"MANGANESE", "Mn"},
    {"MANGANESO", "Mn"},
    {"MANGAN", "Mn"},
    {"STRONTIUM", "Sr"},
    {"ESTRONCIO", "Sr"},
    {"LI", "Li+"},
    {"LITHIUM", "Li+"},
    {"LITIO", "Li+"},
    {"ALUMINIUM", "Al"},
    {"ALUMINUM", "Al"},
    {"ALUMINIO", "Al"},
    {"AMMONIUM", "NH4"},
    {"AMONIO", "NH4"},
    // Anions.
    {"BICARBONATE", "HCO3"},
    {"BICARBONATES", "HCO3"},
    {"HYDROGENOCARBONATE", "HCO3"},
    {"HYDROGENOCARBONATES", "HCO3"},
    {"HYDROGENCARBONAT", "HCO3"},
    {"BICARBONATO", "HCO3"},
    {"BICARBONATOS", "HCO3"},
    {"HYDROGEN CARBONATE", "HCO3"},
    {"CO3H", "HCO3"},
    {"BICARB", "HCO3"},
    {"CARBONATE", "CO3"},
    {"CARBONATES", "CO3"},
    {"CARBONATO", "CO3"},
    {"CARBONATOS", "CO3"},
    {"CARBONAT", "CO3"},
    {"CHLORIDE", "Cl"},
    {"CHLORIDES", "Cl"},
    {"CHLORURE", "Cl"},
    {"CHLORURES", "Cl"},
    {"CLORURO", "Cl"},
    {"CLORUROS", "Cl"},
    {"CHLORID", "Cl"},
    {"SULFATE", "SO4"},
    {"SULFATES", "SO4"},
    {"SULPHATE", "SO4"},
    {"SULPHATES", "SO4"},
    {"SULFATO", "SO4"},
    {"SULFATOS", "SO4"},
    {"SULFAT", "SO4"},
    {"S04", "SO4"},
    {"PHOSPHATE", "PO4"},
    {"PHOSPHATES", "PO4"},
    {"ORTHOPHOSPHATE", "PO4"},
    {"ORTHOPHOSPHATES", "PO4"},
    {"FOSFATO", "PO4"},
    {"FOSFATOS", "PO4"},
    {"PHOSPHAT", "PO4"},
    {"NITRATE", "NO3"},
    {"NITRATES", "NO3"},
    {"NITRATO", "NO3"},
    {"NITRATOS", "NO3"},
    {"NITRAT", "NO3"},
    {"NITRITE", "NO2"},
    {"NITRITES", "NO2"},
    {"NITRITO", "NO2"},
    {"NITRITOS", "NO2"},
    {"NITRIT", "NO2"},
    {"HS", "HS-"},
    {"BISULFIDE", "HS-"},
    {"HYDROGENOSULFURE", "HS-"},
    {"SULFIDE", "S2-"},
    {"SULPHIDE", "S2-"},
    {"SULFIDES", "S2-"},
    {"SULFURE", "S2-"},
    {"SULFURES", "S2-"},
    {"SULFURO", "S2-"},
    {"SULFID", "S2-"},
    {"FLUORIDE", "F"},
    {"FLUORIDES", "F"},
    {"FLUORURE", "F"},
    {"FLUORURES", "F"},
    {"FLUOR", "F"},
    {"FLUORURO", "F"},
    {"FLUORID", "F"},
    {"BROMIDE", "Br"},
    {"BROMIDES", "Br"},
    {"BROMURE", "Br"},
    {"BROMURES", "Br"},
    {"BROMURO", "Br"},
    {"BROMID", "Br"},
    {"FREE CO2", "CO2"},
    {"CO2 LIBRE", "CO2"},
    {"GAZ CARBONIQUE", "CO2"},
    {"SILICA", "SiO2"},
    {"SILICE", "SiO2"},
    {"KIESELSAURE", "SiO2"},
    // Expressed as an element: converted into the ion.
    {"SI", "SiO2", NameKind::Column, Basis::Silicon},
    {"SILICON", "SiO2", NameKind::Column, Basis::Silicon},
    {"SILICIUM", "SiO2", NameKind::Column, Basis::Silicon},
    {"SILICIO", "SiO2", NameKind::Column, Basis::Silicon},
    {"NO3-N", "NO3", NameKind::Column, Basis::Nitrogen},
    {"NO3 N", "NO3", NameKind::Column, Basis::Nitrogen},
    {"N-NO3", "NO3", NameKind::Column, Basis::Nitrogen},
    {"NITRATE-N", "NO3", NameKind::Column, Basis::Nitrogen},
    {"NITRATE NITROGEN", "NO3", NameKind::Column, Basis::Nitrogen},
    {"NO2-N", "NO2", NameKind::Column, Basis::Nitrogen},
    {"NO2 N", "NO2", NameKind::Column, Basis::Nitrogen},
    {"N-NO2", "NO2", NameKind::Column, Basis::Nitrogen},
    {"NITRITE-N", "NO2", NameKind::Column, Basis::Nitrogen},
    {"NH4-N", "NH4", NameKind::Column, Basis::Nitrogen},
    {"NH4 N", "NH4", NameKind::Column, Basis::Nitrogen},
    {"N-NH4", "NH4", NameKind::Column, Basis::Nitrogen},
    {"AMMONIUM-N", "NH4", NameKind::Column, Basis::Nitrogen},
    {"PO4-P", "PO4", NameKind::Column, Basis::Phosphorus},
    {"P-PO4", "PO4", NameKind::Column, Basis::Phosphorus},
    {"SO4-S", "SO4", NameKind::Column, Basis::Sulphur},
    // Other inputs.
    {"TOTAL ORGANIC CARBON", "TOC"},
    {"ORGANIC CARBON", "TOC"},
    {"COT", "TOC"},
    {"CARBONE ORGANIQUE TOTAL", "TOC"},
    {"CARBONE ORGANIQUE", "TOC"},
    {"O18", "18O"},
    {"D18O", "18O"},
    {"DELTA18O", "18O"},
    {"DELTA 18O", "18O"},
    {"DELTA O18", "18O"},
    {"DELTA O 18", "18O"},
    {"DELTA O-18", "18O"},
    {"DELTA 18 O", "18O"},
    {"OXYGEN 18", "18O"},
    {"OXYGEN-18", "18O"},
    {"OXYGENE 18", "18O"},
    {"D O18", "18O"},
    {"D 18O", "18O"},
    {"D2H", "2H"},
    {"DELTA2H", "2H"},
    {"DELTA 2H", "2H"},
    {"DELTA H2", "2H"},
    {"DELTA H 2", "2H"},
    {"DELTA H-2", "2H"},
    {"DELTA D", "2H"},
    {"DD", "2H"},
    {"DEUTERIUM", "2H"},
    {"D 2H", "2H"},
    {"C13", "13C"},
    {"D13C", "13C"},
    {"DELTA13C", "13C"},
    {"DELTA 13C", "13C"},
    {"DELTA C13", "13C"},
    {"DELTA C 13", "13C"},
    {"D13C DIC", "13C"},
    {"D13C-DIC", "13C"},
    {"A14C", "a_C14"},
    {"14C", "a_C14"},
    {"C14", "a_C14"},
    {"CARBON 14", "a_C14"},
    {"CARBON-14", "a_C14"},
    {"CARBONE 14", "a_C14"},
    {"RADIOCARBON", "a_C14"},
    {"TRITIUM", "3H"},
    {"TRITIO", "3H"},
    // Texts.
    {"LIBELLE", "Libellé"},
    {"LABEL", "Libellé"},
    {"DESCRIPTION", "Libellé"},
    {"BESCHREIBUNG", "Libellé"},
    {"DESCRIPCION", "Libellé"},
    {"SAMPLING DATE", "Date"},
    {"SAMPLE DATE", "Date"},
    {"DATE OF SAMPLING", "Date"},
    {"DATUM", "Date"},
    {"FECHA", "Date"},
    {"DATE PRELEVEMENT", "Date"},
    {"DATE DE PRELEVEMENT", "Date"},
    {"PROBENAHMEDATUM", "Date"},
    {"GROUPES", "Groupe"},
    {"GROUP", "Groupe"},
    {"GROUPS", "Groupe"},
    {"GRUPPE", "Groupe"},
    {"GRUPO", "Groupe"},
    // What the program computes itself.
    {"TOTAL DISSOLVED SOLIDS", "TDS", NameKind::Recomputed},
    {"CATIONS", "Cations[meq]", NameKind::Recomputed},
    {"SUM CATIONS", "Cations[meq]", NameKind::Recomputed},
    {"SUM OF CATIONS", "Cations[meq]", NameKind::Recomputed},
    {"SOMME CATIONS", "Cations[meq]", NameKind::Recomputed},
    {"SOMME DES CATIONS", "Cations[meq]", NameKind::Recomputed},
    {"ANIONS", "Anions[meq]", NameKind::Recomputed},
    {"SUM ANIONS", "Anions[meq]", NameKind::Recomputed},
    {"SUM OF ANIONS", "Anions[meq]", NameKind::Recomputed},
    {"SOMME ANIONS", "Anions[meq]", NameKind::Recomputed},
    {"SOMME DES ANIONS", "Anions[meq]", NameKind::Recomputed},
    {"IONIC BALANCE", "Balance", NameKind::Recomputed},
    {"CBE", "Balance", NameKind::Recomputed},
    {"BALANCE IONIQUE", "Balance", NameKind::Recomputed},
    {"HARDNESS", "dureté[°THf]", NameKind::Recomputed},
    {"HARD", "dureté[°THf]", NameKind::Recomputed},
    {"DURETE", "dureté[°THf]", NameKind::Recomputed},
    {"TH", "dureté[°THf]", NameKind::Recomputed, Basis::Self, true},
    {"IONIC STRENGTH", "FI", NameKind::Recomputed},
    {"RYZNAR", "Ryznar\tR-tendance\tLangelier\tL-tendance", NameKind::Recomputed},
    {"R-TENDANCE", "Ryznar\tR-tendance\tLangelier\tL-tendance", NameKind::Recomputed},
    {"LANGELIER", "Ryznar\tR-tendance\tLangelier\tL-tendance", NameKind::Recomputed},
    {"L-TENDANCE", "Ryznar\tR-tendance\tLangelier\tL-tendance", NameKind::Recomputed},
    {"LEGENDE", "Légende", NameKind::Legend},
    {"LEGEND", "Légende", NameKind::Legend},
};

// Words that say where or how a value was measured.
constexpr std::string_view kFieldWords[] = {"FIELD", "TERRAIN", "INSITU", "IN-SITU",
                                            "FELD",  "CAMPO",   "ONSITE", "ON-SITE"};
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
    int rank;
};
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

bool oneOf(std::string_view word, std::span<const std::string_view> words)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

// The form in which names are compared: folded, "_" as a space, single spaces.
std::string comparable(std::string_view text)
{
    std::string folded = foldForMatching(text);
    std::replace(folded.begin(), folded.end(), '_', ' ');
    return collapseSpaces(folded);
}

// What a header says besides its name.
struct Header {
    std::string name; // comparable form, qualifiers and units set apart
    std::string nameWithFillers;
    ColumnUnit unit;                  // from brackets or a trailing unit
    bool field = false;               // "field", "terrain", "in situ"
    bool lab = false;                 // "lab", "laboratoire"
    std::vector<std::string> remarks; // bracketed texts that are no unit ("ICP")
};

// Merges a unit read from one part of the header into what the others gave.
void mergeUnit(ColumnUnit& into, const ColumnUnit& part)
{
    if (into.kind == UnitKind::None || into.kind == UnitKind::Unknown)
        into.kind = part.kind == UnitKind::None ? into.kind : part.kind;
    if (part.basisWritten && !into.basisWritten) {
        into.basis = part.basis;
        into.basisWritten = true;
    }
    into.text = into.text.empty() ? part.text : into.text + " " + part.text;
}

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
    size_t i = 0;
    while (i < raw.size()) {
        const char open = raw[i];
        const char close = open == '(' ? ')' : open == '[' ? ']' : open == '{' ? '}' : '\0';
        if (!close) {
            outside.push_back(raw[i++]);
            continue;
        }
        const size_t end = raw.find(close, i + 1);
        if (end == std::string_view::npos) {
            outside.push_back(raw[i++]);
            continue;
        }
        const std::string_view inside = raw.substr(i + 1, end - i - 1);
        i = end + 1;
        outside.push_back(' ');
        const std::string words = comparable(inside);
        // "(field)", "(lab)", "(in situ)": qualifiers, not units.
        if (words == "IN SITU") {
            header.field = true;
            continue;
        }
        if (isQualifier(words, header))
            continue;
        if (auto unit = parseColumnUnit(inside)) {
            mergeUnit(header.unit, *unit);
            continue;
        }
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
    name = engine::replaceAll(name, "IN SITU", "INSITU");
    name = engine::replaceAll(name, "VOR ORT", "INSITU");
    std::string kept, keptWithFillers;
    size_t from = 0;
    while (from < name.size()) {
        size_t space = name.find(' ', from);
        if (space == std::string::npos)
            space = name.size();
        const std::string word = name.substr(from, space - from);
        from = space + 1;
        if (isQualifier(word, header))
            continue;
        keptWithFillers += (keptWithFillers.empty() ? "" : " ") + word;
        if (!oneOf(word, kFillerWords))
            kept += (kept.empty() ? "" : " ") + word;
    }
    header.name = kept.empty() ? keptWithFillers : kept;
    header.nameWithFillers = keptWithFillers;
    return header;
}

// What a name stands for, with how surely.
struct Meaning {
    std::string column;
    NameKind kind = NameKind::Column;
    Basis basis = Basis::Self;
    int strength = 0;
};

// The canonical columns and extra columns in comparable form.
std::optional<Meaning> canonicalMeaning(const std::string& name,
                                        const std::vector<std::string>& extras)
{
    for (const engine::CanonicalColumn& column : engine::canonicalColumns()) {
        if (column.kind == engine::ColumnKind::Selection)
            continue; // selection marks only under their exact name
        if (comparable(column.header) != name)
            continue;
        const NameKind kind =
            column.kind == engine::ColumnKind::Calculated ? NameKind::Recomputed : NameKind::Column;
        return Meaning{std::string(column.header), kind, Basis::Self, 3};
    }
    for (const std::string& extra : extras)
        if (comparable(extra) == name)
            return Meaning{extra, NameKind::Column, Basis::Self, 3};
    return std::nullopt;
}

std::optional<Meaning> knownMeaning(const std::string& name, bool writtenInCapitals = true)
{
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
    while (end > 0 && (name[end - 1] == '+' || name[end - 1] == '-')) {
        --end;
        ++signs;
    }
    if (signs == 0)
        return forms;
    auto add = [&](size_t length) {
        while (length > 0 && name[length - 1] == ' ')
            --length;
        if (length > 0)
            forms.push_back(name.substr(0, length));
    };
    add(end);
    if (signs == 1 && end > 0 && name[end - 1] >= '1' && name[end - 1] <= '4')
        add(end - 1);
    return forms;
}

bool hasSmallLetter(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// The field as the correspondence file compares it: upper case with its accents, cut at its
// first "(" and then at its first "[", trimmed.
std::string cutForCorrespondence(const std::string& upper)
{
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
    for (char c : name) {
        if (c == '+')
            ++plus;
        else if (c != ' ' && c != '&')
            letters.push_back(c);
    }
    // The symbols must cover the whole name; count how many it takes.
    std::vector<int> fewest(letters.size() + 1, -1);
    fewest[0] = 0;
    for (size_t at = 0; at < letters.size(); ++at) {
        if (fewest[at] < 0)
            continue;
        for (std::string_view symbol : kSumSymbols)
            if (letters.compare(at, symbol.size(), symbol) == 0) {
                const size_t next = at + symbol.size();
                if (fewest[next] < 0 || fewest[next] > fewest[at] + 1)
                    fewest[next] = fewest[at] + 1;
            }
    }
    const int symbols = fewest[letters.size()];
    return symbols >= 2 && (plus > 0 || name.find(' ') == std::string::npos);
}

// The meaning of a name: the table's own columns, the user's correspondence file, then the known
// names of laboratories.
std::optional<Meaning> meaningOf(const std::string& name, const std::string& upperRaw,
                                 bool writtenInCapitals, const MappingContext& context)
{
    if (name.empty())
        return std::nullopt;
    if (auto m = canonicalMeaning(name, context.extraColumns))
        return m;
    if (context.correspondence) {
        std::string column = context.correspondence->canonicalFor(engine::trim(upperRaw));
        if (column.empty())
            column = context.correspondence->canonicalFor(cutForCorrespondence(upperRaw));
        if (!column.empty())
            return Meaning{column, NameKind::Column, Basis::Self, 3};
    }
    if (auto m = knownMeaning(name, writtenInCapitals))
        return m;
    for (const std::string& bare : withoutCharge(name)) {
        if (auto m = canonicalMeaning(bare, context.extraColumns))
            return m;
        if (auto m = knownMeaning(bare, writtenInCapitals))
            return m;
    }
    // Weaker rules on the form of the name.
    if (engine::startsWith(name, "T°"))
        return Meaning{"T°C", NameKind::Column, Basis::Self, 1};
    const bool dateWord = name == "DATE" || engine::startsWith(name, "DATE ") ||
                          (name.size() > 4 && name.compare(name.size() - 4, 4, "DATE") == 0);
    if (dateWord)
        return Meaning{"Date", NameKind::Column, Basis::Self, 1};
    if (engine::startsWith(name, "LIBELL"))
        return Meaning{"Libellé", NameKind::Column, Basis::Self, 1};
    return std::nullopt;
}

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
    const engine::SpeciesTable& species = *context.species;
    choice.quantity = quantityOf(choice.target, species, alkalinity);
    const ConversionResult conversion =
        conversionInto(choice.target, choice.unit, choice.quantity, context.defaultUnit, species);
    choice.conversion = conversion.conversion;
    switch (conversion.status) {
    case ConversionResult::Status::Ok:
        choice.status = ColumnStatus::Taken;
        break;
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
    if (choice.status == ColumnStatus::Taken && !choice.conversion.identity()) {
        const std::string what = choice.unit.given() ? unitLabel(choice.unit) : "";
        note = (note.empty() ? what : note) + (note.empty() && what.empty() ? "" : " : ") +
               choice.conversion.describe();
    }
    if (!note.empty())
        choice.note = choice.note.empty() ? note : choice.note + " ; " + note;
    return choice;
}

ColumnChoice fromMeaning(int field, std::string_view raw, const Meaning& meaning,
                         const Header& header, ColumnUnit unit, const MappingContext& context)
{
    ColumnChoice choice;
    choice.field = field;
    choice.header = std::string(raw);
    choice.target = meaning.column;
    choice.strength = meaning.strength;
    switch (meaning.kind) {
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
    if (meaning.basis != Basis::Self && !unit.basisWritten) {
        unit.basis = meaning.basis;
        unit.basisWritten = true;
    }
    // A conductivity said to be the laboratory's feeds "c25Lab"; a field measurement is
    // preferred to another of the same quantity.
    if (header.lab && choice.target == "c25°C")
        choice.target = "c25Lab";
    const bool measured =
        choice.target == "pH" || choice.target == "T°C" || choice.target == "c25°C";
    if (header.field && measured) {
        choice.strength += 10;
        choice.note = "mesure de terrain";
    }
    if (header.lab && (choice.target == "pH" || choice.target == "T°C"))
        choice.note = "mesure de laboratoire";
    choice.unit = std::move(unit);
    return resolve(std::move(choice), meaning.kind == NameKind::Alkalinity, context);
}

// The automatic reading, before any choice of the user.
ColumnChoice recognise(int field, std::string_view rawHeader, const MappingContext& context)
{
    const std::string raw = engine::trim(rawHeader);
    if (raw.empty())
        return leftOut(field, raw, ColumnStatus::Unknown, "intitulé vide");

    // A header that is exactly a column's name is that column, before any unit is set apart
    // ("Fe(II)", "Cations[meq]", "Li+").
    const std::string repaired = repairAccents(raw);
    for (const std::string* text : {&raw, &repaired}) {
        for (const engine::CanonicalColumn& column : engine::canonicalColumns()) {
            if (column.header != *text)
                continue;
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

    const std::string upperRaw = engine::toUpper(repaired);
    const bool capitals = !hasSmallLetter(repaired);
    // Whole names that hold brackets of their own ("Fe (II)", "Potentiel en Hydrogène (pH)").
    if (auto m = knownMeaning(comparable(repaired), capitals))
        return fromMeaning(field, raw, *m, Header{}, ColumnUnit{}, context);

    const Header header = analyse(repaired);
    std::optional<Meaning> meaning = meaningOf(header.name, upperRaw, capitals, context);
    if (!meaning && header.nameWithFillers != header.name)
        meaning = meaningOf(header.nameWithFillers, upperRaw, capitals, context);
    ColumnUnit unit = header.unit;
    if (!meaning) {
        // A unit written after the name without brackets: "COND mS/cm", "Alk mg/L CaCO3".
        const std::string& name = header.name;
        for (size_t space = name.find(' '); space != std::string::npos && !meaning;
             space = name.find(' ', space + 1)) {
            const auto tail = parseColumnUnit(name.substr(space + 1));
            if (!tail || (tail->kind == UnitKind::Unknown && !tail->basisWritten))
                continue;
            meaning = meaningOf(name.substr(0, space), upperRaw, capitals, context);
            if (meaning)
                mergeUnit(unit, *tail);
        }
    }
    if (!meaning) {
        if (isSum(header.name))
            return leftOut(field, raw, ColumnStatus::Sum,
                           "somme d'ions : jamais prise pour l'un d'eux");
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
    ColumnChoice choice = fromMeaning(field, raw, *meaning, header, unit, context);
    if (!header.remarks.empty() && choice.status == ColumnStatus::Taken) {
        std::string remark = "(" + header.remarks.front() + ") ignoré";
        choice.note = choice.note.empty() ? remark : choice.note + " ; " + remark;
    }
    return choice;
}

} // namespace

ColumnChoice recogniseColumn(int field, std::string_view header, const MappingContext& context)
{
    return recognise(field, header, context);
}

std::optional<std::string> canonicalColumnName(std::string_view typed,
                                               const std::vector<std::string>& extraColumns)
{
    const std::string t = engine::trim(typed);
    if (t.empty())
        return std::nullopt;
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
    if (wanted.empty() || wanted == "-") {
        ColumnChoice skipped = leftOut(field, raw, ColumnStatus::Skipped, "laissée de côté");
        skipped.userChoice = true;
        return skipped;
    }
    ColumnChoice choice;
    const std::string folded = comparable(wanted);
    if (folded == "NOM" || folded == "NAME") {
        choice = leftOut(field, raw, ColumnStatus::Name, "");
        choice.target = "Nom";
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
        if (engine::columnKind(*column) == engine::ColumnKind::Calculated) {
            choice = leftOut(field, raw, ColumnStatus::Recomputed, "calculée par le programme");
            choice.target = *column;
        } else {
            choice.field = field;
            choice.header = raw;
            choice.target = *column;
            // The header's own unit stays unless the user gives one.
            choice.unit = analyse(repairAccents(raw)).unit;
            if (!engine::trimmed(unitText).empty()) {
                const auto unit = parseColumnUnit(unitText);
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
    choice.strength = 100;
    choice.userChoice = true;
    choice.note =
        choice.note.empty() ? "choix de l'utilisateur" : choice.note + " (choix de l'utilisateur)";
    return choice;
}

ColumnChoice chooseUnit(int field, std::string_view header, std::string_view unitText,
                        const MappingContext& context)
{
    ColumnChoice automatic = recognise(field, header, context);
    const auto unit = parseColumnUnit(unitText);
    if (!unit) {
        ColumnChoice bad = leftOut(field, automatic.header, ColumnStatus::Unconvertible,
                                   "unité <" + std::string(unitText) + "> inconnue");
        bad.target = automatic.target;
        bad.userChoice = true;
        return bad;
    }
    const bool readable = automatic.status == ColumnStatus::Taken ||
                          automatic.status == ColumnStatus::Ambiguous ||
                          automatic.status == ColumnStatus::Unconvertible;
    if (!readable) {
        automatic.note += " (unité <" + std::string(unitText) + "> sans objet)";
        return automatic;
    }
    ColumnChoice choice = automatic;
    choice.unit = *unit;
    choice.status = ColumnStatus::Taken;
    choice.needsDefaultUnit = false;
    choice.note.clear();
    const bool alkalinity = automatic.quantity == Quantity::Alkalinity;
    choice = resolve(std::move(choice), alkalinity, context);
    choice.userChoice = true;
    return choice;
}

void settleDuplicates(std::vector<ColumnChoice>& columns)
{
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
        if (a.status != ColumnStatus::Taken && a.status != ColumnStatus::Name &&
            a.status != ColumnStatus::Legend)
            continue;
        for (size_t j = i + 1; j < columns.size(); ++j) {
            ColumnChoice& b = columns[j];
            if (b.target != a.target || !isRead(b.status))
                continue;
            ColumnChoice& loser = b.strength > a.strength ? a : b;
            const ColumnChoice& winner = b.strength > a.strength ? b : a;
            const std::string why = winner.strength > loser.strength
                                        ? (winner.userChoice       ? " (choix de l'utilisateur)"
                                           : winner.strength >= 10 ? " (mesure de terrain)"
                                                                   : " (nom plus sûr)")
                                        : " (la première)";
            loser.status = ColumnStatus::Duplicate;
            loser.note = "« " + winner.target + " » est lue dans la colonne " +
                         std::to_string(winner.field + 1) + " « " + winner.header + " »" + why;
            if (&loser == &a)
                break;
        }
    }
}

std::optional<int> nameHeaderRank(std::string_view header)
{
    const std::string name = comparable(repairAccents(engine::trimmed(header)));
    for (const NameHeader& known : kNameHeaders)
        if (known.folded == name)
            return known.rank;
    return std::nullopt;
}

const char* statusLabel(ColumnStatus status)
{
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
