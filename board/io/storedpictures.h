#pragma once

#include "board/items/pngpicture.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QList>

// The pictures of a board file's image records, read on every core, one task per picture.
// Reading their texts also tells, from each PNG header, how much memory the pictures would take
// once decoded, so that a board too large for memory is refused before any picture is decoded.
class StoredPictures
{
public:
    explicit StoredPictures(const QJsonArray &records);

    // What the pictures would take on the board once decoded.
    qint64 decodedBytes() const { return claimedBytes; }

    // The pictures, by the index of their records. A picture that does not decode, or whose
    // header claims more than one picture may take, is an empty picture.
    QHash<qsizetype, PngPicture> decode() const;

private:
    struct Stored
    {
        qsizetype record;
        QByteArray png;
    };
    QList<Stored> stored;
    qint64 claimedBytes = 0;
};

// What a stored picture would take on the board once decoded, read from its PNG header alone;
// zero for bytes that the PNG reader refuses, and for a picture beyond the limit for one
// picture, which loads empty.
qint64 claimedPictureBytes(const QByteArray &png);

// The most memory a stored picture may take once decoded, in megabytes; a forged header that
// claims more is refused before anything is allocated.
constexpr int maxLoadedPictureMegabytes = 256;
