/*
 * Checks that pictures stored as PAM files decode to the same pixels as the PNG and icon images
 * they stand for. One test pairs each copy with its source and compares both in one premultiplied
 * format, directly and after a trip through a pixmap. Another writes small hand-made files to a
 * temporary directory and checks which ones the reader accepts, a null image meaning refusal. The
 * last asks for a picture by its bare name and compares it with the PNG.
 */
#include "resources/decodedpicture.h"

#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Premultiplied, as pictures are shown: the icon reader gives its layers premultiplied already.
QImage shown(const QImage &image)
{
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

class tst_DecodedPicture : public QObject
{
    Q_OBJECT

private slots:
    void copiesEqualTheirSources_data();
    void copiesEqualTheirSources();
    void readsOnlyMapsOfRgbaBytes_data();
    void readsOnlyMapsOfRgbaBytes();
    void missingCopyFallsBackToThePng();
};

void tst_DecodedPicture::copiesEqualTheirSources_data()
{
    QTest::addColumn<QString>("copy");
    QTest::addColumn<QImage>("source");

    for (const char *name : {"tablobanner", "icoboard", "settings", "help", "newproject", "import"}) {
        QTest::newRow(name) << QStringLiteral(":/img/decoded/%1.pam").arg(QLatin1String(name))
                            << QImage(QStringLiteral(":/img/%1.png").arg(QLatin1String(name)));
    }
    // The width of each icon layer picks its copy: a layer 48 pixels wide would be paired with the
    // file ending in "-48.pam".
    QImageReader reader(QStringLiteral(":/img/dezurezedizired.ico"), "ico");
    for (int layer = 0; layer < 4; ++layer) {
        // A failed jump leaves the function here, before a wrong or null layer can become a row.
        QVERIFY(reader.jumpToImage(layer));
        const QImage image = reader.read();
        QTest::addRow("icon layer %d px", image.width())
            << QStringLiteral(":/img/decoded/dezurezedizired-%1.pam").arg(image.width()) << image;
    }
}

void tst_DecodedPicture::copiesEqualTheirSources()
{
    QFETCH(QString, copy);
    QFETCH(QImage, source);
    // Two null images compare equal, so without this check an unreadable source could match an
    // unreadable copy.
    QVERIFY(!source.isNull());
    const QImage decoded = readDecodedPicture(copy);
    QCOMPARE(decoded.size(), source.size());
    QCOMPARE(shown(decoded), shown(source));
    // Through a pixmap too, as the windows show them.
    QCOMPARE(shown(QPixmap::fromImage(decoded).toImage()), shown(QPixmap::fromImage(source).toImage()));
}

void tst_DecodedPicture::readsOnlyMapsOfRgbaBytes_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("valid");

    // Two pixels of four bytes, all different, so a swapped channel or pixel shows up. The
    // explicit length leaves out the literal's closing zero.
    const QByteArray samples("\x10\x20\x30\x40\x50\x60\x70\x80", 8);
    const QByteArray header("P7\nWIDTH 2\nHEIGHT 1\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n");
    QTest::newRow("2 x 1") << header + samples << true;
    QTest::newRow("comment and unknown field")
        << QByteArray("P7\n# made by hand\nWIDTH 2\nHEIGHT 1\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nXTRA 1\nENDHDR\n")
               + samples
        << true;
    QTest::newRow("bytes past the samples") << header + samples + "more" << true;
    QTest::newRow("one sample short") << header + samples.left(7) << false;
    // Cuts the last 7 bytes, "ENDHDR" and its newline, so the samples follow the TUPLTYPE line
    // directly.
    QTest::newRow("no end of header") << header.left(header.size() - 7) + samples << false;
    QTest::newRow("other magic") << "P6" + header.mid(2) + samples << false;
    // Three channels need only 2 * 1 * 3 = 6 bytes and 8 are present, so the file is not refused
    // for being short.
    QTest::newRow("three channels") << QByteArray(header).replace("DEPTH 4", "DEPTH 3") + samples << false;
    QTest::newRow("16-bit samples") << QByteArray(header).replace("MAXVAL 255", "MAXVAL 65535") + samples << false;
    QTest::newRow("no alpha") << QByteArray(header).replace("RGB_ALPHA", "RGB") + samples << false;
    QTest::newRow("width not a number") << QByteArray(header).replace("WIDTH 2", "WIDTH two") + samples << false;
    QTest::newRow("no width") << QByteArray(header).replace("WIDTH 2\n", "") + samples << false;
    // At 4 bytes a pixel this width asks for 8,000,000,000 bytes, more than a 32-bit size can
    // hold.
    QTest::newRow("huge") << QByteArray(header).replace("WIDTH 2", "WIDTH 2000000000") + samples << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void tst_DecodedPicture::readsOnlyMapsOfRgbaBytes()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, valid);
    QTemporaryDir dir;
    QFile out(dir.filePath(QStringLiteral("picture.pam")));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(file);
    // Closing flushes the buffered bytes, which must be on disk before the reader opens the file
    // by name.
    out.close();

    const QImage image = readDecodedPicture(out.fileName());
    QCOMPARE(!image.isNull(), valid);
    if (valid) {
        QCOMPARE(image.size(), QSize(2, 1));
        QCOMPARE(image.pixel(0, 0), qRgba(0x10, 0x20, 0x30, 0x40));
        QCOMPARE(image.pixel(1, 0), qRgba(0x50, 0x60, 0x70, 0x80));
    }
}

void tst_DecodedPicture::missingCopyFallsBackToThePng()
{
    const QPixmap picture = decodedPicture(QStringLiteral("arrow"));
    QVERIFY(!picture.isNull());
    QCOMPARE(shown(picture.toImage()), shown(QPixmap(QStringLiteral(":/img/arrow.png")).toImage()));
}

QTEST_MAIN(tst_DecodedPicture)
#include "tst_decodedpicture.moc"
