#define QTEST_QPA_MOUSE_HANDLING
#include "home/mainwindow.h"
#include "hometesting.h"
#include "userinput.h"

#include <QAbstractButton>
#include <QLabel>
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
    // The help page is made when first shown.
    clickThroughWindow(child<QAbstractButton>("NavHelpBtn"));
    clickThroughWindow(child<QAbstractButton>("NavMainBtn"));
    auto *tabs = child<QTabWidget>("HelpWidget");
    // Chosen while the help page is hidden: the picture comes with the next showing.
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

QTEST_MAIN(tst_PagePictures)
#include "tst_pagepictures.moc"
