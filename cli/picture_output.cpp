/*
 * Helpers the diagram commands share: a Qt application without a display for painting, the picture
 * size and format of an output name, and rendering and atomic writing that report their own
 * failures on err. It also holds small text builders for the points files and the messages.
 */
#include "picture_output.h"

#include "commands.h"

#include "engine/analysis_table.h"
#include "engine/canonical_columns.h"

#include "diagrams/frame/drawing_size.h"

#include "io/text_file.h"

#include "engine/text_util.h"

#include <QGuiApplication>

#include <cstdlib>

namespace vsq::cli {

std::unique_ptr<QGuiApplication> guiApplication()
{
    // Returns null when an application already exists, so the caller's unique_ptr owns only an
    // application made here; otherwise the offscreen platform is forced so no display is needed.
    if (QGuiApplication::instance())
        return nullptr;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Static because QGuiApplication keeps references to argc and argv, which must outlive it.
    static int argc = 1;
    static char name[] = "vasquels-cli";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

int pictureSide(int percent)
{
    // The width base gives the same 1502 as the height at 100 %.
    return diagrams::exportPictureSize(percent).width;
}

std::optional<platform::PictureFormat> pictureFormatOf(const std::string& output, std::FILE* err)
{
    const auto format = platform::pictureFormatOfExtension(lowerExtension(output));
    if (!format)
        std::fprintf(err, "vasquels-cli: format d'image inconnu <%s> : .svg, .pdf, .png, .bmp "
                          "ou .jpg\n", output.c_str());
    return format;
}

std::optional<std::string> renderOrSay(platform::PictureFormat format, int side,
                                       const std::string& output,
                                       const platform::DrawRoutine& draw, std::FILE* err)
{
    // A square picture is the width-and-height form with both sides equal.
    return renderOrSay(format, side, side, output, draw, err);
}

std::optional<std::string> renderOrSay(platform::PictureFormat format, int width, int height,
                                       const std::string& output,
                                       const platform::DrawRoutine& draw, std::FILE* err)
{
    auto picture = platform::renderPicture(format, width, height, draw);
    // On failure the renderer's error goes to err beside the output name and nothing is returned,
    // so callers only have to choose an exit status.
    if (!picture.ok()) {
        std::fprintf(err, "vasquels-cli: %s : %s\n", output.c_str(), picture.error.c_str());
        return std::nullopt;
    }
    return std::move(picture.bytes);
}

bool writeOrSay(const std::string& path, std::string_view bytes, std::FILE* err)
{
    if (auto written = io::writeFileAtomically(path, bytes); !written) {
        std::fprintf(err, "vasquels-cli: %s\n", written.error().message.c_str());
        return false;
    }
    return true;
}

std::string fixed6(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6f", value);
    return buffer;
}

std::string slotFields(const engine::AnalysisTable& table, int slot, int row)
{
    return std::to_string(slot) + '\t' + std::to_string(row) + '\t' +
           tsvField(table.cell(row, table.findColumn(engine::header::name)));
}

std::string tsvField(std::string_view text)
{
    // Tabs or line ends inside a name would shift the columns.
    std::string field(engine::trimmed(text));
    // Each tab, line feed or carriage return becomes one space, so "a\tb" gives "a b" and the line
    // keeps its number of columns.
    for (char& ch : field)
        if (ch == '\t' || ch == '\n' || ch == '\r')
            ch = ' ';
    return field;
}

std::string rowList(const std::vector<int>& rows)
{
    std::string list;
    for (int row : rows)
        list += (list.empty() ? "" : ", ") + std::to_string(row);
    return list;
}

std::string counted(size_t n, const std::string& noun)
{
    // Plural by appending "s" unless n is 1, so 0 gives "0 analyses".
    return std::to_string(n) + ' ' + noun + (n == 1 ? "" : "s");
}

} // namespace vsq::cli
