#pragma once

#include "board/items/boarditem.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>

#include <optional>

class QIODevice;

// A recovery copy is one file: a header line of JSON that tells whose board it is, with a small
// picture of it, followed by the bytes of the board's file exactly as saving it would write them.

// What a recovery copy tells besides the board.
struct RecoveryDetails
{
    // The board's own file; empty for a board never saved.
    QString originalPath;
    // The board's name as its label shows it.
    QString name;
    // When the newest change that the copy holds was made.
    QDateTime changedAt;
    // The time of the board's own file when the board last matched it (opened or saved); a
    // later time on disk means that something else changed the file since.
    QDateTime originalModified;
};

// A board as a recovery copy takes it: the history's newest records, with the pictures' texts
// and pixels set beside them, so that another thread may read all of it.
struct RecoveryBoard
{
    // Topmost first; picture records hold no picture.
    QList<ItemState> records;
    // The Base64 PNG of each picture record, in the records' order.
    QList<QByteArray> pictureTexts;
    // The same pictures' pixels, for the small picture.
    QList<QImage> pictureImages;
};

// What a copy needs from the history's records, taken on the GUI thread: cheap, as the records
// and the pictures' texts are shared, not copied. Nothing while a picture's text is still being
// worked out (its encoding, which saving would need as well, is started if it was not): ask again
// a little later.
std::optional<RecoveryBoard> recoveryBoardOf(const QList<ItemState> &records);

// The bytes of one copy, ready to be written. Made on any thread; the picture texts are never
// joined with the rest, so a board of photos takes no second copy of them in memory.
class RecoveryCopyContents
{
public:
    RecoveryCopyContents(const RecoveryDetails &details, const RecoveryBoard &board);

    qint64 size() const;
    // False when a write fails.
    bool writeTo(QIODevice &device) const;

private:
    QByteArray header;
    QByteArray json;
    QList<qsizetype> places;
    QList<QByteArray> texts;
};

// What the header line of a copy holds.
struct RecoveryHeader
{
    RecoveryDetails details;
    QImage thumbnail;
    // How long the board's file that follows the header is.
    qint64 boardBytes = 0;
};

// Reads the header of a copy from the device, leaving it at the start of the board's file; on
// failure nothing, with the reason for the user in problem. A copy whose length is not the one
// its header gives is cut short or grown, and refused.
std::optional<RecoveryHeader> readRecoveryHeader(QIODevice &device, QString *problem);

// The small picture of a board that a copy carries, drawn from its records; safe on any thread.
QImage recoveryThumbnail(const RecoveryBoard &board);

// The size of that picture: the board's shape, small.
constexpr int recoveryThumbnailWidth = 192;
constexpr int recoveryThumbnailHeight = 108;
