#pragma once

#include <QByteArray>
#include <QPixmap>
#include <QSize>

#include <memory>

// A board picture together with its stored form: the PNG encoding in Base64 text, as a board
// file holds it. The text is worked out at most once and shared by every copy, so a picture
// that a file brought in, or that the history keeps, is never encoded again. Used on the GUI
// thread only; an encoding runs on the thread pool with its own copy of the pixels.
class PngPicture
{
public:
    PngPicture();
    explicit PngPicture(const QPixmap &pixmap);
    // base64 must be the Base64 PNG form of pixmap, e.g. the text the picture was read from.
    PngPicture(const QPixmap &pixmap, const QByteArray &base64);

    // A picture kept without its pixels (they did not decode, or would not fit): its stored text
    // goes back to the file unchanged, and it takes its stored size on the board.
    static PngPicture unshown(const QByteArray &base64, const QSize &storedSize);

    const QPixmap &pixmap() const;
    // Whether this is a picture kept without its pixels.
    bool isUnshown() const;
    // The pixmap's size, or the stored size of an unshown picture.
    QSize size() const;
    // The same picture: shared pixels, or the same kept text for unshown pictures.
    bool isSamePicture(const PngPicture &other) const;

    // Whether the text is known without waiting: kept, or worked out by an encoding that ended.
    bool hasBase64() const;
    // Starts working out the text on the thread pool, unless it is known or under way.
    void encodeInBackground() const;
    // Gives up an encoding under way, the picture it was for having been replaced: one still
    // queued never starts, one running ends unheard. (Cutting a running PNG write short would
    // leak the writer's row buffer in the toolkit.)
    void abandonEncoding() const;
    // The text: the known one, or the one under way waited for, or else one encoded here and now.
    QByteArray base64() const;

private:
    struct State;
    std::shared_ptr<State> d;
};

Q_DECLARE_METATYPE(PngPicture)

// The Base64 PNG form of a picture exactly as the toolkit's PNG writer makes it; empty for a
// null picture. Safe on any thread.
QByteArray base64Png(const QImage &image);
