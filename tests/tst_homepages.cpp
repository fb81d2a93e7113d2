/*
 * Drives the settings and help pages of the home window with simulated clicks, then checks what
 * the user sees and what is left on disk. init() gives each run a fresh home folder and a
 * MainWindow switched to its settings page; cleanup() drops both. Message boxes come up while the
 * click that opens them is still being handled, so a test first arms an answer, then clicks, then
 * compares what the answer recorded. The data folder inside the fresh home is the state that tests
 * and window share. The define has to stand before the QtTest include, which reads it to choose
 * how mouse events are delivered.
 */
#define QTEST_QPA_MOUSE_HANDLING
#include "home/mainwindow.h"
#include "hometesting.h"
#include "userinput.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSequentialAnimationGroup>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace {

// What a message box showed, read while it was up.
struct SeenBox
{
    QString title;
    QString text;
    // These defaults also stand for a box that never came: the title stays empty, so a test's
    // first comparison fails.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // An address to compare with; deleteAllThatFails() copies the parent's title while the box is
    // up instead of following this pointer later.
    QWidget *parent = nullptr;
};

SeenBox readBox(QMessageBox *box)
{
    // Filled by position, and title and text have the same type, so reordering the fields of
    // SeenBox would swap them here without a compile error.
    return {box->windowTitle(), box->text(), box->icon(), box->parentWidget()};
}

// A file that deleting its folder cannot remove: made immutable where we may (root), otherwise
// kept in a folder without write permission. Undone on destruction so the fixture can go.
class UndeletableFile
{
public:
    // Tries the immutable flag first and folder permissions second, then sets works to whether
    // either one holds.
    explicit UndeletableFile(const QString &folder) : folder(folder), path(folder + "/locked.tbrx")
    {
        // Makes missing parents too, so a test can name a subfolder that does not exist yet.
        QDir().mkpath(folder);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("locked");
        // Writes out the buffered content before the file is locked.
        file.close();
        immutable = setImmutable(true);
        if (!immutable)
            readOnlyFolder = QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        // Root ignores folder permissions; only the immutable flag holds then.
        works = immutable || (readOnlyFolder && !QFile(path).remove());
        // Reached when the trial removal succeeded: the lock did not hold and the file is already
        // gone, so the folder gets its write permission back at once.
        if (!works && readOnlyFolder)
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ~UndeletableFile()
    {
        // The flag binds root as well, so the file could not be removed with the temporary home
        // while it is set.
        if (immutable)
            setImmutable(false);
        if (readOnlyFolder)
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    const QString folder;
    const QString path;
    // Callers have to look at this before relying on the lock; when it is false, path may no
    // longer exist.
    bool works = false;

private:
    // Returns true only if the flags were both read and written, so a file system without them or
    // a missing privilege sends the constructor to its folder-permission fallback.
    bool setImmutable(bool on)
    {
#ifdef Q_OS_LINUX
        // Read-only is enough for the flag calls, and an immutable file could not be opened for
        // writing when the flag is to be cleared.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        if (fd < 0)
            return false;
        // The current flags are read first so that only the immutable bit changes and the file's
        // other attributes stay.
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        // Skipped when reading failed; flags would then hold nothing but the bit set or cleared
        // above.
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return done;
#else
        Q_UNUSED(on);
        return false;
#endif
    }

    // These two record what the destructor has to undo. At most one is true, since permissions are
    // touched only when the flag could not be set.
    bool immutable = false;
    bool readOnlyFolder = false;
};

// Clicks a check box on its box, as a user does; its middle may lie beyond the end of its text.
void clickCheckBox(QCheckBox *box)
{
    // The click is sent to the top-level window at mapped coordinates, so Qt finds the widget
    // under the point itself. For a box 20 pixels high the point is (8, 10) in the box's own
    // coordinates.
    QWidget *top = box->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {},
                      box->mapTo(top, QPoint(8, box->height() / 2)));
}

// Gives a sorted snapshot of names that two moments can be compared by. Paths are relative to
// folder, and subfolders are listed as entries of their own.
QStringList filesUnder(const QString &folder)
{
    QStringList files;
    // Hidden entries count too, so a settings file with a leading dot would show up. Links are
    // listed but not entered.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    // The iterator promises no order, and the lists are compared element by element.
    files.sort();
    return files;
}

} // namespace

