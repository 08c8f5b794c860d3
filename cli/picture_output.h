// What the diagram verbs share: the drawing surface of the command line, the picture format of
// an output name, and the picture and points files written through a temporary file.
#pragma once

#include "platform/qt/picture_render.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QGuiApplication;

namespace vsq::engine {
class AnalysisTable;
}

namespace vsq::cli {

// Fonts and painting need a QGuiApplication: one without a display for the time of the
// drawing, or none when the program already has one.
std::unique_ptr<QGuiApplication> guiApplication();

// The picture's size in pixels at `percent`: percent x 1502 / 100 both ways (1502 at 100 %,
// 150 at 10); a percentage below 1 counts as 10.
int pictureSide(int percent);

// The picture format of the output's extension; none after saying so on `err`.
std::optional<platform::PictureFormat> pictureFormatOf(const std::string& output, std::FILE* err);

// The drawing rendered as a `side` x `side` picture; none after saying why on `err`.
std::optional<std::string> renderOrSay(platform::PictureFormat format, int side,
                                       const std::string& output,
                                       const platform::DrawRoutine& draw, std::FILE* err);

// The same for a `width` x `height` picture (the Stiff and Stabler formats are not square).
std::optional<std::string> renderOrSay(platform::PictureFormat format, int width, int height,
                                       const std::string& output,
                                       const platform::DrawRoutine& draw, std::FILE* err);

// `bytes` written to `path` through a temporary file beside it; false after saying why.
bool writeOrSay(const std::string& path, std::string_view bytes, std::FILE* err);

// A number with six decimals, "." as separator, for the points files.
std::string fixed6(double value);
// A cell text as one field of a tab-separated line: trimmed, tabs and line ends made spaces.
std::string tsvField(std::string_view text);
// The start of a slot's line in a points file: "slot", "row" and the analysis' "Nom".
std::string slotFields(const engine::AnalysisTable& table, int slot, int row);
// "3, 5, 12".
std::string rowList(const std::vector<int>& rows);
// "1 analyse", "2 analyses".
std::string counted(size_t n, const std::string& noun);

} // namespace vsq::cli
