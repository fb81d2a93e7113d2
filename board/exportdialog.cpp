/*
 * Lets the user pick an export format and its settings, then closes with one of four outcomes. The
 * constructor lays out the controls at fixed positions; changing the format runs showFormat(),
 * which enables or disables the PNG settings. The four push buttons go through finish(), which
 * stores the outcome and closes the dialog. Nothing is exported, copied or printed here: the
 * caller reads chosenAction() and options() once the dialog has closed.
 */
#include "board/exportdialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The board's own look: panels of its floating kind, buttons as its message boxes have them.
const char dialogStyle[] = R"(
QDialog { font-family: "Montserrat"; background-color: white; }
QWidget#ExportPanel { background-color: #F0F0F0; border: 1px solid #D9D9D9; border-radius: 4px; }
QWidget#ExportPanel QLabel, QWidget#ExportPanel QRadioButton, QWidget#ExportPanel QCheckBox {
    background: transparent; color: black; }
QLabel#ExportCaption { font-size: 9pt; font-weight: 600; color: #3e3e3e; }
QCheckBox::indicator { width: 16px; height: 16px; border-radius: 3px; }
QCheckBox::indicator:unchecked { border: 2px solid #747474; background-color: white; image: url(:/img/unchecked.png); }
QCheckBox::indicator:checked { border: 2px solid #2d2d2d; background-color: #2d2d2d; image: url(:/img/checked.png); }
QCheckBox::indicator:disabled { border: 2px solid #C2C2C2; background-color: #F0F0F0; image: none; }
QRadioButton::indicator { width: 12px; height: 12px; border-radius: 8px; border: 2px solid #747474; background-color: white; }
QRadioButton::indicator:checked { border: 2px solid #2d2d2d; background-color: qradialgradient(cx: 0.5, cy: 0.5, radius: 0.5, fx: 0.5, fy: 0.5, stop: 0 #2d2d2d, stop: 0.55 #2d2d2d, stop: 0.6 white, stop: 1 white); }
QComboBox { background-color: #CFCFCF; border: 1px solid #CFCFCF; border-radius: 3px; padding: 3px 5px; margin: 1px; color: black; }
QComboBox:focus, QComboBox:on { border: 1px solid #B6B6B6; margin: 0px; }
QComboBox::drop-down { border: none; }
QComboBox::down-arrow { image: url(:/img/arrow.png); width: 20px; right: 5px; }
QComboBox QAbstractItemView { border: 1px solid #CFCFCF; background-color: white; }
QPushButton { background-color: white; color: black; border: 1px solid gray; border-radius: 3px; padding: 5px 15px; }
QPushButton:hover { background-color: #D9D9D9; }
QPushButton:pressed { background-color: #C2C2C2; }
QPushButton:disabled, QCheckBox:disabled { color: #ACACAC; }
)";

} // namespace

// hasSelection is kept in selectable because the selection box's own enabled state is lost
// whenever PDF is chosen, and showFormat() needs it to restore the box.
ExportDialog::ExportDialog(bool hasSelection, QWidget *parent)
    : QDialog(parent)
    , selectable(hasSelection)
{
    setObjectName(QStringLiteral("ExportDialog"));
    setWindowTitle(tr("Exportar pizarra"));
    setStyleSheet(QString::fromUtf8(dialogStyle));
    // Children are placed by absolute coordinates, so the size must not change: the 390 wide panel
    // with 15 on either side makes 420.
    setFixedSize(420, 300);

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("ExportPanel"));
    // A plain QWidget needs this for the style sheet's background and border to be painted.
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setGeometry(15, 15, 390, 215);

    auto *caption = new QLabel(tr("FORMATO"), panel);
    caption->setObjectName(QStringLiteral("ExportCaption"));
    caption->setGeometry(15, 12, 300, 16);

    pngOption = new QRadioButton(tr("Imagen PNG"), panel);
    pngOption->setObjectName(QStringLiteral("FormatoPNG"));
    pngOption->setGeometry(15, 38, 170, 22);
    // Checked before the toggled signal is connected, so showFormat() does not run yet; the
    // enabled states set here must match what it would give for PNG.
    pngOption->setChecked(true);

    scaleBox = new QComboBox(panel);
    scaleBox->setObjectName(QStringLiteral("EscalaPNG"));
    // The number stored with each entry is what options() returns as the scale, so the visible
    // text can be translated freely.
    scaleBox->addItem(tr("1× (1920 × 1080)"), 1);
    scaleBox->addItem(tr("2× (3840 × 2160)"), 2);
    scaleBox->setGeometry(195, 36, 180, 27);

    transparentBox = new QCheckBox(tr("Fondo transparente"), panel);
    transparentBox->setObjectName(QStringLiteral("FondoTransparente"));
    transparentBox->setGeometry(40, 72, 330, 22);

    selectionBox = new QCheckBox(tr("Solo la selección"), panel);
    selectionBox->setObjectName(QStringLiteral("SoloSeleccion"));
    selectionBox->setGeometry(40, 100, 330, 22);
    selectionBox->setEnabled(hasSelection);
    if (!hasSelection)
        selectionBox->setToolTip(tr("Seleccione elementos de la pizarra para exportar solo esos."));

    pdfOption = new QRadioButton(tr("Documento PDF (una página horizontal)"), panel);
    pdfOption->setObjectName(QStringLiteral("FormatoPDF"));
    pdfOption->setGeometry(15, 138, 360, 22);

    auto *formats = new QButtonGroup(this);
    formats->addButton(pngOption);
    formats->addButton(pdfOption);
    // The two formats exclude each other, so each switch toggles the PNG button one way or the
    // other, and listening to it alone is enough.
    connect(pngOption, &QRadioButton::toggled, this, &ExportDialog::showFormat);

    auto *copy = new QPushButton(tr("Copiar imagen"), panel);
    copy->setObjectName(QStringLiteral("CopiarImagen"));
    copy->setGeometry(15, 172, 175, 30);
    copy->setToolTip(tr("Copia la imagen PNG de la pizarra al portapapeles"));
    connect(copy, &QPushButton::clicked, this, [this] { finish(CopyPicture); });

    auto *print = new QPushButton(tr("Imprimir..."), panel);
    print->setObjectName(QStringLiteral("Imprimir"));
    print->setGeometry(200, 172, 175, 30);
    connect(print, &QPushButton::clicked, this, [this] { finish(Print); });

    auto *cancel = new QPushButton(tr("Cancelar"), this);
    cancel->setObjectName(QStringLiteral("CancelarExportar"));
    cancel->setGeometry(185, 250, 105, 32);
    connect(cancel, &QPushButton::clicked, this, [this] { finish(Cancel); });

    auto *save = new QPushButton(tr("Exportar..."), this);
    save->setObjectName(QStringLiteral("Exportar"));
    save->setGeometry(300, 250, 105, 32);
    save->setDefault(true);
    connect(save, &QPushButton::clicked, this, [this] { finish(Save); });
}

// Reads the widgets as they stand, so it also works after the dialog has closed. Scale and
// transparency are reported for PDF too, where they keep their last PNG values.
ExportOptions ExportDialog::options() const
{
    ExportOptions chosen;
    chosen.format = pdfOption->isChecked() ? ExportOptions::Pdf : ExportOptions::Png;
    chosen.scale = scaleBox->currentData().toInt();
    chosen.transparent = transparentBox->isChecked();
    // A disabled box keeps its tick: with the selection ticked and then PDF chosen, isChecked() is
    // still true, but the result is false.
    chosen.selectionOnly = selectionBox->isEnabled() && selectionBox->isChecked();
    return chosen;
}

void ExportDialog::showFormat()
{
    const bool png = pngOption->isChecked();
    scaleBox->setEnabled(png);
    transparentBox->setEnabled(png);
    selectionBox->setEnabled(png && selectable);
}

void ExportDialog::finish(Action chosen)
{
    // Stored before closing, since accept() and reject() emit signals whose receivers may ask for
    // it. Escape bypasses this method and leaves the initial Cancel.
    action = chosen;
    if (chosen == Cancel)
        reject();
    else
        accept();
}
