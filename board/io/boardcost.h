#pragma once

#include <QJsonArray>
#include <QString>
#include <QtGlobal>

// What a board's items other than pictures' pixels will take in memory once built and shown,
// estimated from a board file's records before any item is made. The figures per item are
// measured on a shown board (bench "itemcost"), rounded up.
namespace BoardCost {

// A note whose text no one has edited holds its text and paints it itself: measured 4.7 KB with a
// text of 20 units, 11.7 KB with 300 units in words, 13.8 KB with 180 units over 20 lines.
constexpr qint64 noteBytes = 5 * 1024;
// Each UTF-16 unit of a note's text: the text, its layout and shaped glyphs.
constexpr qint64 noteTextUnitBytes = 64;
// Each paragraph after the first, laid out on its own: measured 0.9 KB for a one-letter one.
constexpr qint64 noteParagraphBytes = 1024;
constexpr qint64 strokeBytes = 8 * 1024;
// Each point of a stroke, on a shown board: measured 118 B.
constexpr qint64 strokePointBytes = 128;
constexpr qint64 lineBytes = 4 * 1024;
// An image record's own item, apart from its pixels and text.
constexpr qint64 pictureItemBytes = 2 * 1024;

// The most the items of one board may take, pixels apart. Ten times the benchmark's heavy board
// (5,000 notes, 5,000 strokes of 200 points) is estimated at some 200 MB and must open; a board at
// the bound of any one kind (some 78,000 bare notes, 98,000 lines or 48,000 strokes) opens in
// about half a second on the benchmark's machine and under 600 MB, where a flood of bare notes
// took the machine's memory and minutes.
constexpr qint64 maxItemBytes = qint64(384) << 20;

// The estimate for these records; unknown records cost nothing, as they make no item.
qint64 estimatedItemBytes(const QJsonArray &records);
// Whether the items of these records stay within the bound (their pictures' pixels apart, see
// StoredPictures::fitBoard()).
inline bool itemsFitBoard(const QJsonArray &records)
{
    return estimatedItemBytes(records) <= maxItemBytes;
}

// The estimate of one note, stroke or line of a board, as an item of the board costs.
qint64 noteCost(const QString &text);
qint64 strokeCost(qsizetype points);

} // namespace BoardCost
