#pragma once

#include "board/io/picturetexts.h"
#include "board/items/boarditem.h"
#include "board/items/pngpicture.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>

#include <functional>
#include <optional>

class QGraphicsItem;
class QIODevice;
class StoredPictures;

// A board file holds one JSON object whose "items" array lists the board's items, topmost first.

// The record of one board item, or an empty object for an item that is stored with no record
// (an empty stroke, the text inside a note, anything that is not a board item).
QJsonObject boardItemRecord(const QGraphicsItem *item);

// The record of one item from its history record, the same as the item's own would be; a
// picture's text is given apart, as the record keeps none that other threads may read.
QJsonObject boardItemRecord(const ItemState &state, const QString &imageData = QString());

// Where the picture texts go in the document written with each of them left empty: between
// the quotes of each such value, in order. Base64 needs no escaping, so the texts written there
// give exactly the bytes of the whole document written at once, without turning megabytes of
// text into JSON strings. Fewer places than pictures when the document is not as expected.
QList<qsizetype> pictureTextPlaces(const QByteArray &json, qsizetype pictureCount);

// The whole document for these items, given topmost first as the scene lists them.
QJsonObject boardDocument(const QList<QGraphicsItem *> &itemsTopmostFirst);

// Writes the bytes of a board file to device: the document in the toolkit's indented JSON form.
// Pictures whose stored form is not known yet are encoded on every core at once. False when a
// write fails, or a picture could not be encoded (nothing is written then). pictureWritten, when
// given, is called after each picture's text is written.
bool writeBoardFileContents(QIODevice &device, const QList<QGraphicsItem *> &itemsTopmostFirst,
                            const std::function<void()> &pictureWritten = {});
// How many pictures writeBoardFileContents() writes for these items.
qsizetype boardPictureCount(const QList<QGraphicsItem *> &items);
// The same bytes in memory.
QByteArray boardFileContents(const QList<QGraphicsItem *> &itemsTopmostFirst);

// The records of a board file, topmost first; nothing when the contents are not a JSON object.
// A missing or malformed "items" value reads as no records.
std::optional<QJsonArray> boardRecords(const QByteArray &contents);

// A new item, with no scene and no parent, built from one record as if drawn by hand (Z value
// and pen included);
// nullptr for a record of no known type. Missing or mistyped values read as zero or empty.
QGraphicsItem *boardItemFromRecord(const QJsonObject &record);
// The same with the record's picture already read, for an image record.
QGraphicsItem *boardItemFromRecord(const QJsonObject &record, const PngPicture &picture);

// The items of all records of known types, in the order in which adding them to a scene
// restores the stacking that the file lists: bottommost first. The pictures are decoded on
// every core; texts set apart from the file are taken for their markers.
QList<QGraphicsItem *> boardItemsFromRecords(const QJsonArray &records, const PictureTexts &texts = PictureTexts());
// The same with the pictures being decoded already (see StoredPictures): the other items are
// made while they are. pictureTaken, when given, is called after each picture is in its item.
QList<QGraphicsItem *> boardItemsFromRecords(const QJsonArray &records, StoredPictures &pictures,
                                             const std::function<void()> &pictureTaken = {});

// Lets go of records on the thread pool: freeing the values of a large board takes a good part of
// what parsing them took, and nothing waits for it. records is left empty.
void releaseInBackground(QJsonArray &&records);

// The longest note text a board file may bring in, in UTF-16 units: laying out much longer text
// stalls the board for minutes. Notes typed on a board stay far below it.
constexpr int maxLoadedNoteTextLength = 100000;
