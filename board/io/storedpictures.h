#pragma once

#include "board/io/picturetexts.h"
#include "board/items/pngpicture.h"
#include "board/items/pooltask.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QList>

// The pictures of a board file's image records, read on every core, one task per picture.
// Reading their texts also tells, from each PNG header, how much memory the pictures would take
// once decoded, so that a board too large for memory is refused before any picture is decoded.
class StoredPictures
{
public:
    // The texts set apart from the file are taken for the markers that the records hold.
    explicit StoredPictures(const QJsonArray &records, const PictureTexts &texts = PictureTexts());

    // How many image records the pictures come from.
    qsizetype count() const { return stored.size(); }
    // What the pictures would take on the board once decoded.
    qint64 decodedBytes() const { return claimedBytes; }

    // Starts decoding every picture, one task per picture.
    void startDecoding();
    // The picture of the record at this index, waited for: an empty picture for a picture that
    // does not decode, whose header claims more than one picture may take, or that is not there.
    // Each picture can be taken once.
    PngPicture takePicture(qsizetype record);
    // Whether the record at this index is an image record whose picture is still to be taken.
    bool holdsPicture(qsizetype record) const { return decoding.contains(record); }

private:
    // A picture as the file holds it: a plain Base64 text, or the PNG bytes that the lenient
    // reading of some other text gave.
    struct Stored
    {
        QByteArray text;
        QByteArray png;
        bool isText = false;
    };
    struct Decoded
    {
        QImage image;
        QByteArray base64;
    };
    static Decoded decode(const Stored &picture);

    QHash<qsizetype, Stored> stored;
    QHash<qsizetype, PoolTask<Decoded>> decoding;
    qint64 claimedBytes = 0;
};

// What a stored picture would take on the board once decoded, read from its PNG header alone;
// zero for bytes that the PNG reader refuses, and for a picture beyond the limit for one
// picture, which loads empty.
qint64 claimedPictureBytes(const QByteArray &png);

// The most memory a stored picture may take once decoded, in megabytes; a forged header that
// claims more is refused before anything is allocated.
constexpr int maxLoadedPictureMegabytes = 256;
