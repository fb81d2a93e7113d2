#pragma once

#include "board/history.h"
#include "board/toolmode.h"

#include <QLineF>
#include <QLocale>
#include <QMainWindow>
#include <QPainterPath>
#include <QPointF>
#include <QString>

class ArrowLineItem;
class FreeDrawItem;
class MainWindow;
class QDateTime;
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
    void loadBoard(const QString &path);

    // Asks about unsaved work and empties the board for another one; false when the user keeps it.
    bool leaveBoard();

    // Empties both history stacks; a history belongs to one board.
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

    bool modified;
    Ui::BoardWindow *ui;
    QLocale locale;
    MainWindow *homeWindow;
    ToolMode toolMode;
    QGraphicsScene *scene;
    QString currentFilePath;
    FreeDrawItem *currentStroke = nullptr;
    QPainterPath currentPath;
    ArrowLineItem *currentLine = nullptr;
    QPointF lineStart;
    bool isPresenting = false;
    QPointF eraseStart;
    QList<QList<ItemState>> undoStack;
    QList<QList<ItemState>> redoStack;
    int maxHistorySteps = 10;

    // Edit history and the drawing tools.
    void restoreSnapshot(const BoardSnapshot &snapshot);
    bool pressTool(const QPointF &point);
    bool moveTool(const QPointF &point, Qt::MouseButtons buttons);
    bool releaseTool(const QPointF &point);
    void eraseItems(const QList<QGraphicsItem *> &found);

    // Save and leave flows; each tells whether the board may go on (saved, or nothing to lose).
    bool saveUnderChosenName();
    bool saveToCurrentFile();
    void showSaved();
    bool settleUnsavedWork();
    void resetBoard();
};
