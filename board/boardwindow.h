#pragma once

#include "board/history.h"
#include "board/toolmode.h"
#include "board/viewplacement.h"

#include <QLocale>
#include <QMainWindow>
#include <QString>

#include <optional>

class DrawingTools;
class MainWindow;
class QDateTime;
class QFontMetrics;
class QGraphicsItem;
class QGraphicsScene;
class QCloseEvent;
class QKeyEvent;

namespace Ui {
class BoardWindow;
}

// The clock line of the board window, e.g. "05/03/2025 - 02:07:09 P.M." for es_MX.
QString boardClockText(const QLocale &locale, const QDateTime &time);

// The name label's text for a board saved at filePath, with the unsaved marker while modified.
QString projectNameLabelText(const QString &filePath, bool modified);
// The same fitted into width: a long file name loses characters from its middle, the marker none.
QString projectNameLabelText(const QString &filePath, bool modified, const QFontMetrics &metrics, int width);

// The board editor: one scene in one view, with floating panels for the tools and the board's name.
class BoardWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit BoardWindow(MainWindow *homeWindow, QWidget *parent = nullptr);
    ~BoardWindow() override;

    bool isModified() const { return modified; }
    // The file the board is tied to; empty until it is saved or opened.
    const QString &filePath() const { return currentFilePath; }
    void setModified(bool value);
    void updateProjectNameLabel();

    // Board files: the only code that writes or reads them.
    bool writeBoardFile(const QString &path);
    // False when the file could not be read; the message is shown and the board left as it was.
    bool loadBoard(const QString &path);

    // Asks about unsaved work and empties the board for another one; false when the user keeps it.
    bool leaveBoard();

    // A history belongs to one board: it starts anew from the board as it is now.
    void clearHistory();

    bool isSameState(const QList<ItemState> &a, const QList<ItemState> &b) const;
    QGraphicsItem *createItemFromState(const ItemState &state);

public slots:
    void saveHistoryState();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private slots:
    void closeBoard();
    void setCursorMode();
    void setPostItMode();
    void setPenMode();
    void setLineMode();
    void setImageMode();
    void setEraseMode();
    void undoMode();
    void redoMode();
    void saveBoardAs();
    void saveBoard();
    void keyPressEvent(QKeyEvent *event) override;
    void manejarPresentacion(int index);

private:
    void insertPicture();
    void switchTool(ToolMode mode, const QString &title, Qt::CursorShape cursor);
    void updateClock();
    void reactToSelection();
    // A new or opened board starts in the cursor tool, at its top left, painted afresh.
    void showFromTheStart();

    bool modified;
    Ui::BoardWindow *ui;
    QLocale locale;
    MainWindow *homeWindow;
    QGraphicsScene *scene;
    QString currentFilePath;
    bool isPresenting = false;
    // Given back when the presentation ends, so the board looks as it did before.
    ViewPlacement viewBeforePresenting;
    // The tool mode and the drags in progress live in the tools, the two stacks in the history.
    DrawingTools *tools;
    BoardHistory *history;

    // Shows the snapshot that undo or redo stepped to, if any.
    void restoreSnapshot(const std::optional<BoardSnapshot> &snapshot);

    // Save and leave flows; each tells whether the board may go on (saved, or nothing to lose).
    bool saveUnderChosenName();
    bool saveToCurrentFile();
    void showSaved();
    bool settleUnsavedWork();
    void resetBoard();
};
