#define QTEST_QPA_MOUSE_HANDLING
#include "home/mainwindow.h"
#include "home/pagepictures.h"
#include "hometesting.h"
#include "userinput.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The pictures of pages that start hidden arrive later than the rest of the form; whatever the
// way there, a page must show the very pictures the form names once it is on screen.
class tst_PagePictures : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void helpPreviewsAppearWithTheirTab_data();
    void helpPreviewsAppearWithTheirTab();
    void advisorPicturesAppearWithIt();
    void deferredIconDrawsAsTheFileIcon_data();
    void deferredIconDrawsAsTheFileIcon();

private:
    template<typename T>
    T *child(const char *name) const { return window->findChild<T *>(QString::fromLatin1(name)); }

    std::unique_ptr<QTemporaryDir> home;
    std::unique_ptr<MainWindow> window;
};

namespace {

QImage imageOf(const QString &path)
{
    return QPixmap(path).toImage();
}

} // namespace

void tst_PagePictures::init()
{
    home = freshHome();
    QVERIFY(home->isValid());
    window = std::make_unique<MainWindow>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void tst_PagePictures::cleanup()
{
    window.reset();
    home.reset();
}

void tst_PagePictures::helpPreviewsAppearWithTheirTab_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("picture");
    QTest::newRow("first tab, current at start") << 0 << "tabPreview" << ":/img/menuhelp.png";
    QTest::newRow("pen") << 2 << "tab_3Preview" << ":/img/pencilhelp.png";
    QTest::newRow("undo icon") << 6 << "UndoIcon" << ":/img/deshacer.png";
    QTest::newRow("redo icon") << 6 << "RedoIcon" << ":/img/rehacer.png";
    QTest::newRow("last tab") << 8 << "tab_10Preview" << ":/img/prehelp.png";
}

void tst_PagePictures::helpPreviewsAppearWithTheirTab()
{
    QFETCH(int, tab);
    QFETCH(QString, label);
    QFETCH(QString, picture);
    auto *tabs = child<QTabWidget>("HelpWidget");
    // Chosen while the help page is hidden: the picture still comes with the first showing.
    tabs->setCurrentIndex(tab);
    clickThroughWindow(child<QAbstractButton>("NavHelpBtn"));
    QVERIFY(tabs->widget(tab)->isVisible());
    const QPixmap shown = window->findChild<QLabel *>(label)->pixmap();
    QCOMPARE(shown.toImage(), imageOf(picture));
}

void tst_PagePictures::advisorPicturesAppearWithIt()
{
    QMetaObject::invokeMethod(window.get(), "showUpdateMessage");
    QVERIFY(child<QWidget>("UpdateAdvisor")->isVisible());
    QCOMPARE(child<QLabel>("InstallerLogo")->pixmap().toImage(), imageOf(":/img/tabloupdater.png"));
    QCOMPARE(child<QLabel>("UpdateIcon")->pixmap().toImage(), imageOf(":/img/update.png"));
}

void tst_PagePictures::deferredIconDrawsAsTheFileIcon_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QIcon::Mode>("mode");
    QTest::newRow("tab icon") << ":/img/cursor.png" << QSize(14, 14) << QIcon::Normal;
    QTest::newRow("disabled button") << ":/img/clear.png" << QSize(16, 16) << QIcon::Disabled;
    QTest::newRow("larger than the file") << ":/img/update.png" << QSize(100, 100) << QIcon::Normal;
}

void tst_PagePictures::deferredIconDrawsAsTheFileIcon()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    QFETCH(QIcon::Mode, mode);
    const QIcon deferred = iconDecodedOnFirstUse(path);
    const QIcon direct(path);
    QVERIFY(!deferred.isNull());
    QCOMPARE(deferred.actualSize(size, mode), direct.actualSize(size, mode));
    QCOMPARE(deferred.pixmap(size, mode).toImage(), direct.pixmap(size, mode).toImage());
    // As on a high-density screen.
    const QPixmap sharp = deferred.pixmap(size, 2.0, mode);
    QCOMPARE(sharp.toImage(), direct.pixmap(size, 2.0, mode).toImage());
    QCOMPARE(sharp.devicePixelRatio(), direct.pixmap(size, 2.0, mode).devicePixelRatio());

    // Painted into a rectangle that is not square, as buttons and tabs do.
    auto painted = [&](const QIcon &icon) {
        QImage image(40, 24, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        icon.paint(&painter, image.rect(), Qt::AlignCenter, mode);
        return image;
    };
    QCOMPARE(painted(deferred), painted(direct));
    QCOMPARE(QIcon(deferred).pixmap(size, mode).toImage(), direct.pixmap(size, mode).toImage());
}

QTEST_MAIN(tst_PagePictures)
#include "tst_pagepictures.moc"
