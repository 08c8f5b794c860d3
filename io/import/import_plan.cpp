// How a text table enters the analysis table, and the report of what it brought.
#include "import_plan.h"

#include "io/headers/header_text.h"

#include "engine/canonical_columns.h"
#include "engine/text_util.h"

#include <algorithm>

namespace vsq::io {

namespace {

// Only so many names on one line of the report; the rest are counted.
constexpr size_t kNamesPerLine = 25;

// The split is at the last "=", so "A=B=C" gives source "A=B" and "C"; the source is trimmed and
// must not be empty, while the right side is trimmed and may be empty.
std::optional<std::pair<std::string, std::string>> splitAtLastEquals(std::string_view text)
{
    const size_t equals = text.rfind('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    std::string source = engine::trim(text.substr(0, equals));
    if (source.empty())
        return std::nullopt;
    return std::make_pair(std::move(source), engine::trim(text.substr(equals + 1)));
}

// French guillemets, with spaces inside, quote each header in the report.
std::string inQuotes(std::string_view header)
{
    return "« " + std::string(header) + " »";
}

// "« a », « b » ... et 12 autres"
std::string nameList(const std::vector<std::string>& names)
{
    std::string out;
    // At most kNamesPerLine names are shown: with 30 names, 25 are listed, followed by " ... et 5
    // autres".
    const size_t shown = std::min(names.size(), kNamesPerLine);
    for (size_t i = 0; i < shown; ++i)
        out += (i ? ", " : "") + inQuotes(names[i]);
    if (names.size() > shown)
        out += " ... et " + std::to_string(names.size() - shown) + " autres";
    return out;
}

// The common separators are named in French; any other separator is shown as the character itself.
std::string separatorName(char separator)
{
    switch (separator) {
    case '\t':
        return "tabulation";
    case ';':
        return "point-virgule";
    case ',':
        return "virgule";
    default:
        return std::string(1, separator);
    }
}

} // namespace

// The right side is split at its first colon: "CA (MG/L)=Ca:mmol/L" gives target "Ca" and unit
// "mmol/L". Without a colon, substr up to npos makes the whole right side the target and leaves
// the unit as it was.
std::optional<ColumnOverride> parseMapOption(std::string_view text)
{
    auto parts = splitAtLastEquals(text);
    if (!parts)
        return std::nullopt;
    ColumnOverride o;
    o.source = std::move(parts->first);
    const std::string& rest = parts->second;
    const size_t colon = rest.find(':');
    o.target = engine::trim(std::string_view(rest).substr(0, colon));
    if (colon != std::string::npos)
        o.unit = engine::trim(std::string_view(rest).substr(colon + 1));
    return o;
}

// The right side must not be empty, and the target stays unset, so apply only changes the column's
// unit.
std::optional<ColumnOverride> parseColumnUnitOption(std::string_view text)
{
    auto parts = splitAtLastEquals(text);
    if (!parts || parts->second.empty())
        return std::nullopt;
    ColumnOverride o;
    o.source = std::move(parts->first);
    o.unit = std::move(parts->second);
    return o;
}

// The search is by source field, not by position; the pointer is valid only until columns is
// resized.
ColumnChoice* ImportPlan::column(int field)
{
    for (ColumnChoice& c : columns)
        if (c.field == field)
            return &c;
    return nullptr;
}

const ColumnChoice* ImportPlan::column(int field) const
{
    for (const ColumnChoice& c : columns)
        if (c.field == field)
            return &c;
    return nullptr;
}

void ImportPlan::settle()
{
    // The name column is forced to Name with strength 1000 before settleDuplicates runs over the
    // whole list.
    if (ColumnChoice* name = column(nameField)) {
        name->status = ColumnStatus::Name;
        name->target = engine::header::name;
        name->strength = 1000;
        name->note = nameNote;
    }
    settleDuplicates(columns);
}

void ImportPlan::choose(int field, const std::optional<std::string>& target,
                        const std::string& unit)
{
    ColumnChoice* c = column(field);
    if (!c)
        return;
    // The header is copied because *c is overwritten by the calls below.
    const std::string header = c->header;
    // With a target, the column is rebuilt for that target; with only a unit, only the unit is
    // changed; with neither, the column is recognised again from its header, undoing any earlier
    // choice.
    if (target) {
        *c = chooseColumn(field, header, *target, unit, context);
        // A target that makes this column the name column moves the names here.
        if (c->status == ColumnStatus::Name && field != nameField) {
            // The former name column is read for what its header says.
            const int former = nameField;
            nameField = field;
            nameNote = "choix de l'utilisateur";
            if (ColumnChoice* old = column(former))
                *old = recogniseColumn(former, old->header, context);
        }
    } else if (!unit.empty()) {
        *c = chooseUnit(field, header, unit, context);
    } else {
        *c = recogniseColumn(field, header, context);
    }
    // Each single choice settles the names and duplicates again right away.
    settle();
}

void ImportPlan::apply(const std::vector<ColumnOverride>& overrides)
{
    // Overrides are applied in order, so a later override on the same column replaces an earlier
    // one.
    for (const ColumnOverride& o : overrides) {
        const std::string source = engine::trim(o.source);
        ColumnChoice* match = nullptr;
        for (ColumnChoice& c : columns)
            if (c.header == source) {
                match = &c;
                break;
            }
        // If no header matches exactly, folded forms are compared, so "calcium" matches "CALCIUM"
        // and "Conductivité" matches "CONDUCTIVITE".
        if (!match) {
            const std::string folded = foldForMatching(source);
            for (ColumnChoice& c : columns)
                if (foldForMatching(c.header) == folded) {
                    match = &c;
                    break;
                }
        }
        if (!match) {
            // A source with no matching column is kept only so the report can list it.
            unmatchedChoices.push_back(source);
            continue;
        }
        // The field is passed instead of the pointer, and choose looks it up again.
        const int field = match->field;
        if (o.target)
            choose(field, o.target, o.unit);
        else
            choose(field, std::nullopt, o.unit);
    }
    // This runs even when there are no overrides, so the plan is settled at least once.
    settle();
}

std::vector<std::string> ImportPlan::columnsWithoutUnit() const
{
    std::vector<std::string> names;
    // A default unit for the whole file covers every column, so the list is empty.
    if (defaultUnit)
        return names;
    for (const ColumnChoice& c : columns)
        if (c.status == ColumnStatus::Taken && c.needsDefaultUnit)
            names.push_back(c.header);
    return names;
}

std::vector<std::string> ImportReport::lines() const
{
    std::vector<std::string> out;
    const ImportPlan& p = plan;
    // The header line is shown 1-based, so headerLine 0 appears as "ligne d'intitulés 1"; a
    // sourceNote, such as a worksheet's, takes the place of that text.
    out.push_back(p.path + " : " +
                  (p.sourceNote.empty() ? "ligne d'intitulés " + std::to_string(p.headerLine + 1) +
                                              " (séparateur " + separatorName(p.separator) + ")"
                                        : p.sourceNote) +
                  ", " + std::to_string(p.analyses) + " analyses" +
                  (p.ownFormat ? ", fichier texte de Vasquels" : ""));
    // The name column number is also shown 1-based.
    if (const auto* name = p.column(p.nameField))
        out.push_back("  noms : colonne " + std::to_string(name->field + 1) + " " +
                      inQuotes(name->header) + (p.nameNote.empty() ? "" : " (" + p.nameNote + ")"));
    if (p.unnamedLines > 0)
        out.push_back("  " + std::to_string(p.unnamedLines) + " lignes sans nom ignorées");
    // The default unit is reported only if some taken concentration column has no unit of its own.
    bool anyDefault = false;
    for (const ColumnChoice& c : p.columns)
        anyDefault = anyDefault || (c.status == ColumnStatus::Taken && !c.unit.given() &&
                                    c.quantity == Quantity::Concentration);
    if (anyDefault && p.defaultUnit)
        out.push_back(std::string("  unité des ions sans unité propre : ") +
                      unitName(*p.defaultUnit) +
                      (p.defaultUnitOrigin.empty() ? "" : " (" + p.defaultUnitOrigin + ")"));

    out.push_back("  colonnes lues :");
    for (size_t i = 0; i < p.columns.size(); ++i) {
        const ColumnChoice& c = p.columns[i];
        if (c.status != ColumnStatus::Taken && c.status != ColumnStatus::Legend)
            continue;
        std::string line = "    " + inQuotes(c.header) + " -> " + c.target;
        // The unit is shown only when it was given and needs no conversion.
        if (c.unit.given() && c.conversion.identity())
            line += " (" + unitLabel(c.unit) + ")";
        if (!c.note.empty())
            line += " (" + c.note + ")";
        // This guards against a counts list shorter than columns; such columns get no counts.
        if (i < counts.size()) {
            const ColumnCounts& n = counts[i];
            if (n.limits > 0)
                line += " ; " + std::to_string(n.limits) +
                        " limites de détection (<) lues comme la limite";
            if (n.missing > 0)
                line += " ; " + std::to_string(n.missing) + " absentes (" +
                        inQuotes(n.missingExample) + ")";
            if (n.notNumbers > 0)
                line += " ; " + std::to_string(n.notNumbers) +
                        " textes non numériques laissés vides (par exemple " + inQuotes(n.example) +
                        ")";
        }
        out.push_back(line);
    }

    std::vector<std::string> unknown, recomputed, sums;
    std::vector<std::string> others;
    for (const ColumnChoice& c : p.columns) {
        switch (c.status) {
        case ColumnStatus::Taken:
        case ColumnStatus::Name:
        case ColumnStatus::Legend:
            break;
        case ColumnStatus::Unknown:
            // This exact note sends a header to the compact list; any other Unknown note gets a
            // line of its own.
            if (c.note == "aucune colonne de Vasquels")
                unknown.push_back(c.header);
            else
                others.push_back("    " + inQuotes(c.header) + " : " + c.note);
            break;
        case ColumnStatus::Recomputed:
            recomputed.push_back(c.header);
            break;
        case ColumnStatus::Sum:
            others.push_back("    " + inQuotes(c.header) + " : " + c.note);
            break;
        case ColumnStatus::Ambiguous:
            // The suggestion has the --map form, using the column's target and the unit mg/L
            // CaCO3.
            others.push_back("    " + inQuotes(c.header) + " : ambiguë, non lue : " + c.note +
                             " ; à préciser, par exemple " + c.header + "=" + c.target +
                             ":mg/L CaCO3");
            break;
        case ColumnStatus::Unconvertible:
            others.push_back("    " + inQuotes(c.header) + " : non lue (" + c.target +
                             ") : " + c.note);
            break;
        case ColumnStatus::Duplicate:
        case ColumnStatus::Skipped:
            others.push_back("    " + inQuotes(c.header) + " : " + c.note);
            break;
        }
    }
    // The heading appears only when at least one group below it is non-empty.
    if (!unknown.empty() || !recomputed.empty() || !others.empty())
        out.push_back("  colonnes laissées de côté :");
    // Order: the single-line reasons, then the computed columns, then the unknown ones, then the
    // unmatched choices, then the notes.
    out.insert(out.end(), others.begin(), others.end());
    if (!recomputed.empty())
        out.push_back("    calculées par le programme : " + nameList(recomputed));
    if (!unknown.empty())
        out.push_back("    aucune colonne de Vasquels : " + nameList(unknown));
    for (const std::string& source : p.unmatchedChoices)
        out.push_back("  choix sans colonne dans le fichier : " + inQuotes(source));
    for (const std::string& note : notes)
        out.push_back("  " + note);
    return out;
}

} // namespace vsq::io
