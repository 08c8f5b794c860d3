// The image export dialog: the diagram drawn at a size in per cent, to the clipboard (image
// and SVG) or to an SVG, PDF, PNG, BMP or JPEG file written through a temporary file.
#pragma once

#include "diagrams/frame/drawing_size.h"

#include "platform/canvas/canvas.h"
#include "platform/qt/picture_render.h"

#include <QDialog>
#include <QString>

#include <functional>

class QButtonGroup;
class QLabel;
class QPushButton;
class QSpinBox;

namespace vsq::app {

struct AppSession;
class InterfaceTexts;

// Draws the whole diagram on a canvas: output mode, height and width in pixels.
using DiagramDrawing = std::function<void(platform::Canvas&, char mode, int height, int width)>;

class ImageExportDialog : public QDialog {
    Q_OBJECT
public:
    ImageExportDialog(AppSession& session, InterfaceTexts& texts, QWidget* parent = nullptr);
    ~ImageExportDialog() override;

    // Shows the dialog (not modal) for `draw` in mode 'C' (clipboard) or 'F' (file), with a
    // preview of the picture.
    // `widthBase` shapes the picture (the square diagrams' base unless the diagram is not square).
    void openFor(DiagramDrawing draw, char mode, int widthBase = diagrams::kSquareWidthBase);
    // "OK": the picture to the clipboard or to the file chosen; false, with the reason on the
    // status line, when nothing was written.
    bool exportPicture();

    char mode() const { return m_mode; }
    QSpinBox* sizeField() const { return m_size; }
    QButtonGroup* extensionChoice() const { return m_extension; }
    QLabel* preview() const { return m_preview; }
    QLabel* status() const { return m_status; }
    QLabel* fileStatus() const { return m_fileStatus; }
    QPushButton* okButton() const { return m_ok; }

    // `file` with `extension` (".png") in place of its own, or added when it has none.
    static QString withExtension(const QString& file, const QString& extension);

    // Replaceable for tests: the save dialog ("" cancels).
    std::function<QString(const QString& title, const QString& directory, const QString& filter)>
        chooseSaveFile;

signals:
    // A picture was drawn (the diagram's point positions are those of that picture now).
    void pictureDrawn();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    platform::PictureFormat chosenFormat() const;
    void showPreview();

    AppSession& m_session;
    InterfaceTexts& m_texts;
    DiagramDrawing m_draw;
    int m_widthBase = diagrams::kSquareWidthBase;
    char m_mode = 'F';
    QSpinBox* m_size = nullptr;
    QWidget* m_extensionPanel = nullptr;
    QButtonGroup* m_extension = nullptr;
    QLabel* m_preview = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_fileStatus = nullptr;
    QPushButton* m_ok = nullptr;
};

} // namespace vsq::app