class tst_HomePages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void checkBoxes_data();
    void checkBoxes();
    void checkBoxesAreReadByNothing();
    void uncheckedPictureIsAnEmptyBox();
    void aboutSection();
    void helpTabs();
    void cacheClearAnimation();
    void redoFolder_data();
    void redoFolder();
    void deleteAllNotConfirmed_data();
    void deleteAllNotConfirmed();
    void deleteAllWithoutFolder();
    void deleteAllThatFails();
    void deleteAllProgressClosed();
    void deleteAllConfirmed();

private:
    void makeWindow();
    // Valid only between init() and cleanup(), as home is null outside them.
    QString dataRoot() const { return home->filePath("Documents/OrvekTablora"); }
    void writeFile(const QString &path);
    // Answers the confirmation of "Reiniciar datos" with the button of that text (or Esc, or by
    // closing it), then hands over to next for what follows.
    void answerConfirmation(const QString &answer, std::function<void()> next = {});
    // The warning puts the missing name in the log, because callers such as aboutSection() use the
    // result at once. Pointers from here die with the window, so none may be kept across
    // makeWindow().
    template<typename T>
    T *child(const char *name) const
    {
        T *found = window->findChild<T *>(QString::fromLatin1(name));
        if (!found)
            qWarning("no child %s", name);
        return found;
    }

    // Declared before window, so that on destruction the window goes first and its folder last.
    std::unique_ptr<QTemporaryDir> home;
    std::unique_ptr<MainWindow> window;
    // Lets a test tell a question that was answered from one that never appeared. It stays true
    // until reset, so a test asking twice has to clear it in between.
    bool confirmationSeen = false;
};

void tst_HomePages::initTestCase()
{
    // "Reiniciar datos" ends the program by closing its last window; here only the close is seen.
    QApplication::setQuitOnLastWindowClosed(false);
}

void tst_HomePages::init()
{
    // Has to come before the window: building MainWindow creates the data folder under the home,
    // which is why tests can write into dataRoot() without making it.
    home = freshHome();
    QVERIFY(home->isValid());
    makeWindow();
    confirmationSeen = false;
}

// Kept apart from init() so that checkBoxesAreReadByNothing() can start the window a second time
// in the same home.
void tst_HomePages::makeWindow()
{
    // The assignment alone would destroy an earlier window only after the new one is built; a test
    // that imitates a restart therefore resets window first.
    window = std::make_unique<MainWindow>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Leaves the settings page showing, which the visibility check in checkBoxes() and the clicks
    // on the page's buttons rely on.
    clickThroughWindow(child<QPushButton>("NavSettingsBtn"));
}

void tst_HomePages::cleanup()
{
    // The window goes while its folder still exists; resetting home then deletes the folder with
    // all the test wrote there.
    window.reset();
    home.reset();
}

// The parent folder has to exist. An existing file is replaced.
void tst_HomePages::writeFile(const QString &path)
{
    QFile file(path);
    // A failure is recorded in the test log but returns only from this helper; the calling test
    // runs on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("{\"items\":[]}");
}

