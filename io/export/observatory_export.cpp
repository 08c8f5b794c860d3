// The observatory delivery: checks, the texts of the three files, and their safe writing.
#include "io/export/observatory_export.h"

#include "io/codepage/code_page.h"
#include "io/export/delivery_fields.h"
#include "io/settings/parameter_file.h"
#include "io/text_file.h"

#include "engine/analysis_table.h"
#include "engine/canonical_columns.h"
#include "engine/feedback.h"
#include "engine/text_util.h"

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>

namespace vsq::io {

using engine::AnalysisTable;
using engine::Error;
using engine::ErrorCause;
using engine::Result;
namespace header = engine::header;

namespace {

constexpr std::string_view kLineEnd = "\r\n";
// Where the time of an analysis comes from, for messages.
constexpr std::string_view kTimeColumns = "Date, Heure, Minute";

// Where a written field comes from, worded only when the field cannot be written.
struct Origin {
    enum class Source { Table, Workbook, Settings, DataFileName };
    Source source = Source::Table;
    int row = 0;             // the analysis, or the workbook's row
    std::string_view column; // the table column, or the settings key
    int workbookColumn = 0;  // 1-based, for a workbook cell

    std::string describe() const
    {
        switch (source) {
        case Source::Table:
            return "tableau, analyse " + std::to_string(row) + ", colonne « " +
                   std::string(column) + " »";
        case Source::Workbook:
            return "classeur de formatage, ligne " + std::to_string(row) +
                   (workbookColumn > 0 ? ", colonne " + std::to_string(workbookColumn)
                                       : std::string());
        case Source::Settings:
            return std::string(kObservatorySettingsFile) + ", « " + std::string(column) + " »";
        case Source::DataFileName:
            return "nom du fichier de données";
        }
        return {};
    }
};

bool breaksLine(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

bool breaksField(std::string_view text)
{
    return text.find_first_of(";\r\n") != std::string_view::npos;
}

// Builds the lines of one file, field by field, and notes every field that would shift the
// columns (once per place, however many lines repeat it).
class LineBuilder {
public:
    LineBuilder(DeliveryFile& file, std::vector<UnsafeValue>& unsafe, std::set<std::string>& seen)
        : m_file(file), m_unsafe(unsafe), m_seen(seen)
    {
    }

    void field(std::string_view text, const Origin& origin)
    {
        if (m_fields++ > 0)
            m_file.text += ';';
        if (breaksField(text))
            note(text, origin);
        m_file.text.append(text);
    }
    // A text that may hold ";" (a header, a run of separators), but no line end.
    void raw(std::string_view text, const Origin& origin)
    {
        if (breaksLine(text))
            note(text, origin);
        m_file.text.append(text);
    }
    void endLine(bool data)
    {
        m_file.text.append(kLineEnd);
        ++m_file.lines;
        if (data)
            ++m_file.dataLines;
        m_fields = 0;
    }

private:
    void note(std::string_view text, const Origin& origin)
    {
        std::string where = origin.describe();
        if (m_seen.insert(where).second)
            m_unsafe.push_back({std::move(where), std::string(text)});
    }

    DeliveryFile& m_file;
    std::vector<UnsafeValue>& m_unsafe;
    std::set<std::string>& m_seen;
    int m_fields = 0;
};

Origin tableOrigin(int row, std::string_view column)
{
    return {Origin::Source::Table, row, column, 0};
}

Origin settingsOrigin(std::string_view key)
{
    return {Origin::Source::Settings, 0, key, 0};
}

Origin workbookOrigin(int row, int column = 0)
{
    return {Origin::Source::Workbook, row, {}, column};
}

std::string_view settingsKey(std::string ObservatorySettings::*field)
{
    for (const ObservatorySettingsKey& key : kObservatorySettingsKeys)
        if (key.field == field)
            return key.key;
    return {};
}

// Every "," turned into ".": the database reads "." decimals.
std::string withDecimalPoint(std::string_view text)
{
    std::string value(text);
    for (char& c : value)
        if (c == ',')
            c = '.';
    return value;
}

// What one analysis gives every file.
struct AnalysisFields {
    std::string_view name;
    std::string_view label;
    DeliveryDateTime when;
    std::string flow;
};

// The columns the delivery reads, looked up once.
struct Columns {
    int name = -1, label = -1, date = -1, hour = -1, minute = -1, flow = -1;

    explicit Columns(const AnalysisTable& table)
        : name(table.findColumn(header::name)), label(table.findColumn(header::label)),
          date(table.findColumn(header::date)), hour(table.findColumn(kHourColumn)),
          minute(table.findColumn(kMinuteColumn)), flow(table.findColumn(header::flow))
    {
    }

    AnalysisFields of(const AnalysisTable& table, int row) const
    {
        AnalysisFields fields;
        fields.name = engine::trimmed(table.cell(row, name));
        fields.label = engine::trimmed(table.cell(row, label));
        fields.when =
            deliveryDateTime(table.cell(row, date), table.cell(row, hour), table.cell(row, minute));
        fields.flow = withDecimalPoint(engine::trimmed(table.cell(row, flow)));
        return fields;
    }
};

// The run of semicolons that fills a head line to the header's width.
std::string separatorsOf(std::string_view headerLine)
{
    return std::string(static_cast<size_t>(std::count(headerLine.begin(), headerLine.end(), ';')),
                       ';');
}

class Progress {
public:
    Progress(engine::Feedback* feedback, int analyses) : m_feedback(feedback)
    {
        m_total = 3LL * analyses;
    }
    void step()
    {
        ++m_done;
        if (!m_feedback || m_total <= 0)
            return;
        const int percent = static_cast<int>(
            std::lround(100.0 * static_cast<double>(m_done) / static_cast<double>(m_total)));
        if (percent == m_percent)
            return;
        m_percent = percent;
        m_feedback->progress(std::to_string(percent) + "%   ", m_done, m_total);
    }

private:
    engine::Feedback* m_feedback;
    long long m_total = 0;
    long long m_done = 0;
    int m_percent = -1;
};

// The head lines of a file: the contributors and their separators, separators alone, (the
// validators, separators alone,) then the header.
void writeHead(LineBuilder& out, const ObservatorySettings& settings, const FormattingLine& header,
               bool withValidators)
{
    const std::string separators = separatorsOf(header.text);
    const auto mailLine = [&](std::string ObservatorySettings::*field) {
        out.field(settings.*field, settingsOrigin(settingsKey(field)));
        out.raw(separators, settingsOrigin(settingsKey(field)));
        out.endLine(false);
        out.raw(separators, settingsOrigin(settingsKey(field)));
        out.endLine(false);
    };
    mailLine(&ObservatorySettings::contributors);
    if (withValidators)
        mailLine(&ObservatorySettings::validators);
    out.raw(header.text, workbookOrigin(header.sheetRow));
    out.endLine(false);
}

// A header the workbook lacks leaves a file without its column names: the database cannot
// take it, so the delivery stops before anything is written.
Result<void> requireHeader(const ObservatoryFormatting& formatting, const FormattingLine& line,
                           std::string_view marker, int lineNumber)
{
    if (line.found())
        return {};
    Error error = Error::markerMissing(formatting.path, marker);
    error.message = "Le classeur de formatage <" + formatting.path + "> n'a pas de ligne " +
                    std::to_string(lineNumber) + " après le repère <" + std::string(marker) +
                    "> : c'est la ligne d'intitulés d'un des trois fichiers";
    return error;
}

std::string fieldCountNotice(const DeliveryFile& file, const FormattingLine& header, int fields)
{
    const long long found = std::count(header.text.begin(), header.text.end(), ';') + 1;
    if (found == fields)
        return {};
    return file.path.filename().string() + " : la ligne d'intitulés (classeur, ligne " +
           std::to_string(header.sheetRow) + ") a " + std::to_string(found) +
           " champs, les lignes de données en ont " + std::to_string(fields);
}

// The file's bytes: Windows-1252, or UTF-8 when a character has no place in it.
std::string deliveryBytes(std::string_view text)
{
    return settingsFileBytes(text, Encoding::Windows1252);
}

bool writtenAsUtf8(std::string_view text)
{
    for (unsigned char c : text)
        if (c >= 0x80)
            return deliveryBytes(text) == text;
    return false;
}

bool plainFileName(std::string_view name)
{
    return !name.empty() && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos && name != "." && name != "..";
}

} // namespace

std::string deliveryFileName(std::string_view prefix, DeliveryKind kind)
{
    std::string name(prefix);
    switch (kind) {
    case DeliveryKind::Chemical:
        name += "_chemical_analysis(13col)";
        break;
    case DeliveryKind::Sampling:
        name += "_sampling(15col)";
        break;
    case DeliveryKind::Flow:
        name += "_debits(6col)";
        break;
    }
    return name + ".CSV";
}

std::string duplicatesFileName(std::string_view prefix)
{
    return std::string(prefix) + "_ERREURS_index_Libellé.txt";
}

int ObservatoryPlan::totalLines() const
{
    int total = 0;
    for (const DeliveryFile& file : files)
        total += file.lines;
    return total;
}

namespace {

// What the writing of the three files shares.
struct Pass {
    const AnalysisTable& table;
    const ObservatorySettings& settings;
    const ObservatoryFormatting& formatting;
    const Columns& columns;
    const std::string& source;
    Progress& progress;
    std::vector<UnsafeValue>& unsafe;
    std::set<std::string>& seen; // places already listed as unsafe

