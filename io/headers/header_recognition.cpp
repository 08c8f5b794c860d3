// Column-header recognition for the text import: accent repair and canonical names.
#include "header_recognition.h"

#include "correspondence_file.h"

#include "engine/canonical_columns.h"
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

// The broken form that the text ends with, or null.
const Repair* endingForm(std::string_view text)
{
    for (const Repair& repair : kRepairs)
        if (text.ends_with(repair.broken))
            return &repair;
    return nullptr;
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
    {"ALUMINIUM", engine::header::aluminium},
    {"CHLORURES", "CL"},
    {"FER", engine::header::iron},
    {"FLUOR", engine::header::fluoride},
    {"MAGNESIUM", engine::header::magnesium},
    {"MANGANESE", engine::header::manganese},
    {"NITRATES", engine::header::nitrate},
    {"NITRITES", engine::header::nitrite},
    {"POTASSIUM", engine::header::potassium},
    {"POTENTIEL REDOX", engine::header::redoxPotential},
    {"SILICE", engine::header::silica},
    {"SODIUM", engine::header::sodium},
    {"SULFATES", engine::header::sulphate},
    {"HYDROGÉNOCARBONATES", engine::header::bicarbonate},
    {"ORTHOPHOSPHATES", engine::header::phosphate},
}};

} // namespace

std::string repairAccents(std::string_view text)
{
    // One pass from the left, each broken form replaced where it stands, so that the time stays
    // linear in the length of the text (a header may be a whole line of broken letters). The
    // forms cannot overlap: each begins with "Ã" or "Â" and none ends with either.
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const std::string_view rest = text.substr(i);
        const Repair* found = nullptr;
        if (rest.starts_with(kCapitalATilde) || rest.starts_with(kCapitalACircumflex)) {
            for (const Repair& repair : kRepairs) {
                if (rest.starts_with(repair.broken)) {
                    found = &repair;
                    break;
                }
            }
        }
        if (found) {
            out.append(found->repaired);
            i += found->broken.size();
            // A repaired "°" after an "Â" makes the form "Â°" again ("ÂÂ°" is "°").
            for (const Repair* again = endingForm(out); again; again = endingForm(out)) {
                out.resize(out.size() - again->broken.size());
                out.append(again->repaired);
            }
        } else {
            out.push_back(text[i]);
            ++i;
        }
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