// Only arms the answer, so it has to be called before the click that opens the question. The
// checks inside run while the box is up.
void tst_HomePages::answerConfirmation(const QString &answer, std::function<void()> next)
{
    // answer and next are captured by value because the callback runs after this function has
    // returned. A failed comparison leaves the callback at that point, before any answer is given
    // and without calling next.
    answerNextDialog<QMessageBox>([this, answer, next](QMessageBox *box) {
        confirmationSeen = true;
        QCOMPARE(box->windowTitle(), QStringLiteral("Confirmar eliminación"));
        QCOMPARE(box->text(),
                 QStringLiteral("¿De verdad desea eliminar todos los datos registrados, incluyendo "
                                "proyectos y la carpeta raíz?\n\nUna vez los datos sean eliminados, el "
                                "programa se cerrará en automático y deberá reiniciarlo manualmente."));
        QCOMPARE(box->icon(), QMessageBox::NoIcon);
        QCOMPARE(box->parentWidget(), window.get());
        QCOMPARE(box->button(QMessageBox::Yes)->text(), QStringLiteral("Aceptar"));
        QCOMPARE(box->button(QMessageBox::No)->text(), QStringLiteral("Cancelar"));
        // Enter on the open question therefore cancels and deletes nothing.
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::No));

        // Any text other than the three named here, "Cancelar" among them, presses the No button.
        if (answer == "Esc")
            QTest::keyClick(box, Qt::Key_Escape);
        else if (answer == "close")
            box->close();
        else if (answer == "Aceptar")
            box->button(QMessageBox::Yes)->click();
        else
            box->button(QMessageBox::No)->click();
        // Runs inside the same callback, so a handler for the following dialog is in place by the
        // time the callback returns.
        if (next)
            next();
    });
}

void tst_HomePages::checkBoxes_data()
{
    QTest::addColumn<QString>("name");
    // Compared letter for letter, so a label changed in the window needs the same change here.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("enabled");

    // The one disabled row: it starts checked, and the click in checkBoxes() has to leave it so.
    QTest::newRow("updates") << "CheckUpdates"
                             << "Comprobar actualizaciones automáticamente (Opción activada por defecto)"
                             << true << false;
    QTest::newRow("compression") << "CompressFiles"
                                 << "Permitir la compresión de archivos de Tablora (.tbrx)" << false << true;
    QTest::newRow("full screen") << "BetterPerformance"
                                 << "Mejorar la presición de la pizarra en pantalla completa" << true << true;
    QTest::newRow("touch") << "BetterX2"
                           << "Mejorar la presición de la pizarra en pantallas táctiles (Tablets PC, "
                              "Proyectores Interactivos, Windows Touch [Surface], entre otros)"
                           << true << true;
    QTest::newRow("encryption") << "OnlyViewData" << "Cifrar los datos guardados de Tablora (.tbrx)"
                                << false << true;
}

void tst_HomePages::checkBoxes()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(bool, checked);
    QFETCH(bool, enabled);

    // name is a QString here, while child() takes a plain character string.
    auto *box = window->findChild<QCheckBox *>(name);
    QVERIFY(box);
    QCOMPARE(box->text(), text);
    QCOMPARE(box->isChecked(), checked);
    QCOMPARE(box->isEnabled(), enabled);
    QVERIFY(box->isVisible());

    clickCheckBox(box);
    // An enabled box flips, so "compression" goes from false to true; the disabled "updates" stays
    // true.
    QCOMPARE(box->isChecked(), enabled ? !checked : checked);
}

// Clicks every box, ends the window so that anything saved on closing would be on disk, then
// starts a second window in the same home and compares states.
void tst_HomePages::checkBoxesAreReadByNothing()
{
    const QStringList before = filesUnder(home->path());
    const QList<QCheckBox *> boxes = child<QWidget>("SettingsMenu")->findChildren<QCheckBox *>();
    // One for each row of checkBoxes_data(); a new box needs a row there and a new number here.
    QCOMPARE(boxes.size(), 5);
    QMap<QString, bool> initial;
    for (QCheckBox *box : boxes) {
        // Kept by object name, because the boxes themselves are destroyed with the first window.
        initial[box->objectName()] = box->isChecked();
        clickCheckBox(box);
    }

    // Nothing is stored, so the next start shows the same states again.
    window.reset();
    QCOMPARE(filesUnder(home->path()), before);
    makeWindow();
    for (auto it = initial.cbegin(); it != initial.cend(); ++it)
        QCOMPARE(window->findChild<QCheckBox *>(it.key())->isChecked(), it.value());
}

