#pragma once

#include "board/history.h"
#include "board/toolmode.h"
#include "board/viewplacement.h"

#include <QLocale>
#include <QMainWindow>
#include <QString>

#include <optional>

class BoardExchange;
class DrawingTools;
class RecoveryKeeper;
struct RecoveryCopy;
class MainWindow;
class QDateTime;
class QFontMetrics;
class QGraphicsItem;
class QGraphicsScene;
class QCloseEvent;
class QKeyEvent;
class TabletInput;
class TouchInput;
class ViewPan;
class ViewZoom;
class ZoomFigure;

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
    // The home window answers boardLeft(); the board itself never reaches into it.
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

    // Shows the board that a recovery copy holds, unsaved, under its own file (if any), and keeps
    // the copy up to date from then on. False, with a message, when the copy cannot be read.
    bool recoverBoard(const RecoveryCopy &copy);
    // How long after the last change the recovery copy is written, and how long changes may go
    // on unwritten (in milliseconds).
    void setRecoveryDelays(int afterLastChange, int longest);

    bool isSameState(const QList<ItemState> &a, const QList<ItemState> &b) const;
    QGraphicsItem *createItemFromState(const ItemState &state);

public slots:
    void saveHistoryState();

signals:
    // The user left the board through its exit button: the home window shows itself again.
    void boardLeft();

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
    void showPictureRefused();
    // How much memory more pictures may take on the board: every way a picture comes in asks here.
    qint64 pictureRoom() const;
    // Every key of the board window, each once as an action with its key sequence.
    void createActions();
    // Esc: ends the nearest thing under way, one per press.
    void stepBack();
    void selectAllItems();
    void leavePresentation();
    void switchTool(ToolMode mode, const QString &title, Qt::CursorShape cursor);
    void updateClock();
    void reactToSelection();
    // The label tells while the recovery copy cannot be written.
    void showRecoveryNotice();
    // A new or opened board starts in the cursor tool, at its top left, painted afresh.
    void showFromTheStart();

    bool modified;
    Ui::BoardWindow *ui;
    QLocale locale;
    QGraphicsScene *scene;
    QString currentFilePath;
    bool isPresenting = false;
    // Given back when the presentation ends, so the board looks as it did before.
    ViewPlacement viewBeforePresenting;
    // The tool mode and the drags in progress live in the tools, the two stacks in the history.
    DrawingTools *tools;
    BoardHistory *history;
    // Clipboard, drops, export and printing.
    BoardExchange *exchange;
    RecoveryKeeper *recovery;
    // Set for a recovered board whose file changed on disk after the board last matched it:
    // saving it asks for a name rather than write over what is there now.
    bool saveAsksName = false;
    // Whether the recovery notice stands in for the unsaved marker.
    bool markedUnderNotice = false;
    // The view's scale and its panning by hand; the figure shows the scale beside the name.
    ViewZoom *zoom;
    ViewPan *pan;
    ZoomFigure *zoomFigure;
    // The pen tablet's strokes and eraser, and the fingers on the board.
    TabletInput *tablet;
    TouchInput *touch;

    // Shows the snapshot that undo or redo stepped to, if any.
    void restoreSnapshot(const std::optional<BoardSnapshot> &snapshot);

    // Save and leave flows; each tells whether the board may go on (saved, or nothing to lose).
    bool saveUnderChosenName();
    bool saveToCurrentFile();
    void showSaved();
    bool settleUnsavedWork();
    void resetBoard();
};
