#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

class QGraphicsItem;
class QGraphicsScene;
class QPainter;
class QPrinter;

// Pictures and documents made from a board: exactly what the board shows, without the marks of
// the selection, and without changing anything of the board. Needs no window.

// The board's items inside source (scene units) drawn at this scale, on white or on nothing;
// only the given items (and what they carry) when only is not empty.
QImage renderBoardImage(QGraphicsScene &scene, const QRectF &source, qreal scale, bool transparent,
                        const QList<QGraphicsItem *> &only = {});

// The scene area that these items cover, for a picture of them alone.
QRectF itemsArea(const QList<QGraphicsItem *> &items);

// Draws the board's items inside source into target of an open painter, fitted with its
// proportions kept, as vectors where the painter's device keeps them (strokes, lines, notes
// and their text) and pictures at their own resolution.
void paintBoard(QGraphicsScene &scene, QPainter &painter, const QRectF &target, const QRectF &source);

// The page of a board's PDF: landscape, of the board's proportions, in points.
QSizeF boardPdfPageSize(const QRectF &source);

// Writes the picture as a PNG file, or a one-page PDF of the board; nothing is left at path
// when writing fails, and a file already there stays as it was.
bool writePngFile(const QImage &image, const QString &path);
bool writePdfFile(QGraphicsScene &scene, const QRectF &source, const QString &path, const QString &title);

// Prints the board on one landscape page of the printer, fitted to the page.
bool printBoard(QGraphicsScene &scene, const QRectF &source, QPrinter &printer);
