/*
 * Holds an icon that loads its layers on demand against a plain QIcon read from the same .ico
 * file. The plain icon is the reference: for each extent and eager limit, both must report the
 * same size and draw the same pixels, enabled and disabled. Further tests watch the large layer
 * join the listed sizes once it is drawn, and see a missing file end as a null icon.
 */
#include "resources/programicon.h"

#include <QImage>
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

} // namespace

class tst_ProgramIcon : public QObject
{
    Q_OBJECT

private slots:
    void listsOnlyTheSmallLayersUntilALargeOneIsAskedFor();
    void drawsAsAPlainIconOfEveryLayer_data();
    void drawsAsAPlainIconOfEveryLayer();
    void unreadableFileGivesANullIcon();
};

void tst_ProgramIcon::listsOnlyTheSmallLayersUntilALargeOneIsAskedFor()
{
    QIcon icon = programIcon();
    QCOMPARE(icon.availableSizes(), squares({16, 24, 32, 48}));
    // Drawing at 256 is what brings in the large layer, so the sizes are listed before and after
    // this call.
    QCOMPARE(icon.pixmap(256, 256).size(), QSize(256, 256));
    QCOMPARE(icon.availableSizes(), squares({16, 24, 32, 48, 256}));
}

void tst_ProgramIcon::drawsAsAPlainIconOfEveryLayer_data()
{
    QTest::addColumn<int>("extent");
    QTest::addColumn<int>("largestEager");
    // Layer sizes, sizes between layers (drawn from the next larger one), beyond the largest, and
    // with the large layers still unloaded or every layer loaded at once.
    for (int eager : {48, 128, 256}) {
        for (int extent : {16, 20, 32, 48, 60, 64, 100, 128, 200, 256, 300}) {
            QTest::addRow("%d px, eager to %d", extent, eager) << extent << eager;
        }
    }
}

void tst_ProgramIcon::drawsAsAPlainIconOfEveryLayer()
{
    QFETCH(int, extent);
    QFETCH(int, largestEager);
    const QIcon plain(iconFile);
    // The QIcon takes ownership of the engine and deletes it.
    QIcon layered(new LayeredIconEngine(iconFile, largestEager));
    const QSize size(extent, extent);
    QCOMPARE(layered.actualSize(size), plain.actualSize(size));
    const QImage expected = plain.pixmap(size).toImage();
    const QImage actual = layered.pixmap(size).toImage();
    QCOMPARE(actual.size(), expected.size());
    // QImage counts images of different formats as unequal, so both go to ARGB32 first and the
    // pixels decide.
    QCOMPARE(actual.convertToFormat(QImage::Format_ARGB32), expected.convertToFormat(QImage::Format_ARGB32));
    const QImage disabled = layered.pixmap(size, QIcon::Disabled).toImage();
    QCOMPARE(disabled.convertToFormat(QImage::Format_ARGB32),
             plain.pixmap(size, QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32));
}

void tst_ProgramIcon::unreadableFileGivesANullIcon()
{
    QIcon icon(new LayeredIconEngine(QStringLiteral(":/no/such.ico"), 128));
    QVERIFY(icon.isNull());
    QVERIFY(icon.pixmap(32, 32).isNull());
}

QTEST_MAIN(tst_ProgramIcon)
#include "tst_programicon.moc"
