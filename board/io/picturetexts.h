#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

class QIODevice;
class QJsonValue;

// The picture texts of a board file, set apart from its JSON while the file is read. They are
// nearly all of a board of photos, and the JSON parser would copy each one twice and the lenient
// reading turn it into UTF-16 and back; set apart, each is read once, straight into bytes of its
// own, and the document that the parser gets holds a short marker in its place.
class PictureTexts
{
public:
    PictureTexts();

    // The text that a value of the separated document stands for, when it is a marker.
    std::optional<QByteArray> textOf(const QJsonValue &value) const;

    // What the separated document holds in place of the text with this number.
    QByteArray marker(qsizetype number) const;
    // Keeps a text; returns its number.
    qsizetype add(const QByteArray &text);

private:
    // Random for every file read, so that no file can name another picture's text.
    QByteArray markerPrefix;
    QList<QByteArray> texts;
};

struct SeparatedBoardFile
{
    // The file's JSON with each plain picture text replaced by its marker: it parses exactly when
    // the file does, to the same values but for the markers.
    QByteArray json;
    PictureTexts pictureTexts;
};

// Reads a board file to its end, setting apart the texts of its "imageData" values that are
// plain (printable ASCII, no escapes): each such value is the text itself. Every other value
// stays in the JSON for the parser to read as it always has.
SeparatedBoardFile readSeparatingPictureTexts(QIODevice &device, qsizetype chunkSize = qsizetype(1) << 20);
