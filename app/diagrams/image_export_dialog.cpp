// The image export dialog.
#include "image_export_dialog.h"

#include "app/app_session.h"
#include "app/texts/interface_texts.h"
#include "app/widgets/gradient_background.h"

#include "diagrams/frame/drawing_size.h"

#include "io/text_file.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vsq::app {

namespace {

struct Extension {
    const char* pattern; // as the choice shows it
    const char* suffix;
    platform::PictureFormat format;
};
// Linux has no Windows metafiles: SVG and PDF are the vector pictures.
constexpr Extension kExtensions[] = {
    {"*.svg", ".svg", platform::PictureFormat::Svg},
    {"*.pdf", ".pdf", platform::PictureFormat::Pdf},
    {"*.png", ".png", platform::PictureFormat::Png},
    {"*.bmp", ".bmp", platform::PictureFormat::Bmp},
    {"*.jpg", ".jpg", platform::PictureFormat::Jpeg},
};

// Window colour set on the dialog's palette in the constructor.
const QColor kDialogColour(255, 250, 80);
constexpr int kPreviewSide = 240; // pixels

// Copies with an explicit length, so zero bytes inside rendered picture data are kept rather than
// ending the array.
QByteArray bytes(const std::string& text)
{
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// The size field, the extension row, the preview, two status lines and the two buttons are built
// once; openFor reuses them each time the dialog is shown.
ImageExportDialog::ImageExportDialog(AppSession& session, InterfaceTexts& texts, QWidget* parent)
    : QDialog(parent), m_session(session), m_texts(texts)
{
    // Not modal, so the diagram window stays usable while the dialog is open.
    setModal(false);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, kDialogColour);
    setPalette(colours);
    // Opens the native save dialog by default; tests may assign their own chooser after
    // construction.
    chooseSaveFile = [this](const QString& title, const QString& directory, const QString& filter) {
        return QFileDialog::getSaveFileName(this, title, directory, filter);
    };

    auto* layout = new QVBoxLayout(this);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(new QLabel(QStringLiteral("taille en  %"), this));
    m_size = new QSpinBox(this);
    m_size->setRange(0, 200); // 0 draws at 10 %
    m_size->setSingleStep(30);
    m_size->setValue(100);
    sizeRow->addWidget(m_size);
    layout->addLayout(sizeRow);

    auto* extensions = new QGroupBox(QStringLiteral("Extension du fichier"), this);
    m_extensionPanel = extensions;
    auto* extensionRow = new QHBoxLayout(extensions);
    m_extension = new QButtonGroup(extensions);
    // Each button's id is its index in kExtensions, which chosenFormat and exportPicture read back
    // through checkedId; the first (SVG) starts checked.
    for (int i = 0; i < static_cast<int>(std::size(kExtensions)); ++i) {
        auto* button = new QRadioButton(
            QString::fromLatin1(kExtensions[static_cast<size_t>(i)].pattern), extensions);
        button->setChecked(i == 0);
        m_extension->addButton(button, i);
        extensionRow->addWidget(button);
    }
    layout->addWidget(extensions);

    m_preview = new QLabel(this);
    m_preview->setFixedSize(kPreviewSide, kPreviewSide);
    m_preview->setScaledContents(true);
    // Stays hidden until openFor draws a first preview.
    m_preview->hide();
    layout->addWidget(m_preview, 0, Qt::AlignHCenter);
    m_status = new QLabel(this);
    m_fileStatus = new QLabel(this);
    InterfaceTexts::keepText(m_status);
    InterfaceTexts::keepText(m_fileStatus);
    layout->addWidget(m_status);
    layout->addWidget(m_fileStatus);

    auto* buttons = new QHBoxLayout;
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    auto* back = new QPushButton(QStringLiteral("Retour"), this);
    buttons->addWidget(m_ok);
    buttons->addWidget(back);
    layout->addLayout(buttons);
    // The dialog closes only when the export succeeds, so on failure the reason stays visible on
    // m_status.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (exportPicture())
            hide();
    });
    connect(back, &QPushButton::clicked, this, &QDialog::hide); // Esc hides it too
    texts.captionTree(this);
}

ImageExportDialog::~ImageExportDialog() = default;

// Keeps the drawing, mode and width base for later exports, clears earlier status texts and draws
// the preview at once, which also emits pictureDrawn.
void ImageExportDialog::openFor(DiagramDrawing draw, char mode, int widthBase)
{
    m_draw = std::move(draw);
    m_mode = mode;
    m_widthBase = widthBase;
    setWindowTitle(m_texts.text(mode == 'C' ? 642 : 643));
    // The extension choice matters only for files; the clipboard always gets a raster image plus
    // SVG.
    m_extensionPanel->setVisible(mode == 'F');
    m_status->clear();
    m_fileStatus->clear();
    m_ok->show();
    show();
    raise();
    activateWindow();
    showPreview();
}

