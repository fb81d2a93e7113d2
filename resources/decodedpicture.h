#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>

// The pictures the home window shows as it opens are also kept decoded beside their PNG and ICO
// files, as netpbm arbitrary maps (PAM: a short text header, then 8-bit RGBA samples). Decoding
// the PNGs cost some 110 instructions a pixel and the ICO's layers need an image format plugin
// loaded; together that was a twentieth of the start. scripts/render-art.sh writes both forms from
// the same drawing, and a test holds each decoded copy equal to its source.

// The picture of a PAM file of 8-bit RGB_ALPHA samples, or a null image for anything else.
QImage readDecodedPicture(const QString &path);

// The picture ":/img/decoded/<name>.pam" as a pixmap, or ":/img/<name>.png" when there is no
// decoded copy.
QPixmap decodedPicture(const QString &name);