    Origin site() const { return settingsOrigin(settingsKey(&ObservatorySettings::site)); }
    static Origin fixed() { return {Origin::Source::DataFileName, 0, {}, 0}; }
};

// A parameter of the workbook and the table column it reads.
struct ColumnParameter {
    const ObservatoryParameter* parameter;
    int column;
};

// The questions on the table's columns: no "Libellé" or fewer than analyses, no "Débit", no
// "Heure" or "Minute" column.
void checkColumns(ObservatoryPlan& plan, const AnalysisTable& table, const Columns& columns)
{
    const int n = plan.analyses;
    int labels = 0;
    int flows = 0;
    for (int row = 1; row <= n; ++row) {
        if (!engine::trimmed(table.cell(row, columns.label)).empty())
            ++labels;
        if (!engine::trimmed(table.cell(row, columns.flow)).empty())
            ++flows;
    }
    if (labels == 0)
        plan.checks.push_back(noLabelsQuestion(plan.sourceName));
    else if (labels < n)
        plan.checks.push_back(fewerLabelsQuestion(plan.sourceName, labels, n));
    if (flows == 0)
        plan.checks.push_back(noFlowsQuestion(plan.sourceName));
    if (columns.hour < 0 || columns.minute < 0)
        plan.checks.push_back(noTimeColumnsQuestion(plan.sourceName));
}

// The "Libellé" is the sample's identifier in the database: it must be unique, letter case
// ignored. An analysis without one is counted by the column checks, not here.
void checkDuplicates(ObservatoryPlan& plan, const AnalysisTable& table, const Columns& columns)
{
    const int n = plan.analyses;
    plan.notices.emplace_back(kUniquenessNotice);
    std::unordered_map<std::string, int> firstRows;
    for (int row = 1; row <= n; ++row) {
        const std::string_view label = engine::trimmed(table.cell(row, columns.label));
        if (label.empty())
            continue;
        const auto [at, inserted] = firstRows.emplace(engine::toUpper(label), row);
        if (!inserted)
            plan.duplicates.push_back({row, std::string(label), at->second});
    }
    const int duplicates = static_cast<int>(plan.duplicates.size());
    plan.duplicatesFile = plan.directory / duplicatesFileName(plan.prefix);
    if (duplicates > 0) {
        std::vector<std::string>& report = plan.duplicatesReport;
        report.push_back("Test d'index unique : doublon(s) suivant(s).... ");
        report.push_back(std::to_string(n) + " analyses  => " + std::to_string(duplicates) +
                         " doublon(s)");
        report.emplace_back();
        report.push_back("Ligne\tLibellé\tobs\tdoublon");
        for (const DuplicateLabel& d : plan.duplicates)
            report.push_back(std::to_string(d.row) + "\t" + d.label + "\t" +
                             " existe déjà en ligne " + "\t" + std::to_string(d.firstRow));
        plan.checks.push_back(duplicatesQuestion(duplicates, n));
    }
    plan.checks.push_back(generateQuestion(uniquenessVerdict(duplicates), n, plan.parameters));
}

// One line per analysis and parameter with a value: site, "Nom", "Libellé", field 2, the
// value, fields 3 and 4, an empty field, fields 5 to 7, the data file's name, an empty field.
void writeChemical(const Pass& pass, DeliveryFile& file,
                   const std::vector<ColumnParameter>& parameters)
{
    LineBuilder out(file, pass.unsafe, pass.seen);
    writeHead(out, pass.settings, pass.formatting.chemicalHeader, true);
    const int n = pass.table.analysisCount();
    for (int row = 1; row <= n; ++row) {
        const AnalysisFields a = pass.columns.of(pass.table, row);
        for (const auto& [parameter, column] : parameters) {
            const std::string value =
                withDecimalPoint(engine::firstField(pass.table.cell(row, column)));
            if (value.empty())
                continue;
            const ObservatoryParameter& p = *parameter;
            // Field f (0-based) of the parameter's line in the workbook.
            const auto text = [&](size_t f) {
                out.field(p.fields[f], workbookOrigin(p.sheetRow, static_cast<int>(f) + 1));
            };
            out.field(pass.settings.site, pass.site());
            out.field(a.name, tableOrigin(row, header::name));
            out.field(a.label, tableOrigin(row, header::label));
            text(1);
            out.field(value, tableOrigin(row, p.column()));
            text(2);
            text(3);
            out.field({}, Pass::fixed());
            text(4);
            text(5);
            text(6);
            out.field(pass.source, Pass::fixed());
            out.field({}, Pass::fixed());
            out.endLine(true);
        }
        pass.progress.step();
    }
}

// One line per analysis: site, "Nom", the station's altitude, "ground gallery", "0", "0",
// "Libellé", "water", date, time, "manual", three empty fields, the data file's name.
// `dateShapes` receives the shapes of the dates written, with the first analysis of each.
void writeSampling(const Pass& pass, DeliveryFile& file, std::map<std::string, int>& dateShapes)
{
    std::unordered_map<std::string, const ObservatoryStation*> stations;
    for (const ObservatoryStation& station : pass.formatting.stations)
        stations.emplace(engine::toUpper(engine::trimmed(station.name)), &station);
    LineBuilder out(file, pass.unsafe, pass.seen);
    writeHead(out, pass.settings, pass.formatting.samplingHeader, true);
    const int n = pass.table.analysisCount();
    for (int row = 1; row <= n; ++row) {
        const AnalysisFields a = pass.columns.of(pass.table, row);
        const auto station = stations.find(engine::toUpper(a.name));
        out.field(pass.settings.site, pass.site());
        out.field(a.name, tableOrigin(row, header::name));
        if (station != stations.end())
            out.field(station->second->altitude, workbookOrigin(station->second->sheetRow, 2));
        else
            out.field({}, Pass::fixed());
        for (std::string_view fixed : {"ground gallery", "0", "0"})
            out.field(fixed, Pass::fixed());
        out.field(a.label, tableOrigin(row, header::label));
        out.field("water", Pass::fixed());
        out.field(a.when.date, tableOrigin(row, header::date));
        out.field(a.when.time, tableOrigin(row, kTimeColumns));
        out.field("manual", Pass::fixed());
        for (int empty = 0; empty < 3; ++empty)
            out.field({}, Pass::fixed());
        out.field(pass.source, Pass::fixed());
        out.endLine(true);
        if (!a.when.date.empty())
            dateShapes.emplace(dateShape(a.when.date), row);
        pass.progress.step();
    }
}

// One line per analysis with a "Débit": site, "Nom", date, time, the flow method, the flow.
void writeFlow(const Pass& pass, DeliveryFile& file)
{
    LineBuilder out(file, pass.unsafe, pass.seen);
    writeHead(out, pass.settings, pass.formatting.flowHeader, false);
    const Origin method = workbookOrigin(pass.formatting.flowMethodRow, 2);
    const int n = pass.table.analysisCount();
    for (int row = 1; row <= n; ++row) {
        const AnalysisFields a = pass.columns.of(pass.table, row);
        if (!a.flow.empty()) {
            out.field(pass.settings.site, pass.site());
            out.field(a.name, tableOrigin(row, header::name));
            out.field(a.when.date, tableOrigin(row, header::date));
            out.field(a.when.time, tableOrigin(row, kTimeColumns));
            out.field(pass.formatting.flowMethod, method);
            out.field(a.flow, tableOrigin(row, header::flow));
            out.endLine(true);
        }
        pass.progress.step();
    }
}

} // namespace

Result<ObservatoryPlan> planObservatoryExport(const AnalysisTable& table,
                                              const ObservatorySettings& settings,
                                              const ObservatoryFormatting& formatting,
                                              const std::string& sourceName,
                                              engine::Feedback* feedback)
{
    ObservatoryPlan plan;
    plan.prefix = settings.outputPrefix;
    plan.directory = settings.outputDirectory;
    plan.sourceName = std::filesystem::path(sourceName).filename().string();
    plan.analyses = table.analysisCount();
    plan.parameters = static_cast<int>(formatting.parameters.size());
    const std::string& source = plan.sourceName;

    if (engine::trimmed(settings.outputDirectory).empty())
        return Error::fileUnwritable(std::string(kObservatorySettingsFile),
                                     "le répertoire de sortie n'est pas donné");
    // The prefix names files inside D: a "/" would put them elsewhere.
    if (!plainFileName(plan.prefix))
        return Error::fileUnwritable(plan.prefix,
                                     "le préfixe des fichiers doit être un nom de fichier, sans "
                                     "« / » ni répertoire");
    if (plan.analyses <= 0) {
        Error error = Error::nothingToSave(plan.prefix, source);
        error.message = std::string(kNoAnalysesMessage);
        return error;
    }
    if (auto r = requireHeader(formatting, formatting.chemicalHeader, kChemicalMarker, 1); !r)
        return r.error();
    if (auto r = requireHeader(formatting, formatting.samplingHeader, kSamplingMarker, 5); !r)
        return r.error();
    if (auto r = requireHeader(formatting, formatting.flowHeader, kFlowMarker, 3); !r)
        return r.error();

    const Columns columns(table);
    // The period the prefix names against the one of the data file.
    if (digitsOf(plan.prefix) != digitsOf(source))
        plan.checks.push_back(periodQuestion(plan.prefix, source));
    checkColumns(plan, table, columns);
    checkDuplicates(plan, table, columns);

    const std::array<DeliveryKind, 3> kinds = {DeliveryKind::Chemical, DeliveryKind::Sampling,
                                               DeliveryKind::Flow};
    for (size_t k = 0; k < kinds.size(); ++k) {
        plan.files[k].kind = kinds[k];
        plan.files[k].path = plan.directory / deliveryFileName(plan.prefix, kinds[k]);
    }
    // The parameters whose column exists; the others write nothing.
    std::vector<ColumnParameter> parameters;
    for (const ObservatoryParameter& parameter : formatting.parameters) {
        const int column = table.findColumn(parameter.column());
        if (column >= 0)
            parameters.push_back({&parameter, column});
        else
            plan.notices.push_back("paramètre <" + parameter.column() + "> (classeur, ligne " +
                                   std::to_string(parameter.sheetRow) +
                                   ") : pas de colonne de ce nom dans le tableau, rien n'est écrit "
                                   "pour lui");
    }
    Progress progress(feedback, plan.analyses);
    std::set<std::string> seen;
    const Pass pass{table,  settings, formatting,        columns,
                    source, progress, plan.unsafeValues, seen};
    std::map<std::string, int> dateShapes; // shape -> first analysis written with it
    writeChemical(pass, plan.files[0], parameters);
    writeSampling(pass, plan.files[1], dateShapes);
    writeFlow(pass, plan.files[2]);

    if (plan.files[2].dataLines == 0)
        plan.notices.push_back(noFlowNotice(plan.files[2].path.filename().string(), source));
    // The database takes the dates as written; one delivery with dates of several shapes
    // ('2015-03-02' from an ISO date beside '02/03/2015') is pointed out, not converted.
    if (dateShapes.size() > 1) {
        std::string shapes;
        for (const auto& [shape, row] : dateShapes)
            shapes +=
                (shapes.empty() ? "" : ", ") + shape + " (analyse " + std::to_string(row) + ")";
        plan.notices.push_back("les dates de ces fichiers ont plusieurs formes, écrites telles "
                               "qu'elles sont dans le tableau : " +
                               shapes);
    }
    const std::array<int, 3> fields = {kChemicalFields, kSamplingFields, kFlowFields};
    const std::array<const FormattingLine*, 3> headers = {
        &formatting.chemicalHeader, &formatting.samplingHeader, &formatting.flowHeader};
    for (size_t k = 0; k < plan.files.size(); ++k) {
        if (std::string notice = fieldCountNotice(plan.files[k], *headers[k], fields[k]);
            !notice.empty())
            plan.notices.push_back(std::move(notice));
        if (writtenAsUtf8(plan.files[k].text))
            plan.notices.push_back(plan.files[k].path.filename().string() +
                                   " : écrit en UTF-8, des caractères n'existent pas en "
                                   "Windows-1252");
    }
    return plan;
}

std::vector<ObservatoryQuestion> observatoryQuestions(const ObservatoryPlan& plan)
{
    std::vector<ObservatoryQuestion> questions;
    std::error_code ec;
    if (!std::filesystem::is_directory(plan.directory, ec))
        questions.push_back(createDirectoryQuestion(plan.directory.string()));
    questions.insert(questions.end(), plan.checks.begin(), plan.checks.end());
    // Every file of the delivery is looked at: replacing two of them and keeping an old third
    // would mix two deliveries.
    std::string existing;
    for (const DeliveryFile& file : plan.files)
        if (std::filesystem::exists(file.path, ec))
            existing += (existing.empty() ? "" : "\n") + file.path.filename().string();
    if (!existing.empty())
        questions.push_back(overwriteQuestion(plan.prefix, existing, plan.directory.string()));
    return questions;
}

Result<void> refuseUnsafeValues(const ObservatoryPlan& plan)
{
    if (plan.unsafeValues.empty())
        return {};
    std::vector<std::string> cells;
    for (const UnsafeValue& v : plan.unsafeValues) {
        std::string shown =
            engine::replaceAll(engine::replaceAll(v.value, "\r", "\\r"), "\n", "\\n");
        cells.push_back(v.where + " : <" + shown + ">");
    }
    return Error::unsafeValues((plan.directory / (plan.prefix + "_*.CSV")).string(), cells);
}

namespace {

Result<void> makeDirectory(const std::filesystem::path& directory)
{
    std::error_code ec;
    if (std::filesystem::is_directory(directory, ec))
        return {};
    std::filesystem::create_directories(directory, ec);
    if (ec || !std::filesystem::is_directory(directory)) {
        Error error = Error::fileUnwritable(directory.string(), ec ? ec.message() : "");
        error.message = directoryFailureMessage(directory.string());
        return error;
    }
    return {};
}

} // namespace

Result<void> writeDuplicatesFile(const ObservatoryPlan& plan)
{
    if (plan.duplicatesReport.empty())
        return {};
    if (auto made = makeDirectory(plan.directory); !made)
        return made;
    std::string text;
    for (const std::string& line : plan.duplicatesReport)
        text.append(line).append(kLineEnd);
    return writeFileAtomically(plan.duplicatesFile, deliveryBytes(text));
}

Result<void> writeDeliveryFiles(const ObservatoryPlan& plan)
{
    if (auto refused = refuseUnsafeValues(plan); !refused)
        return refused;
    if (auto made = makeDirectory(plan.directory); !made)
        return made;
    std::array<std::unique_ptr<AtomicFileWriter>, 3> writers;
    for (size_t k = 0; k < plan.files.size(); ++k) {
        writers[k] = std::make_unique<AtomicFileWriter>(plan.files[k].path);
        writers[k]->write(deliveryBytes(plan.files[k].text));
    }
    // All three on disk before any target is replaced: a failure here leaves the directory as
    // it was (the writers remove their temporary files).
    for (auto& writer : writers)
        if (auto ready = writer->ready(); !ready)
            return ready;
    for (auto& writer : writers)
        if (auto committed = writer->commit(); !committed)
            return committed;
    return {};
}

} // namespace vsq::io