void ImageExportDialog::showPreview()
{
    // Renders at the real export size in mode 'E'; the label then scales that picture into its
    // 240-pixel square.
    const diagrams::DrawingSize size = diagrams::exportPictureSize(m_size->value(), m_widthBase);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QImage picture =
        platform::renderImage(size.width, size.height, [&](platform::Canvas& canvas) {
            m_draw(canvas, 'E', size.height, size.width);
        });
    QApplication::restoreOverrideCursor();
    m_preview->setPixmap(QPixmap::fromImage(picture));
    m_preview->show();
    // Drawing moves the diagram's point positions, so listeners learn about every render, preview
    // included.
    emit pictureDrawn();
}

platform::PictureFormat ImageExportDialog::chosenFormat() const
{
    // checkedId is -1 when no button is checked; that falls back to index 0, SVG.
    const int chosen = std::max(0, m_extension->checkedId());
    return kExtensions[static_cast<size_t>(chosen)].format;
}

// Only the file name is searched for a dot, so dots in folder names are ignored: "/a.b/plot.jpeg"
// with ".png" gives "/a.b/plot.png", and ".profile" (dot at 0) gives ".profile.png".
QString ImageExportDialog::withExtension(const QString& file, const QString& extension)
{
    const QFileInfo info(file);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A name beginning with its only dot (".profile") has no extension.
    const QString stem = dot > 0 ? name.left(dot) : name;
    // The folder is the text before the file name, kept as written, separator included.
    const QString folder = file.left(file.size() - name.size());
    return folder + stem + extension;
}

bool ImageExportDialog::exportPicture()
{
    // Nothing can be exported before openFor has supplied a drawing.
    if (!m_draw)
        return false;
    const diagrams::DrawingSize size = diagrams::exportPictureSize(m_size->value(), m_widthBase);
    // Draws in the dialog's own mode ('C' or 'F'), unlike the preview, which uses 'E'.
    const auto draw = [&](platform::Canvas& canvas) {
        m_draw(canvas, m_mode, size.height, size.width);
    };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Its destructor restores the cursor on every return path below.
    struct CursorBack {
        ~CursorBack() { QApplication::restoreOverrideCursor(); }
    } cursorBack;

    if (m_mode == 'C') {
        // An image for every program, and the SVG for those that take vectors.
        const QImage image = platform::renderImage(size.width, size.height, draw);
        const auto svg =
            platform::renderPicture(platform::PictureFormat::Svg, size.width, size.height, draw);
        // Emitted before the results are checked, because the drawing has already run even if a
        // render failed.
        emit pictureDrawn();
        if (image.isNull() || !svg.ok()) {
            // If the SVG rendered, a null image means the raster render failed, which is reported
            // as too large; otherwise the SVG renderer's error is shown.
            m_status->setText(QString::fromStdString(svg.ok() ? "image trop grande" : svg.error));
            return false;
        }
        auto* data = new QMimeData;
        data->setImageData(image);
        data->setData(QStringLiteral("image/svg+xml"), bytes(svg.bytes));
        // The clipboard takes ownership of the QMimeData, so it is not deleted here.
        QApplication::clipboard()->setMimeData(data);
        m_status->setText(m_texts.text(638));
        return true;
    }

    // Uses the same fallback to index 0 as chosenFormat when no button is checked.
    const auto& extension = kExtensions[static_cast<size_t>(std::max(0, m_extension->checkedId()))];
    // The title names the chosen pattern, the dialog starts in the last folder used, and the
    // filter lists all five formats plus all files.
    const QString chosen = chooseSaveFile(
        m_texts.text(639) + QLatin1Char(' ') + QString::fromLatin1(extension.pattern),
        QString::fromStdString(m_session.settings.lastImageDirectory),
        m_texts.text(640) + QStringLiteral(" (*.svg *.pdf *.png *.bmp *.jpg);;") +
            m_texts.text(682) + QStringLiteral(" (*)"));
    if (chosen.isEmpty())
        return false; // cancelled: nothing written
    // The chosen suffix is forced onto the name, so a name typed with another extension or none
    // still matches the format rendered.
    const QString file = withExtension(chosen, QString::fromLatin1(extension.suffix));
    const auto picture = platform::renderPicture(chosenFormat(), size.width, size.height, draw);
    emit pictureDrawn();
    if (!picture.ok()) {
        m_status->setText(QString::fromStdString(picture.error));
        return false;
    }
    const std::filesystem::path path = file.toStdString();
    // Failures leave the settings untouched and show only the writer's message.
    if (auto written = io::writeFileAtomically(path, picture.bytes); !written) {
        m_status->setText(QString::fromStdString(written.error().message));
        return false;
    }
    const bool vector = extension.format == platform::PictureFormat::Svg ||
                        extension.format == platform::PictureFormat::Pdf;
    m_status->setText(m_texts.text(vector ? 641 : 717));
    m_fileStatus->setText(file);
    // The folder is remembered in the session settings and also saved through parameters; the
    // result of that save is ignored.
    m_session.settings.lastImageDirectory = path.parent_path().string();
    (void)m_session.parameters.set(io::settings_key::kLastImageDirectory,
                                   m_session.settings.lastImageDirectory);
    return true;
}

void ImageExportDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintGradient(painter, rect(), kWindowTop, kWindowBottom);
}

} // namespace vsq::app
