#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QRadioButton;

// What the user chose to make of the board.
struct ExportOptions
{
    enum Format { Png, Pdf };
    Format format = Png;
    // 1 for the board's own 1920 × 1080, 2 for twice that.
    int scale = 1;
    bool transparent = false;
    bool selectionOnly = false;
};

// The export dialog of the board window: PNG or PDF, and for PNG its scale, background and
// whether only the selection; it also offers to copy the picture or to print the board.
class ExportDialog : public QDialog
{
    Q_OBJECT

public:
    enum Action { Cancel, Save, CopyPicture, Print };

    ExportDialog(bool hasSelection, QWidget *parent = nullptr);

    ExportOptions options() const;
    Action chosenAction() const { return action; }

private:
    void finish(Action chosen);
    void showFormat();

    QRadioButton *pngOption;
    QRadioButton *pdfOption;
    QComboBox *scaleBox;
    QCheckBox *transparentBox;
    QCheckBox *selectionBox;
    const bool selectable;
    Action action = Cancel;
};
