// The analysis table: cells, column lookup and value readers.
#include "analysis_table.h"

#include "canonical_columns.h"
#include "feedback.h"
#include "number_format.h"
#include "species_table.h"
#include "text_util.h"

#include <algorithm>
#include <cstdlib>

namespace vsq::engine {

AnalysisTable::AnalysisTable(std::vector<std::string> extraColumns)
    : m_extraColumns(std::move(extraColumns))
{
    initialise();
}

void AnalysisTable::initialise()
{
    const auto canonical = canonicalColumns();
    m_columnCount = static_cast<int>(canonical.size() + m_extraColumns.size());
    m_rows.clear();
    m_rows.push_back(emptyRow(m_columnCount));
    m_rows.push_back(emptyRow(m_columnCount));
    int c = 0;
    for (const CanonicalColumn& column : canonical)
        setCell(0, c++, column.header);
    for (const std::string& extra : m_extraColumns)
        setCell(0, c++, extra);
    m_analysisCount = 0;
    refreshCachedColumns();
}

void AnalysisTable::setCell(int row, int column, std::string_view text)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_columnCount)
        return;
    Row& r = m_rows[static_cast<size_t>(row)];
    Span& span = r.spans[static_cast<size_t>(column)];
    const char* base = r.text.data();
    if (text.data() >= base && text.data() < base + r.text.size()) {
        // A text taken from this very row: copied first, the buffer may move.
        const std::string copy(text);
        setCell(row, column, copy);
        return;
    }
    if (text.size() <= span.length) {
        // Fits where the old text was.
        std::copy(text.begin(), text.end(), r.text.begin() + span.start);
        r.unused += static_cast<std::uint32_t>(span.length - text.size());
        span.length = static_cast<std::uint32_t>(text.size());
        return;
    }
    r.unused += span.length;
    span.start = static_cast<std::uint32_t>(r.text.size());
    span.length = static_cast<std::uint32_t>(text.size());
    r.text.append(text);
    if (r.unused > 4096 && r.unused > r.text.size() / 2)
        compact(r);
}

void AnalysisTable::compact(Row& row)
{
    std::string text;
    text.reserve(row.text.size() - row.unused);
    for (Span& span : row.spans) {
        const auto start = static_cast<std::uint32_t>(text.size());
        text.append(row.text, span.start, span.length);
        span.start = start;
    }
    row.text = std::move(text);
    row.unused = 0;
}

void AnalysisTable::reserveRowText(int row, size_t bytes)
{
    if (row >= 0 && row < rowCount())
        m_rows[static_cast<size_t>(row)].text.reserve(bytes);
}

std::vector<std::string> AnalysisTable::rowTexts(int row) const
{
    std::vector<std::string> texts;
    if (row < 0 || row >= rowCount())
        return texts;
    texts.reserve(static_cast<size_t>(m_columnCount));
    for (int c = 0; c < m_columnCount; ++c)
        texts.emplace_back(cell(row, c));
    return texts;
}

void AnalysisTable::setRow(int row, const std::vector<std::string>& cells)
{
    if (row < 0 || row >= rowCount())
        return;
    m_rows[static_cast<size_t>(row)] = emptyRow(m_columnCount);
    const int n = std::min(static_cast<int>(cells.size()), m_columnCount);
    for (int c = 0; c < n; ++c)
        setCell(row, c, cells[static_cast<size_t>(c)]);
}

void AnalysisTable::setRowCount(int rows)
{
    if (rows < 1)
        rows = 1;
    if (static_cast<size_t>(rows) < m_rows.size())
        m_rows.resize(static_cast<size_t>(rows));
    while (m_rows.size() < static_cast<size_t>(rows))
        m_rows.push_back(emptyRow(m_columnCount));
}

void AnalysisTable::setColumnCount(int columns)
{
    if (columns < 0)
        columns = 0;
    m_columnCount = columns;
    for (Row& row : m_rows) {
        if (row.spans.size() > static_cast<size_t>(columns))
            for (size_t c = static_cast<size_t>(columns); c < row.spans.size(); ++c)
                row.unused += row.spans[c].length;
        row.spans.resize(static_cast<size_t>(columns));
    }
    refreshCachedColumns();
}

void AnalysisTable::clearData()
{
    for (size_t r = 1; r < m_rows.size(); ++r) {
        Row& row = m_rows[r];
        for (size_t c = 1; c < row.spans.size(); ++c) {
            row.unused += row.spans[c].length;
            row.spans[c].length = 0;
        }
        if (row.spans.empty() || row.spans[0].length == 0) {
            row.text.clear();
            row.unused = 0;
            for (Span& span : row.spans)
                span = Span{};
        }
    }
}