void tst_HomePages::uncheckedPictureIsAnEmptyBox()
{
    // As "  CANCELAR" shows it: a grey edge all round, white inside. The advisor's card is made
    // when the advisor first shows.
    QMetaObject::invokeMethod(window.get(), "showUpdateMessage");
    const QImage box = child<QPushButton>("CancelUpdate")->icon().pixmap(QSize(16, 16)).toImage();
    // An icon may hand back another size than asked for, and the coordinates below fit only 16 by
    // 16.
    QCOMPARE(box.size(), QSize(16, 16));
    // The middle of the top, left, right and bottom edge, in that order.
    for (const QPoint edge : {QPoint(8, 0), QPoint(0, 8), QPoint(15, 8), QPoint(8, 15)}) {
        const QColor seen = box.pixelColor(edge);
        // The bounds accept a range of greys but reject a transparent edge and a white one, whose
        // lightness is 255.
        QVERIFY2(seen.alpha() > 200 && seen.lightness() < 160, qPrintable(seen.name(QColor::HexArgb)));
    }
    QCOMPARE(box.pixelColor(8, 8), QColor(Qt::white));
}

void tst_HomePages::aboutSection()
{
    const QString notice = child<QLabel>("BetaMessage")->text();
    QVERIFY(notice.contains("Orvek Tablora"));
    QCOMPARE(child<QLabel>("CodeNameProgram")->text(), QStringLiteral("Orvek Tablora"));
    QCOMPARE(child<QLabel>("VersionProgram")->text(),
             QStringLiteral("V1.0.2026 (VRLMWinRNTOSREL1.0.2026_RT11082025)"));
    // A null pixmap would mean that the logo image was not loaded.
    QVERIFY(!child<QLabel>("LogoEnterprise")->pixmap().isNull());
}

void tst_HomePages::helpTabs()
{
    // The help page is made when first shown.
    clickThroughWindow(child<QPushButton>("NavHelpBtn"));
    auto *tabs = child<QTabWidget>("HelpWidget");
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(tabs->geometry(), QRect(60, 70, 850, 605));

    const QStringList titles = {"Modo cursor", "Modo Texto", "Modo Lápiz", "Trazo de Línea",
                                "Inserción de Imagen", "Modo Borrador", "Acciones de cambio",
                                "Función de salida", "Presentación"};
    // Runs parallel to titles. The names skip "tab_8", so index 7, "Función de salida", is "tab_9"
    // and index 8 is "tab_10".
    const QStringList pages = {"tab", "tab_2", "tab_3", "tab_4", "tab_5",
                               "tab_6", "tab_7", "tab_9", "tab_10"};
    QCOMPARE(tabs->count(), titles.size());
    for (int i = 0; i < tabs->count(); ++i) {
        QCOMPARE(tabs->tabText(i), titles.at(i));
        QCOMPARE(tabs->widget(i)->objectName(), pages.at(i));
        QVERIFY(!tabs->tabIcon(i).isNull());
    }

    // Only the current tab is wide enough for its title; the others show their icon alone.
    QTabBar *bar = tabs->tabBar();
    // Tab 0 is current from the start, so the first pass checks the opening state. The second
    // checks that the width moves along: with 4 current, tab 0 has to be under 30 again.
    for (int current : {0, 4}) {
        tabs->setCurrentIndex(current);
        for (int i = 0; i < bar->count(); ++i) {
            const int width = bar->tabRect(i).width();
            if (i == current)
                QVERIFY2(width >= 120, qPrintable(QString::number(width)));
            else
                QVERIFY2(width < 30, qPrintable(QString::number(width)));
        }
    }
}

