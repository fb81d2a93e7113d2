/*
 * Holds an icon built on LayeredIconEngine against a plain QIcon made from the same .ico resource,
 * and expects the same sizes and pixels from both. The layers decoded by fileLayers() serve twice:
 * as the reference for iconFileLayerSizes() and as the images handed to the engine at its start.
 * Each test builds its own icons and shares only the constant path, so the tests can run in any
 * order.
 */
#include "resources/programicon.h"

#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QtTest>

namespace {

const QString iconFile = QStringLiteral(":/img/dezurezedizired.ico");

QList<QSize> squares(std::initializer_list<int> extents)
{
    QList<QSize> sizes;
    for (int extent : extents)
        sizes.append(QSize(extent, extent));
    return sizes;
}

// The file's layers as the icon plugin decodes them.
QList<QImage> fileLayers()
{
    QList<QImage> images;
    QImageReader reader(iconFile, "ico");
    // A file that can't be read counts no images and gives an empty list; a failed jump ends the
    // list early.
    for (int i = 0; i < reader.imageCount() && reader.jumpToImage(i); ++i)
        images.append(reader.read());
    return images;
}

} // namespace

class tst_ProgramIcon : public QObject
{
    Q_OBJECT

private slots:
    void listsOnlyTheSmallLayersUntilALargeOneIsAskedFor();
    void readsTheLayerSizesFromTheDirectory();
    void drawsAsAPlainIconOfEveryLayer_data();
    void drawsAsAPlainIconOfEveryLayer();
    void programIconDrawsAsThePlainIcon();
    void unreadableFileGivesANullIcon();
};

void tst_ProgramIcon::listsOnlyTheSmallLayersUntilALargeOneIsAskedFor()
{
    QIcon icon = programIcon();
    // Has to be read before the 256 px request below, which adds 256 to the list. The layers of 64
    // and 128 stay unlisted even then.
    QCOMPARE(icon.availableSizes(), squares({16, 24, 32, 48}));
    QCOMPARE(icon.pixmap(256, 256).size(), QSize(256, 256));
    QCOMPARE(icon.availableSizes(), squares({16, 24, 32, 48, 256}));
}

void tst_ProgramIcon::readsTheLayerSizesFromTheDirectory()
{
    QList<QSize> decoded;
    for (const QImage &image : fileLayers())
        decoded.append(image.size());
    // Lists compare element by element, so the order of the layers counts as well as their sizes.
    QCOMPARE(iconFileLayerSizes(iconFile), decoded);
    QCOMPARE(decoded, squares({16, 24, 32, 48, 64, 128, 256}));
    QVERIFY(iconFileLayerSizes(QStringLiteral(":/img/arrow.png")).isEmpty());
}

void tst_ProgramIcon::drawsAsAPlainIconOfEveryLayer_data()
{
    QTest::addColumn<int>("extent");
    QTest::addColumn<int>("largestDecoded");
    // Layer sizes, sizes between layers (drawn from the next larger one), beyond the largest, and
    // with no layer given decoded, the small ones, or every one.
    for (int decoded : {0, 48, 256}) {
        // With 48 decoded, an extent of 60 is drawn from the 64 layer, which the engine was not
        // given and has to fetch from the file; 20 is drawn from the 24 layer it already holds.
        for (int extent : {16, 20, 32, 48, 60, 64, 100, 128, 200, 256, 300}) {
            QTest::addRow("%d px, decoded to %d", extent, decoded) << extent << decoded;
        }
    }
}

void tst_ProgramIcon::drawsAsAPlainIconOfEveryLayer()
{
    QFETCH(int, extent);
    QFETCH(int, largestDecoded);
    QList<QImage> decoded;
    for (const QImage &image : fileLayers()) {
        // Width alone decides because the layers are square: 0 keeps none, 48 keeps 16 to 48, and
        // 256 keeps all seven.
        if (image.width() <= largestDecoded)
            decoded.append(image);
    }
    const QIcon plain(iconFile);
    // QIcon takes ownership of the engine.
    QIcon layered(new LayeredIconEngine(iconFile, decoded));
    const QSize size(extent, extent);
    QCOMPARE(layered.actualSize(size), plain.actualSize(size));
    const QImage expected = plain.pixmap(size).toImage();
    const QImage actual = layered.pixmap(size).toImage();
    QCOMPARE(actual.size(), expected.size());
    // QImage treats images of different formats as unequal, so both sides are brought to one
    // format first.
    QCOMPARE(actual.convertToFormat(QImage::Format_ARGB32), expected.convertToFormat(QImage::Format_ARGB32));
    const QImage disabled = layered.pixmap(size, QIcon::Disabled).toImage();
    QCOMPARE(disabled.convertToFormat(QImage::Format_ARGB32),
             plain.pixmap(size, QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32));
}

void tst_ProgramIcon::programIconDrawsAsThePlainIcon()
{
    const QIcon plain(iconFile);
    QIcon icon = programIcon();
    for (int extent : {16, 24, 32, 48}) {
        const QSize size(extent, extent);
        QCOMPARE(icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32),
                 plain.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32));
    }
}

void tst_ProgramIcon::unreadableFileGivesANullIcon()
{
    // The layers handed over are good, yet the missing file alone must make the icon null.
    QIcon icon(new LayeredIconEngine(QStringLiteral(":/no/such.ico"), fileLayers()));
    QVERIFY(icon.isNull());
    QVERIFY(icon.pixmap(32, 32).isNull());
}

QTEST_MAIN(tst_ProgramIcon)
#include "tst_programicon.moc"
