// Handing tab text to the user the three ways the exports share: a file (replaced whole), the
// clipboard, and the desktop's text editor on that file.
#pragma once

#include "engine/result.h"

#include <QString>

#include <filesystem>
#include <functional>
#include <string>

namespace vsq::app {

// Opens a file in the desktop's text editor (the main window's opener, replaced in tests).
using EditorOpener = std::function<void(const std::filesystem::path&)>;

// Empties the clipboard, then puts `text` on it.
void copyToClipboard(const QString& text);

// Writes `text` (UTF-8) to `file` through a temporary file renamed over it, then puts it on the
// clipboard and, when `open` is given, opens the file with it. A file that cannot be written is
// the error, and the clipboard is then left as it was.
engine::Result<void> deliverText(const std::filesystem::path& file, const std::string& text,
                                 const EditorOpener& open = {});

} // namespace vsq::app
