#include "board/io/picturetexts.h"

#include <QIODevice>
#include <QJsonValue>
#include <QRandomGenerator>

#include <cstring>

namespace {

// Printable ASCII is the same text whatever JSON parser reads it, as long as it holds no quote
// and no backslash, which end a piece before it gets here. Written so that the compiler can
// check many bytes at once: a board of photos holds hundreds of megabytes of them.
bool isPrintableAscii(const char *data, qsizetype size)
{
    unsigned char outside = 0;
    for (qsizetype i = 0; i < size; ++i)
        outside |= static_cast<unsigned char>(static_cast<unsigned char>(data[i]) - 0x20) > 0x5e;
    return !outside;
}

bool isJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

const QByteArray pictureKey = QByteArrayLiteral("imageData");

// Follows where the strings of the JSON text begin and end, which is all it needs to know: a
// string whose raw text is "imageData" followed by a colon is that key, and the string after
// the colon its value. Everything but the picture texts is copied in runs as long as the chunk
// allows: a stroke's points make millions of short strings, too many to copy one by one.
class Separator
{
public:
    explicit Separator(SeparatedBoardFile &out) : out(out) {}

    void read(const char *p, const char *end)
    {
        copiedUpTo = p;
        stringStartHere = nullptr;
        while (p < end) {
            switch (state) {
            case State::Outside:
                p = outside(p, end);
                break;
            case State::InString:
                p = inString(p, end);
                break;
            case State::AfterEscape:
                // Whatever follows a backslash belongs to the string; the parser judges the escape.
                ++p;
                state = State::InString;
                break;
            case State::AfterPictureKey:
            case State::AfterColon:
                p = betweenKeyAndValue(p);
                break;
            case State::InPictureText:
                p = inPictureText(p, end);
                break;
            }
        }
        copyUpTo(end);
    }

    void finish()
    {
        // A text cut short by the end of the file: the parser is to see it and refuse the file.
        if (state == State::InPictureText)
            out.json.append(text);
    }

private:
    enum class State { Outside, InString, AfterEscape, AfterPictureKey, AfterColon, InPictureText };

    // Where a byte of the current chunk lands in the JSON once its run is copied.
    qsizetype jsonOffsetOf(const char *p) const { return out.json.size() + (p - copiedUpTo); }

    void copyUpTo(const char *p)
    {
        out.json.append(copiedUpTo, p - copiedUpTo);
        copiedUpTo = p;
    }

    const char *outside(const char *p, const char *end)
    {
        const auto *quote = static_cast<const char *>(std::memchr(p, '"', size_t(end - p)));
        if (!quote)
            return end;
        stringStart = jsonOffsetOf(quote + 1);
        stringStartHere = quote + 1;
        state = State::InString;
        return quote + 1;
    }

    bool isPictureKey(const char *closingQuote)
    {
        if (jsonOffsetOf(closingQuote) - stringStart != pictureKey.size())
            return false;
        // A key begun in an earlier chunk is already in the JSON, at least in part.
        if (!stringStartHere)
            copyUpTo(closingQuote);
        const char *key = stringStartHere ? stringStartHere : out.json.constData() + stringStart;
        return std::memcmp(key, pictureKey.constData(), size_t(pictureKey.size())) == 0;
    }

    const char *inString(const char *p, const char *end)
    {
        const auto *quote = static_cast<const char *>(std::memchr(p, '"', size_t(end - p)));
        const char *stop = quote ? quote : end;
        if (const auto *backslash = static_cast<const char *>(std::memchr(p, '\\', size_t(stop - p)))) {
            state = State::AfterEscape;
            return backslash + 1;
        }
        if (!quote)
            return end;
        state = isPictureKey(quote) ? State::AfterPictureKey : State::Outside;
        return quote + 1;
    }

    const char *betweenKeyAndValue(const char *p)
    {
        const char c = *p;
        if (isJsonSpace(c))
            return p + 1;
        if (state == State::AfterPictureKey && c == ':') {
            state = State::AfterColon;
            return p + 1;
        }
        if (state == State::AfterColon && c == '"') {
            copyUpTo(p + 1);
            text = QByteArray();
            plain = true;
            state = State::InPictureText;
            return p + 1;
        }
        // Not a key after all, or a value that is no string: the character is read as usual.
        state = State::Outside;
        return p;
    }

    const char *inPictureText(const char *p, const char *end)
    {
        const auto *quote = static_cast<const char *>(std::memchr(p, '"', size_t(end - p)));
        const char *stop = quote ? quote : end;
        if (std::memchr(p, '\\', size_t(stop - p))) {
            // An escaped text is left to the parser, which knows what its escapes mean.
            stringStart = out.json.size();
            stringStartHere = nullptr;
            out.json.append(text);
            text = QByteArray();
            state = State::InString;
            return p;
        }
        plain = plain && isPrintableAscii(p, stop - p);
        text.append(p, stop - p);
        // The text's bytes go to the text, not to the JSON.
        copiedUpTo = stop;
        if (!quote)
            return end;
        if (plain) {
            text.squeeze();
            out.json.append(out.pictureTexts.marker(out.pictureTexts.add(text)));
        } else {
            out.json.append(text);
        }
        text = QByteArray();
        state = State::Outside;
        // The closing quote is copied with the run that follows.
        return quote + 1;
    }

    SeparatedBoardFile &out;
    State state = State::Outside;
    const char *copiedUpTo = nullptr;
    // Where the JSON holds the string being read, and where it began in this chunk, if it did.
    qsizetype stringStart = 0;
    const char *stringStartHere = nullptr;
    QByteArray text;
    bool plain = true;
};

} // namespace

PictureTexts::PictureTexts()
{
    quint32 random[4];
    QRandomGenerator::system()->fillRange(random);
    markerPrefix = QByteArray(reinterpret_cast<const char *>(random), sizeof random).toHex() + ':';
}

std::optional<QByteArray> PictureTexts::textOf(const QJsonValue &value) const
{
    if (!value.isString())
        return std::nullopt;
    const QString marked = value.toString();
    if (!marked.startsWith(QLatin1String(markerPrefix)))
        return std::nullopt;
    bool isNumber = false;
    const qsizetype number = QStringView(marked).mid(markerPrefix.size()).toLongLong(&isNumber);
    if (!isNumber || number < 0 || number >= texts.size() || marked != QLatin1String(marker(number)))
        return std::nullopt;
    return texts.at(number);
}

QByteArray PictureTexts::marker(qsizetype number) const
{
    return markerPrefix + QByteArray::number(number);
}

qsizetype PictureTexts::add(const QByteArray &text)
{
    texts.append(text);
    return texts.size() - 1;
}

SeparatedBoardFile readSeparatingPictureTexts(QIODevice &device, qsizetype chunkSize)
{
    SeparatedBoardFile separated;
    Separator separator(separated);
    // One chunk at a time: the file's bytes are copied only into the texts and the JSON they
    // end up in, never held whole besides.
    QByteArray chunk(chunkSize, Qt::Uninitialized);
    for (;;) {
        const qint64 read = device.read(chunk.data(), chunk.size());
        if (read <= 0)
            break;
        separator.read(chunk.constData(), chunk.constData() + read);
    }
    separator.finish();
    return separated;
}
