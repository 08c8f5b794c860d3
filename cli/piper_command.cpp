#include "piper_command.h"

#include "commands.h"

#include "diagrams/frame/frame_units.h"
#include "diagrams/frame/drawing_size.h"
#include "diagrams/piper/piper_diagram.h"
#include "diagrams/piper/piper_texts.h"

#include "platform/canvas/null_canvas.h"
#include "platform/qt/picture_render.h"

#include "io/text_file.h"

#include "engine/canonical_columns.h"
#include "engine/document.h"
#include "engine/species_table.h"
#include "engine/text_util.h"

#include <QGuiApplication>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

namespace vsq::cli {

namespace {

// Fonts and painting need a QGuiApplication; the command line runs one without a display for
// the time of the drawing, unless the program already has one.
std::unique_ptr<QGuiApplication> guiApplication()
{
    if (QGuiApplication::instance())
        return nullptr;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "vasquels-cli";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

std::string rowList(const std::vector<int>& rows)
{
    std::string list;
    for (int row : rows)
        list += (list.empty() ? "" : ", ") + std::to_string(row);
    return list;
}

// "1 analyse", "2 analyses".
std::string counted(size_t n, const std::string& noun)
{
    return std::to_string(n) + ' ' + noun + (n == 1 ? "" : "s");
}

std::string fixed6(double v)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6f", v);
    return buffer;
}

// The points file: the header line, then one line per analysis drawn. Shares for the classic
// choices, points as drawn at a width of 1000 pixels (pixels are thousandths there), without
// the print margin.
std::string pointsText(const engine::Document& document, diagrams::PiperDiagram& diagram)
{
    constexpr int kThousand = 1000; // pixels = thousandths
    platform::NullCanvas canvas(kThousand, kThousand);
    diagram.traite_canvas(canvas, 'F', kThousand, kThousand);

    diagrams::PiperOptions classic = diagram.options();
    classic.cations = diagrams::CationChoice::CaMg;
    classic.anions = diagrams::AnionChoice::ClSo4;
    const diagrams::PiperOptions asked = diagram.options();
    diagram.options() = classic;
    const std::vector<diagrams::PiperSample> samples = diagram.samples();
    diagram.options() = asked;

    // Cx, Cy, Ax, Ay, Lx, Ly of each analysis drawn, thousandths; empty for a figure not drawn.
    std::map<int, std::array<std::string, 6>> byRow;
    const auto note = [&byRow](const std::vector<diagrams::PiperPoint>& points, size_t first) {
        for (const diagrams::PiperPoint& p : points) {
            byRow[p.row][first] = std::to_string(p.position.x);
            byRow[p.row][first + 1] = std::to_string(p.position.y);
        }
    };
    note(diagram.cationPoints(), 0);
    note(diagram.anionPoints(), 2);
    note(diagram.diamondPoints(), 4);

    const engine::AnalysisTable& table = document.table;
    const int name = table.findColumn(engine::header::name);
    const int group = table.findColumn(engine::header::group);
    std::string text = "row\tNom\tGroupe\tCa%\tMg%\tNaK%\tHCO3CO3%\tSO4%\tCl%\tCx\tCy\tAx\tAy\tLx\tLy\n";
    for (const auto& [row, points] : byRow) {
        const diagrams::PiperSample& s = samples[static_cast<size_t>(row - 1)];
        // Tabs or line ends inside a name would shift the columns.
        std::string nameText(engine::trimmed(table.cell(row, name)));
        for (char& ch : nameText)
            if (ch == '\t' || ch == '\n' || ch == '\r')
                ch = ' ';
        text += std::to_string(row) + '\t' + nameText + '\t' +
                std::string(engine::trimmed(table.cell(row, group))) + '\t' +
                fixed6(s.cations.ca) + '\t' + fixed6(s.cations.mg) + '\t' +
                fixed6(s.cations.naK) + '\t' + fixed6(s.anions.hco3Co3) + '\t' +
                fixed6(s.anions.so4) + '\t' + fixed6(s.anions.clNo3);
        for (const std::string& field : points)
            text += '\t' + field;
        text += '\n';
    }
    return text;
}

} // namespace

int pictureSide(int percent)
{
    // The width base gives the same 1502 as the height at 100 %.
    return diagrams::exportPictureSize(percent).width;
}

int drawPiper(const engine::Document& document, const PiperCommand& command, std::FILE* out,
              std::FILE* err)
{
    const auto format = platform::pictureFormatOfExtension(lowerExtension(command.output));
    if (!format) {
        std::fprintf(err, "vasquels-cli: format d'image inconnu <%s> : .svg, .pdf, .png, .bmp "
                          "ou .jpg\n", command.output.c_str());
        return kExitUsage;
    }
    const std::unique_ptr<QGuiApplication> application = guiApplication();

    const engine::SpeciesTable species;
    diagrams::PiperDiagram diagram(document, species);
    diagram.options() = command.options;
    diagram.options().leaveOutEmpty = true;

    const int side = pictureSide(command.sizePercent);
    auto picture = platform::renderPicture(*format, side, side, [&](platform::Canvas& canvas) {
        diagram.traite_canvas(canvas, 'F', side, side);
    });
    if (!picture.ok()) {
        std::fprintf(err, "vasquels-cli: %s : %s\n", command.output.c_str(), picture.error.c_str());
        return kExitInput;
    }
    if (const size_t n = diagram.emptyRows().size(); n > 0)
        std::fprintf(err, "vasquels-cli: %s sans cations ou sans anions %s de côté (%s %s)\n",
                     counted(n, "analyse").c_str(), n == 1 ? "laissée" : "laissées",
                     n == 1 ? "ligne" : "lignes", rowList(diagram.emptyRows()).c_str());
    if (const size_t n = diagram.hiddenRows().size(); n > 0)
        std::fprintf(err, "vasquels-cli: %s dont le groupe n'est pas affiché (%s %s)\n",
                     counted(n, "analyse").c_str(), n == 1 ? "ligne" : "lignes",
                     rowList(diagram.hiddenRows()).c_str());
    if (diagram.waterTypesUnavailable())
        std::fprintf(err, "vasquels-cli:%s\n", std::string(diagrams::kNoWaterTypes).c_str());
    const size_t drawn = std::max(diagram.cationPoints().size(), diagram.anionPoints().size());

    if (auto written = io::writeFileAtomically(command.output, picture.bytes); !written) {
        std::fprintf(err, "vasquels-cli: %s\n", written.error().message.c_str());
        return kExitInput;
    }
    if (!command.pointsFile.empty()) {
        if (auto written = io::writeFileAtomically(command.pointsFile, pointsText(document, diagram));
            !written) {
            std::fprintf(err, "vasquels-cli: %s\n", written.error().message.c_str());
            return kExitInput;
        }
    }
    std::fprintf(out, "%s : %zu analyses -> %s (%d x %d)\n", document.fileName.c_str(), drawn,
                 command.output.c_str(), side, side);
    return kExitOk;
}

} // namespace vsq::cli
