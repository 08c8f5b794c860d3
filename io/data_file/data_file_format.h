// Markers and fixed counts of the data file, shared by its reader and writer.
#pragma once

#include <string_view>

namespace vsq::io::datafile {

inline constexpr std::string_view kSectionEnd = "~";
inline constexpr std::string_view kFirstLineMark = "n,Nom,Libellé";
inline constexpr std::string_view kPiperAnionLabels = "& piper étiquettes xy_i_A";
inline constexpr std::string_view kPiperDiamondLabels = "& piper étiquettes xy_i_L";
inline constexpr std::string_view kPiperCationLabels = "& piper étiquettes xy_i_C";
inline constexpr std::string_view kXyLabels = "& XY étiquettes xy_i";
inline constexpr std::string_view kReservedName = "z_exe.vsq";

inline constexpr int kColourPairs = 30;
inline constexpr int kSchoellerStyleRows = 26;
inline constexpr int kStiffColours = 4;

} // namespace vsq::io::datafile
