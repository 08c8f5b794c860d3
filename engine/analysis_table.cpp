// The analysis table: cells, column lookup and value readers.
#include "analysis_table.h"

#include "canonical_columns.h"
#include "feedback.h"
#include "number_format.h"
#include "species_table.h"
#include "text_util.h"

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
    m_rows.assign(2, std::vector<std::string>(static_cast<size_t>(m_columnCount)));
    auto& headers = m_rows[0];
    size_t c = 0;
    for (const CanonicalColumn& column : canonical)
        headers[c++] = std::string(column.header);
    for (const std::string& extra : m_extraColumns)
        headers[c++] = extra;
    m_analysisCount = 0;
    refreshCachedColumns();
}

void AnalysisTable::setRowCount(int rows)
{
    if (rows < 1)
        rows = 1;
    m_rows.resize(static_cast<size_t>(rows));
    for (auto& row : m_rows)
        if (static_cast<int>(row.size()) != m_columnCount)
            row.resize(static_cast<size_t>(m_columnCount));
}

void AnalysisTable::setColumnCount(int columns)
{
    if (columns < 0)
        columns = 0;
    m_columnCount = columns;
    for (auto& row : m_rows)
        row.resize(static_cast<size_t>(columns));
    refreshCachedColumns();
}

void AnalysisTable::clearData()
{
    for (size_t r = 1; r < m_rows.size(); ++r)
        for (size_t c = 1; c < m_rows[r].size(); ++c)
            m_rows[r][c].clear();
}

void AnalysisTable::insertRows(int at, int count)
{
    if (count <= 0)
        return;
    if (at < 1)
        at = 1;
    if (at > rowCount())
        at = rowCount();
    m_rows.insert(m_rows.begin() + at, static_cast<size_t>(count),
                  std::vector<std::string>(static_cast<size_t>(m_columnCount)));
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
    const auto& headers = m_rows[0];
    for (int c = m_columnCount - 1; c >= 0; --c)
        if (trimmed(headers[static_cast<size_t>(c)]) == name)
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
        auto& headers = m_rows[0];
        for (int c = 0; c < m_columnCount; ++c) {
            if (trimmed(headers[static_cast<size_t>(c)]).empty()) {
                headers[static_cast<size_t>(c)] = std::string(wanted);
                return c;
            }
        }
        setColumnCount(m_columnCount + 1);
        m_rows[0][static_cast<size_t>(m_columnCount - 1)] = std::string(wanted);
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
    return species.find(trimmed(m_rows[0][static_cast<size_t>(column)]));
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
