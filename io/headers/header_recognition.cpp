// Column-header recognition for the text import: accent repair and canonical names.
#include "header_recognition.h"

#include "correspondence_file.h"

#include "engine/text_util.h"

#include <array>

namespace vsq::io {

namespace {

struct Repair {
    std::string_view broken;   // a UTF-8 letter whose two bytes were read as Windows-1252
    std::string_view repaired; // the letter it stands for
};

// Each broken form is the UTF-8 text of the two Windows-1252 characters that the two bytes of
// the letter's UTF-8 encoding show; "à" (C3 A0) shows "Ã" and a no-break space.
constexpr std::array<Repair, 10> kRepairs = {{
    {"Ã©", "é"},
    {"Â°", "°"},
    {"Ã´", "ô"},
    {"Ã¨", "è"},
    {"Ã§", "ç"},
    {"Ã\u00A0", "à"},
    {"Ã¢", "â"},
    {"Ãª", "ê"},
    {"Ã®", "î"},
    {"Ã»", "û"},
}};

constexpr std::string_view kCapitalACircumflex = "Â";
constexpr std::string_view kCapitalATilde = "Ã";

size_t codePointCount(std::string_view text)
{
    size_t count = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    return count;
}

struct Alias {
    std::string_view upperHeader;
    std::string_view canonical;
};

// The built-in French aliases of the text import. "CALCIUM" and "CHLORURES" give the
// upper-case "CA" and "CL": the importer searches the header in upper case, so they still
// feed "Ca" and "Cl".
constexpr std::array<Alias, 16> kTextImportAliases = {{
    {"CALCIUM", "CA"},
    {"ALUMINIUM", "Al"},
    {"CHLORURES", "CL"},
    {"FER", "Fer"},
    {"FLUOR", "F"},
    {"MAGNESIUM", "Mg"},
    {"MANGANESE", "Mn"},
    {"NITRATES", "NO3"},
    {"NITRITES", "NO2"},
    {"POTASSIUM", "K"},
    {"POTENTIEL REDOX", "eH"},
    {"SILICE", "SiO2"},
    {"SODIUM", "Na"},
    {"SULFATES", "SO4"},
    {"HYDROGÉNOCARBONATES", "HCO3"},
    {"ORTHOPHOSPHATES", "PO4"},
}};

} // namespace

std::string repairAccents(std::string_view text)
{
    std::string out(text);
    const size_t maxPasses = codePointCount(text);
    for (size_t pass = 0; pass < maxPasses; ++pass) {
        if (!engine::contains(out, kCapitalACircumflex) && !engine::contains(out, kCapitalATilde))
            break;
        bool replaced = false;
        for (const Repair& repair : kRepairs) {
            const size_t at = out.find(repair.broken);
            if (at == std::string::npos)
                continue;
            out.replace(at, repair.broken.size(), repair.repaired);
            replaced = true;
        }
        // A pass that changed nothing would change nothing again (an "Ã" that belongs to no
        // known sequence): stopping here gives the same text sooner.
        if (!replaced)
            break;
    }
    return out;
}

std::string textImportCanonicalName(std::string_view upperField,
                                    const CorrespondenceFile* correspondence)
{
    std::string field = engine::toUpper(upperField); // harmless when already upper case
    if (const size_t paren = field.find('('); paren != std::string::npos)
        field.erase(paren);
    if (const size_t bracket = field.find('['); bracket != std::string::npos)
        field.erase(bracket);
    // Trimmed after the cut, so that 'CA (MG/L)' reads "CA" and feeds "Ca" (a space left in
    // front of the unit would make the field match no column at all).
    field = engine::trim(field);

    for (const Alias& alias : kTextImportAliases)
        if (field == alias.upperHeader)
            return std::string(alias.canonical);
    if (correspondence && !field.empty()) {
        std::string canonical = correspondence->canonicalFor(field);
        if (!canonical.empty())
            return canonical;
    }
    return field;
}

} // namespace vsq::io