void AnalysisTable::insertRows(int at, int count)
{
    if (count <= 0)
        return;
    if (at < 1)
        at = 1;
    if (at > rowCount())
        at = rowCount();
    m_rows.insert(m_rows.begin() + at, static_cast<size_t>(count), emptyRow(m_columnCount));
}

void AnalysisTable::removeRows(int first, int count)
{
    if (first < 1 || count <= 0 || first >= rowCount())
        return;
    if (first + count > rowCount())
        count = rowCount() - first;
    m_rows.erase(m_rows.begin() + first, m_rows.begin() + first + count);
}

int AnalysisTable::findColumn(std::string_view name) const
{
    name = trimmed(name);
    if (name.empty() || m_rows.empty())
        return -1;
    for (int c = m_columnCount - 1; c >= 0; --c)
        if (trimmed(cell(0, c)) == name)
            return c; // scanning from the right: the last match wins
    return -1;
}

int AnalysisTable::column(std::string_view name, Feedback* feedback)
{
    const std::string_view wanted = trimmed(name);
    if (wanted.empty())
        return -1;
    if (int found = findColumn(wanted); found >= 0)
        return found;
    if (m_autoCreate) {
        const std::string name(wanted);
        for (int c = 0; c < m_columnCount; ++c) {
            if (trimmed(cell(0, c)).empty()) {
                setCell(0, c, name);
                return c;
            }
        }
        setColumnCount(m_columnCount + 1);
        setCell(0, m_columnCount - 1, name);
        return m_columnCount - 1;
    }
    if (feedback) {
        Message message;
        message << "0- indice_grid  " << m_columnCount << "/" << kInitialColumnCount << "\n"
                << "La colonne <" << wanted << "> n'existe pas \n"
                << " Continuer = Oui\n"
                << " Quitter = Non\n\n"
                << "Solution :1\n"
                << "  Passer par le bouton [ Lire un fichier de données ] après avoir quitté le "
                   "programme\n"
                << "Solution :2\n"
                << "lire le fichier *.vsq avec Excel, le convertir (séparateur , ) virer les "
                   "lignes inutiles puis l'enregistrer en *.xls  ET... le recharger! ";
        if (feedback->ask(Message("Vasquels"), message, "ON", Answer::Yes) == Answer::No)
            feedback->requestExit();
    }
    return -1;
}

void AnalysisTable::refreshCachedColumns()
{
    m_groupColumn = findColumn(header::group);
    m_balanceColumn = findColumn(header::balance);
    m_deviationColumn = findColumn(header::conductivityDeviation);
}

long double AnalysisTable::value(int row, int column, Feedback* feedback) const
{
    return parseNumber(cell(row, column), m_separator, feedback);
}

long double AnalysisTable::value(int row, std::string_view name, Feedback* feedback) const
{
    return value(row, findColumn(name), feedback);
}

const Species* AnalysisTable::columnSpecies(int column, const SpeciesTable& species) const
{
    if (column < 0 || column >= m_columnCount || m_rows.empty())
        return nullptr;
    return species.find(trimmed(cell(0, column)));
}

long double AnalysisTable::valueMmol(int row, int column, const SpeciesTable& species,
                                     Feedback* feedback) const
{
    const long double stored = value(row, column, feedback);
    const Species* s = columnSpecies(column, species);
    if (!s || s->molarMass == 0)
        return stored;
    return stored / s->molarMass;
}

long double AnalysisTable::valueMeq(int row, int column, const SpeciesTable& species,
                                    Feedback* feedback) const
{
    const long double stored = value(row, column, feedback);
    const Species* s = columnSpecies(column, species);
    if (!s || s->molarMass == 0)
        return stored;
    const long double mmol = stored / s->molarMass;
    return s->charge == 0 ? mmol : mmol * std::abs(s->charge);
}

long double AnalysisTable::mmolToMg(int row, int column, const SpeciesTable& species,
                                    Feedback* feedback) const
{
    const long double typed = value(row, column, feedback);
    const Species* s = columnSpecies(column, species);
    // A column that names no species has no molar mass: the value stays as typed rather
    // than becoming 0.
    if (!s || s->molarMass == 0)
        return typed;
    return typed * s->molarMass;
}

} // namespace vsq::engine