// Follows one whole run of the animation, then starts a second. The file lists taken before and
// after have to match, so the button may not touch the data folder.
void tst_HomePages::cacheClearAnimation()
{
    writeFile(dataRoot() + "/board.tbrx");
    const QStringList before = filesUnder(home->path());
    auto *button = child<QPushButton>("ClearCacheBtn");
    auto *panel = child<QWidget>("CleanedCacheW");
    auto *label = child<QPushButton>("CleanedCacheS");
    QCOMPARE(panel->width(), 0);
    QCOMPARE(label->text(), QStringLiteral("   Datos limpiados"));

    clickThroughWindow(button);
    // Disabled as soon as the click is handled, so a second click cannot start another run over
    // this one.
    QVERIFY(!button->isEnabled());
    // "Datos limpiados" covers the button for a while ...
    QTRY_COMPARE(panel->geometry(), QRect(0, 0, 175, 30));
    QCOMPARE(label->geometry(), QRect(0, 0, 175, 30));
    QVERIFY(panel->isVisible());

    // ... then the panel and its button end parked, zero wide, below the frame.
    QTRY_COMPARE_WITH_TIMEOUT(label->geometry(), QRect(0, 30, 0, 30), 8000);
    QCOMPARE(panel->geometry(), QRect(0, 30, 0, 30));
    // Direct children only, so groups owned by widgets inside the window are not counted.
    const auto groups = window->findChildren<QSequentialAnimationGroup *>(QString(),
                                                                          Qt::FindDirectChildrenOnly);
    QCOMPARE(groups.size(), 1);
    QCOMPARE(groups.first()->state(), QAbstractAnimation::Stopped);

    // Still one group after a second start, so runs do not pile up as children of the window.
    clickThroughWindow(button);
    QVERIFY(!button->isEnabled());
    QCOMPARE(window->findChildren<QSequentialAnimationGroup *>(QString(), Qt::FindDirectChildrenOnly)
                 .size(),
             1);
    QCOMPARE(filesUnder(home->path()), before);
}

void tst_HomePages::redoFolder_data()
{
    // Names the state redoFolder() prepares: "present" leaves the folder, "no Documents" removes
    // it with its parent, "file" puts a plain file at its path.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    // The icon travels as an int and is cast on both sides, here and in the comparison.
    QTest::addColumn<int>("icon");
    QTest::addColumn<bool>("folderAfter");

    QTest::newRow("present") << "present" << "Carpeta existente"
                             << "La carpeta raíz ya existe y no es necesario reconstruirla."
                             << int(QMessageBox::Information) << true;
    QTest::newRow("missing with Documents") << "no Documents" << "Éxito"
                                            << "La carpeta raíz ha sido reconstruida correctamente."
                                            << int(QMessageBox::Information) << true;
    QTest::newRow("file in the way") << "file" << "Error" << "No se pudo reconstruir la carpeta raíz."
                                     << int(QMessageBox::Critical) << false;
}

void tst_HomePages::redoFolder()
{
    QFETCH(QString, setup);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(int, icon);
    QFETCH(bool, folderAfter);

    // Written for every row, so its absence afterwards shows that the folder was made anew.
    writeFile(dataRoot() + "/board.tbrx");
    if (setup == "no Documents") {
        // Takes the data folder along, so the rebuild has to create two levels.
        QVERIFY(QDir(home->filePath("Documents")).removeRecursively());
    } else if (setup == "file") {
        // The folder has to go first, as a file cannot be opened for writing at a folder's path.
        QVERIFY(QDir(dataRoot()).removeRecursively());
        writeFile(dataRoot());
    }

    // Captured by reference, which holds because the box is answered before the click below
    // returns.
    SeenBox seen;
    answerNextDialog<QMessageBox>([&seen](QMessageBox *box) {
        seen = readBox(box);
        box->button(QMessageBox::Ok)->click();
    });
    clickThroughWindow(child<QPushButton>("RedoFolder"));

    QCOMPARE(seen.title, title);
    QCOMPARE(seen.text, text);
    QCOMPARE(int(seen.icon), icon);
    QCOMPARE(seen.parent, window.get());
    QCOMPARE(QFileInfo(dataRoot()).isDir(), folderAfter);
    // A rebuilt folder is a new, empty one; an existing one keeps its boards.
    QCOMPARE(QFileInfo::exists(dataRoot() + "/board.tbrx"), setup == "present");
    // The board written after the window was built is listed now.
    QCOMPARE(child<QListWidget>("listWidget")->count(), setup == "present" ? 1 : 0);
}

