/*
 * Writes the file first and returns its error at once, so the clipboard and the editor are reached
 * only after a successful atomic write.
 */
#include "text_delivery.h"

#include "io/text_file.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vsq::app {

void copyToClipboard(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

engine::Result<void> deliverText(const std::filesystem::path& file, const std::string& text,
                                 const EditorOpener& open)
{
    if (auto written = io::writeFileAtomically(file, text); !written)
        return written.error();
    copyToClipboard(QString::fromStdString(text));
    if (open)
        open(file);
    return {};
}

} // namespace vsq::app
