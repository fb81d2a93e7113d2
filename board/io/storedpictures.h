#pragma once

#include "board/io/picturetexts.h"
#include "board/items/picturememory.h"
#include "board/items/pngpicture.h"
#include "board/items/pooltask.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QList>
#include <QSize>

#include <optional>

// The pictures of a board file's image records, read on every core, one task per picture.
// Reading their texts also tells, from each PNG header, how much memory the pictures would take
// once decoded, so that a board too large for memory is refused before any picture is decoded.
class StoredPictures
{
public:
    // The texts set apart from the file are taken for the markers that the records hold.
    // otherItemBytes is what the board's other items take (BoardCost): it leaves that much less
    // for what a small file's pictures may show.
    explicit StoredPictures(const QJsonArray &records, const PictureTexts &texts = PictureTexts(),
                            qint64 otherItemBytes = 0);

    // How many image records the pictures come from.
    qsizetype count() const { return stored.size(); }
    // What the pictures would take on the board once decoded.
    qint64 decodedBytes() const { return claimedBytes; }
    // What their texts take, kept for the next save whether or not their pixels come.
    qint64 textBytes() const { return keptBytes; }
    // Whether the pictures, decoded, stay within what a board's pictures may take.
    bool fitBoard() const { return claimedBytes + keptBytes <= maxBoardPictureBytes; }

    // Starts decoding every picture, one task per picture.
    void startDecoding();
    // The picture of the record at this index, waited for. A picture that does not decode, or
    // whose header claims more than one picture may take, comes without its pixels but with its
    // text (PngPicture::unshown()); one that is not there, or has no text, comes empty.
    // Each picture can be taken once.
    PngPicture takePicture(qsizetype record);
    // Whether the record at this index is an image record whose picture is still to be taken.
    bool holdsPicture(qsizetype record) const { return decoding.contains(record); }
    // Whether the picture of the record at this index is to be decoded: its header tells a
    // picture within the limit for one picture, and within what the file's pictures may show.
    bool willDecode(qsizetype record) const { return stored.value(record).fits; }

private:
    // A picture as the file holds it: a plain Base64 text, or the PNG bytes that the lenient
    // reading of some other text gave.
    struct Stored
    {
        QByteArray text;
        QByteArray png;
        bool isText = false;
        // Whether the header tells a picture within the limit for one picture.
        bool fits = false;
        // The size its placeholder takes when the pixels do not come.
        QSize unshownSize;
        // What its pixels take on the board, when it fits.
        qint64 claimed = 0;
    };
    struct Decoded
    {
        QImage image;
        QByteArray base64;
    };
    static Decoded decode(const Stored &picture);
    static QByteArray keptText(const Stored &picture);
    void judge(Stored &picture, const QByteArray &pngStart);
    void limitShownToTheirTexts(qint64 otherItemBytes);

    QHash<qsizetype, Stored> stored;
    QHash<qsizetype, PoolTask<Decoded>> decoding;
    qint64 claimedBytes = 0;
    qint64 keptBytes = 0;
};

// The size and pixel form that a PNG's header chunk tells.
struct PngHeader
{
    quint32 width;
    quint32 height;
    int bitDepth;
    int colourType;
};
// Nothing for bytes that do not start as a PNG does.
std::optional<PngHeader> pngHeader(const QByteArray &png);

// What a stored picture would take on the board once decoded, read from its PNG header alone;
// zero for bytes that the PNG reader refuses, and for a picture beyond the limit for one
// picture, which loads empty.
qint64 claimedPictureBytes(const QByteArray &png);

// What the pictures of one file may take decoded together with its other items, however small
// their texts: some forty pictures the size of the board on an otherwise empty one. Past it, no
// more than maxPictureExpansion times the bytes of their texts: a small file of flat pictures
// could otherwise claim gigabytes of pixels. The pictures past it are kept without their pixels.
constexpr qint64 minShownPictureBytes = qint64(384) << 20;
constexpr qint64 maxPictureExpansion = 40;

// The most memory a stored picture may take once decoded, in megabytes; a forged header that
// claims more is refused before anything is allocated.
constexpr int maxLoadedPictureMegabytes = int(maxPictureBytes >> 20);
