#pragma once

#include <QByteArray>
#include <QImage>
#include <QJsonArray>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

class QGraphicsItem;
class QMimeData;

// Board items on the clipboard and in drops: what a board puts there, what it can take from
// there, and where what it takes lands. Needs no window.

// Our own items travel under this type: a board file's document whose records also carry each
// item's Z value, so that pasted items stack among themselves as the copied ones did.
extern const QString boardItemsMimeType;

// The document of these items (topmost first, as the scene lists them) for the clipboard.
QByteArray boardItemsPayload(const QList<QGraphicsItem *> &itemsTopmostFirst);
// The records of a payload, topmost first; nothing when it is not one.
std::optional<QJsonArray> boardItemsRecords(const QByteArray &payload);

// The clipboard's contents for these items: ours, and a picture of them for other programs.
QMimeData *boardItemsMimeData(const QList<QGraphicsItem *> &itemsTopmostFirst, const QImage &picture);

// What a paste or a drop brings, in the order a board takes it: our items first, then picture
// files, then a picture, then text. Exactly one of them is used.
struct IncomingContent
{
    enum Kind { Nothing, BoardItems, PictureFiles, Picture, Text, BoardFile };
    Kind kind = Nothing;
    QByteArray payload;
    QStringList files;
    QImage picture;
    QString text;
};

// What the clipboard or a drag holds. A local .tbrx file is reported only when droppedFiles is
// true (a drop opens it; a paste does not). Files that are not pictures by their name are left
// out; a list of nothing but such files brings nothing, so that their names are not pasted as text.
IncomingContent incomingContent(const QMimeData *data, bool droppedFiles);

// Whether a file's name says it holds a picture the board can read.
bool isPictureFileName(const QString &path);

// A picture as the board takes it: one that does not fit inside the board is scaled down to
// fit, keeping its proportions.
QSize fittedPictureSize(const QSize &size, const QSizeF &board);

// Where the index-th of several pasted things of this size lands: centred on the anchor, each
// later one 20 units further right and down, shifted back inside the board as far as it fits.
QPointF pastedTopLeft(const QPointF &anchor, const QSizeF &size, int index, const QRectF &board);

// How far pasted items of these bounds move so that they lie inside the board as far as they fit.
QPointF offsetIntoBoard(const QRectF &bounds, const QRectF &board);

// The offset between the copies and the originals when a pasted group would cover them exactly.
constexpr qreal pasteCascadeStep = 20.0;