void tst_HomePages::deleteAllNotConfirmed_data()
{
    QTest::addColumn<QString>("answer");
    // The first column is the value answerConfirmation() branches on, not the row's name: the row
    // "box closed" carries "close".
    QTest::newRow("Cancelar") << "Cancelar";
    QTest::newRow("Esc") << "Esc";
    QTest::newRow("box closed") << "close";
}

void tst_HomePages::deleteAllNotConfirmed()
{
    QFETCH(QString, answer);
    writeFile(dataRoot() + "/board.tbrx");

    answerConfirmation(answer);
    clickThroughWindow(child<QPushButton>("DeleteAll"));

    // Without this the test would also pass if the click had opened no question at all.
    QVERIFY(confirmationSeen);
    QVERIFY(QFileInfo::exists(dataRoot() + "/board.tbrx"));
    QVERIFY(window->isVisible());
    QVERIFY(window->findChildren<QProgressBar *>().isEmpty());
    QCOMPARE(child<QListWidget>("listWidget")->count(), 1);
}

void tst_HomePages::deleteAllWithoutFolder()
{
    // The window made the folder when it was built, so it is removed only now.
    QVERIFY(QDir(dataRoot()).removeRecursively());

    SeenBox seen;
    // The question is asked even without a folder; the notice comes second, so its handler is
    // armed from the first answer.
    answerConfirmation("Aceptar", [&seen] {
        answerNextDialog<QMessageBox>([&seen](QMessageBox *box) {
            seen = readBox(box);
            box->button(QMessageBox::Ok)->click();
        });
    });
    clickThroughWindow(child<QPushButton>("DeleteAll"));

    QCOMPARE(seen.title, QStringLiteral("Sin datos"));
    QCOMPARE(seen.text, QStringLiteral("No hubo datos por eliminar, la carpeta raíz no existe."));
    QCOMPARE(seen.icon, QMessageBox::Information);
    QVERIFY(window->findChildren<QProgressBar *>().isEmpty());
    // Long enough for a delayed close, as follows a confirmed deletion, to show up; here the
    // window has to stay.
    QTest::qWait(700);
    QVERIFY(window->isVisible());
}

void tst_HomePages::deleteAllThatFails()
{
    writeFile(dataRoot() + "/board.tbrx");
    // Local to the test, so the lock is undone before cleanup() removes the home folder.
    UndeletableFile locked(dataRoot() + "/locked");
    if (!locked.works)
        QSKIP("this machine lets every file be deleted");

    SeenBox seen;
    QString parentTitle;
    answerConfirmation("Aceptar", [&] {
        answerNextDialog<QMessageBox>([&](QMessageBox *box) {
            seen = readBox(box);
            // Read while the box is up, since the dialog it belongs to is gone when the click
            // returns.
            parentTitle = box->parentWidget() ? box->parentWidget()->windowTitle() : QString();
            box->button(QMessageBox::Ok)->click();
        });
    });
    clickThroughWindow(child<QPushButton>("DeleteAll"));

    // deleteAll has returned: the click came back.
    QCOMPARE(seen.title, QStringLiteral("Error"));
    QCOMPARE(seen.text, QStringLiteral("No se pudo eliminar la carpeta raíz."));
    QCOMPARE(seen.icon, QMessageBox::Critical);
    // The error appears over the progress dialog, not over the home window.
    QCOMPARE(parentTitle, QStringLiteral("Eliminando datos"));
    // A failed deletion is not rolled back: the unlocked board is gone while the locked file and
    // its folder remain.
    QVERIFY(!QFileInfo::exists(dataRoot() + "/board.tbrx"));
    QVERIFY(QFileInfo::exists(locked.path));
    QVERIFY(window->findChildren<QProgressBar *>().isEmpty());
    QTest::qWait(700);
    QVERIFY(window->isVisible());
    QVERIFY(child<QWidget>("SettingsMenu")->isVisible());

    // A later click asks afresh.
    confirmationSeen = false;
    answerConfirmation("Cancelar");
    clickThroughWindow(child<QPushButton>("DeleteAll"));
    QVERIFY(confirmationSeen);
    QVERIFY(QFileInfo::exists(locked.path));
}

