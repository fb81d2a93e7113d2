#pragma once

#include "board/boardclipboard.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <optional>

class BoardHistory;
struct IncomingPicture;
class QGraphicsItem;
class QGraphicsScene;
class QGraphicsView;
class QWidget;

// Everything that moves between a board and the world outside it: copying, cutting, pasting,
// duplicating and deleting the selection, pictures and board files dropped on the board, the
// board's context menu on empty board, and export and printing. Each change of the board is one
// step of its history.
class BoardExchange : public QObject
{
    Q_OBJECT

public:
    BoardExchange(QGraphicsView *view, BoardHistory *history, QWidget *window);

    // How much memory more pictures may take on the board: the image tool's bound.
    void setPictureRoom(std::function<qint64()> room) { pictureRoom = std::move(room); }
    // Opens a board file dropped on the board, asking about unsaved work first.
    void setBoardFileOpener(std::function<void(const QString &)> open) { openBoardFile = std::move(open); }
    // The name an exported file is offered under, without extension.
    void setExportName(std::function<QString()> name) { exportName = std::move(name); }

    // Whether keys go to a note's text now: then the editing keys type instead of acting.
    bool isEditingText() const;

    // Takes in what the clipboard or a drop brought, at the scene point or, without one, under
    // the pointer when it is over the board, else in the visible centre.
    void takeIn(const IncomingContent &content, std::optional<QPointF> at = std::nullopt);
    // Pictures still being made ready on the thread pool.
    bool picturesPending() const { return pendingIntakes > 0; }

    // The selection's picture as other programs get it from the clipboard.
    QImage selectionPicture() const;

public slots:
    void copySelection();
    void cutSelection();
    void paste();
    void duplicateSelection();
    void deleteSelection();
    void exportBoard();
    void printBoard();

signals:
    // Pictures taken in from files or the clipboard are on the board (or were refused).
    void picturesTakenIn();

protected:
    // On the view's viewport: drops, and the context menu of empty board.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QGraphicsItem *> selectedItems() const;
    QPointF pasteAnchor() const;
    void pasteItems(const QByteArray &payload);
    void addNote(const QString &text, const QPointF &anchor);
    void startPictures(const QStringList &files, const QList<QImage> &pictures, const QPointF &anchor);
    void addPictures(const QList<IncomingPicture> &pictures, const QPointF &anchor);
    // Adds the items as one step of the history and makes them the selection.
    void addAsOneStep(const QList<QGraphicsItem *> &items);
    void removeAsOneStep(const QList<QGraphicsItem *> &items);
    void showContextMenu(const QPoint &viewportPos, const QPoint &globalPos);
    void refusePictures();
    void refuseExport(const QString &text);

    QGraphicsView *view;
    // Kept apart from the view: the filter still hears the viewport while the view is destroyed.
    QWidget *viewport;
    QGraphicsScene *scene;
    BoardHistory *history;
    QWidget *window;
    std::function<qint64()> pictureRoom;
    std::function<void(const QString &)> openBoardFile;
    std::function<QString()> exportName;
    // Where the pointer last was over the board, in viewport coordinates.
    std::optional<QPoint> pointer;
    int pendingIntakes = 0;
    // Decoding and encoding of incoming pictures: see PictureIntake.
    QThreadPool picturePool;
};
