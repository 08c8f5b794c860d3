// A small observatory delivery for the tests: the formatting sheet (three parameters, one of
// them naming no table column), the settings, and three analyses with the cases that need care
// (an ISO date with its time, a day-first date with an hour alone, labels S1 and s1, an analysis
// without flow, a station written in another letter case, a composite ion cell).
#pragma once

#include "engine/analysis_table.h"
#include "engine/text_grid.h"

#include <string>
#include <vector>

namespace vsq::test {

inline const std::string kChemicalHeader =
    "site;station;sample_ID;parameter;value;unit;remark;limit;method;lab;fraction;source;comment";
inline const std::string kSamplingHeader = "site;station;altitude;point;depth_min;depth_max;"
                                           "sample_ID;medium;date;time;method;operator;weather;"
                                           "comment;source";
inline const std::string kFlowHeader = "site;station;date;time;method;flow";

// The first sheet of the formatting workbook, cell by cell.
inline engine::TextGrid observatoryFormattingRows()
{
    return {
        {"Formatage de la livraison BDH+ 2015-2016"},
        {},
        {"#TABLEAU"},
        {"colonne", "paramètre", "unité", "remarque", "méthode", "labo", "fraction"},
        {"Ca", "calcium", "mg/L", "1", "ICP", "LHE", "filtrée"},
        {"Mg", "magnesium", "mg/L", "1", "ICP", "LHE", "filtrée"},
        {"Turbidité", "turbidity", "NTU", "1", "néphélométrie", "LHE", "brute"},
        {},
        {"#MESURES"},
        {kChemicalHeader},
        {},
        {"#ECHANTILLONS"},
        {"contributeurs"},
        {"séparateurs"},
        {"validateurs"},
        {"séparateurs"},
        {kSamplingHeader},
        {},
        {"#DEBITS"},
        {"contributeurs"},
        {"séparateurs"},
        {kFlowHeader},
        {"méthode", "jaugeage au seau"},
        {},
        {"#ALTITUDES"},
        {"Source A", "65"},
        {"FORAGE b", "120"},
    };
}

// The same sheet as tab-separated lines (what a spreadsheet's text export holds).
inline std::string observatoryFormattingTabText()
{
    std::string text;
    for (const engine::TextRow& row : observatoryFormattingRows()) {
        for (size_t c = 0; c < row.size(); ++c)
            text += (c ? "\t" : "") + row[c];
        text += "\n";
    }
    return text;
}

struct ObservatoryAnalysis {
    std::string name, label, date, hour, minute, flow, calcium, magnesium;
};

inline const std::vector<ObservatoryAnalysis> kObservatoryAnalyses = {
    {"Source A", "S1", "2015-03-02T10:30:00", "", "", "12,5", "40,1", "5.2"},
    {"Forage B", "s1", "02/03/2015", "9", "", "", "  38.0 | 1.9 | 0.7 | 1.3", ""},
    {"Puits C", "P3", "03/03/2015", "14", "5", " 3 ", "10", "2"},
};

// A table holding the analyses; "Heure" and "Minute" are extra columns, left out on request.
inline engine::AnalysisTable
observatoryTable(const std::vector<ObservatoryAnalysis>& analyses = kObservatoryAnalyses,
                 bool withTimeColumns = true)
{
    engine::AnalysisTable table(withTimeColumns ? std::vector<std::string>{"Heure", "Minute"}
                                                : std::vector<std::string>{});
    table.setRowCount(static_cast<int>(analyses.size()) + 1);
    table.setAnalysisCount(static_cast<int>(analyses.size()));
    for (size_t i = 0; i < analyses.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        const ObservatoryAnalysis& a = analyses[i];
        table.setCell(row, table.findColumn("Nom"), a.name);
        table.setCell(row, table.findColumn("Libellé"), a.label);
        table.setCell(row, table.findColumn("Date"), a.date);
        table.setCell(row, table.findColumn("Heure"), a.hour);
        table.setCell(row, table.findColumn("Minute"), a.minute);
        table.setCell(row, table.findColumn("Débit"), a.flow);
        table.setCell(row, table.findColumn("Ca"), a.calcium);
        table.setCell(row, table.findColumn("Mg"), a.magnesium);
    }
    return table;
}

} // namespace vsq::test