void tst_HomePages::deleteAllProgressClosed()
{
    writeFile(dataRoot() + "/board.tbrx");

    // The second dialog is the progress count, which is no message box, so it is waited for as a
    // plain QDialog.
    answerConfirmation("Aceptar", [] {
        answerNextDialog<QDialog>([](QDialog *dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    });
    clickThroughWindow(child<QPushButton>("DeleteAll"));

    // Closing the count before its end backs out with nothing deleted.
    QVERIFY(QFileInfo::exists(dataRoot() + "/board.tbrx"));
    QVERIFY(window->findChildren<QProgressBar *>().isEmpty());
    QVERIFY(window->isVisible());
}

void tst_HomePages::deleteAllConfirmed()
{
    writeFile(dataRoot() + "/board.tbrx");
    // A nested folder, so that the deletion has to go down more than one level.
    QVERIFY(QDir().mkpath(dataRoot() + "/old/boards"));
    writeFile(dataRoot() + "/old/boards/older.tbrx");
    // Links inside the data folder go; what they point to stays.
    const QString outside = home->filePath("Pictures");
    QVERIFY(QDir().mkpath(outside));
    writeFile(outside + "/photo.tbrx");
    // A link to a folder: a deletion that followed it would empty Pictures and remove the photo
    // checked for below.
    QVERIFY(QFile::link(outside, dataRoot() + "/pictures"));
    QVERIFY(QFile::link(outside + "/photo.tbrx", dataRoot() + "/old/photo.tbrx"));

    QList<int> progress;
    QString dialogTitle;
    answerConfirmation("Aceptar", [&] {
        // Only watches and gives no answer: the dialog has to run to its end and close by itself.
        answerNextDialog<QDialog>([&](QDialog *dialog) {
            dialogTitle = dialog->windowTitle();
            QVERIFY(dialog->isModal());
            auto *bar = dialog->findChild<QProgressBar *>();
            QVERIFY(bar);
            QCOMPARE(bar->minimum(), 0);
            QCOMPARE(bar->maximum(), 100);
            // The starting 0 is read directly, because valueChanged reports only later changes.
            progress << bar->value();
            connect(bar, &QProgressBar::valueChanged, this, [&progress](int value) { progress << value; });
        });
    });
    clickThroughWindow(child<QPushButton>("DeleteAll"));

    QCOMPARE(dialogTitle, QStringLiteral("Eliminando datos"));
    // Eleven values: the 0 read at the start and ten steps of 10, each reported once and in order.
    QCOMPARE(progress, (QList<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    QVERIFY(!QFileInfo::exists(dataRoot()));
    QVERIFY(QFileInfo::exists(outside + "/photo.tbrx"));
    QVERIFY(window->findChildren<QProgressBar *>().isEmpty());
    // The home window goes a moment after the dialog, and with it the program.
    QVERIFY(window->isVisible());
    QTRY_VERIFY(!window->isVisible());
}

// The class is declared in a .cpp, so the moc code for its Q_OBJECT is included after it.
QTEST_MAIN(tst_HomePages)
#include "tst_homepages.moc"
