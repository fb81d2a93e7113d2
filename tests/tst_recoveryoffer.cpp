/*
 * Runs the real home window over recovery copies written to a temporary home, then checks the
 * cards, their buttons and what remains on disk. A test first writes its copies with writeCopy()
 * and only then calls startHome(), because the offer is made as the window starts; after the
 * clicks, copyIds() reads the store again. Message boxes are answered by a handler set up before
 * the click that opens them. The define must precede the includes, since the QtTest headers read
 * it.
 */
#define QTEST_QPA_MOUSE_HANDLING
#include "board/boardwindow.h"
#include "board/history.h"
#include "board/io/recoverystore.h"
#include "board/items/stickynoteitem.h"
#include "home/mainwindow.h"
#include "home/recoverycard.h"
#include "boardtesting.h"
#include "hometesting.h"
#include "userinput.h"

#include <QGraphicsScene>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

// The home window offers, at start, the recovery copies that a program which ended unsaved left.

namespace {

// Writes a copy of a board of notes, as a board window would have kept it.
void writeCopy(const QString &id, const QString &name, int notes, const QString &originalPath = QString(),
               const QDateTime &originalModified = QDateTime())
{
    QGraphicsScene scene(0, 0, 1920, 1080);
    for (int i = 0; i < notes; ++i) {
        // Notes stand 350 apart from x = 100, so two of them land at 100 and 450. The scene owns
        // each one once added and deletes it when this function ends, after the snapshot is taken.
        auto *note = new StickyNoteItem;
        note->setPos(100 + 350 * i, 200);
        scene.addItem(note);
    }
    RecoveryDetails details;
    details.name = name;
    details.originalPath = originalPath;
    details.originalModified = originalModified;
    // A fixed moment, so that the card's text can be compared whole: it shows as 17/12/2026 14:07.
    details.changedAt = QDateTime(QDate(2026, 12, 17), QTime(14, 7));
    const std::optional<RecoveryBoard> board = recoveryBoardOf(takeSnapshot(scene));
    // QVERIFY leaves the function on failure, so the empty optional is not dereferenced below.
    QVERIFY(board);
    QVERIFY(RecoveryStore(recoveryFolder()).write(id, RecoveryCopyContents(details, *board)));
}

QStringList copyIds()
{
    QStringList ids;
    for (const RecoveryCopy &copy : RecoveryStore(recoveryFolder()).copies())
        ids << copy.id;
    return ids;
}

} // namespace

class tst_RecoveryOffer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void noCopyBuildsNothing();
    void cardTellsWhatHappened();
    void laterKeepsTheCopy();
    void discardAsksOnceMore_data();
    void discardAsksOnceMore();
    void unreadableCopyOfferedForRemoval();
    void recoverOpensTheBoardUnsaved();
    void resetDataRemovesTheCopies();

private:
    // Left to each test rather than init(), since copies written after the window starts would
    // miss the offer.
    void startHome();
    // Looked up afresh at each call and null when there is no panel, which is how the tests see it
    // come and go.
    RecoveryPanel *panel() const { return home->findChild<RecoveryPanel *>(); }
    RecoveryCard *card(const QString &id) const;
    void click(RecoveryCard *card, const char *button);

    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<MainWindow> home;
};

void tst_RecoveryOffer::init()
{
    folder = freshHome();
    QVERIFY(folder->isValid());
}

void tst_RecoveryOffer::cleanup()
{
    // The window goes first, while the folder it works in still exists.
    home.reset();
    folder.reset();
}

void tst_RecoveryOffer::startHome()
{
    home = std::make_unique<MainWindow>();
    home->show();
    QVERIFY(QTest::qWaitForWindowExposed(home.get()));
}

// Gives null when no card stands for that id; the tests wait on this to see a card disappear.
RecoveryCard *tst_RecoveryOffer::card(const QString &id) const
{
    for (RecoveryCard *card : home->findChildren<RecoveryCard *>()) {
        if (card->copy().id == id)
            return card;
    }
    return nullptr;
}

void tst_RecoveryOffer::click(RecoveryCard *card, const char *button)
{
    auto *widget = card->findChild<QPushButton *>(QLatin1String(button));
    // Passes the button's name as the message, so a failure tells which one was missing.
    QVERIFY2(widget, button);
    clickThroughWindow(widget);
}

void tst_RecoveryOffer::noCopyBuildsNothing()
{
    startHome();
    // The panel must not exist at all, which is stricter than being hidden.
    QVERIFY(!panel());
    QVERIFY(home->findChildren<RecoveryCard *>().isEmpty());
    // Nor is the folder made by looking for it.
    QVERIFY(!QFileInfo::exists(recoveryFolder()));
}

void tst_RecoveryOffer::cardTellsWhatHappened()
{
    const QString original = folder->filePath("Clase.tbrx");
    QFile file(original);
    // The original has to exist before the copies are written, because its modification time goes
    // into their details.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    writeCopy("nueva", "Pizarra1.tbrx", 1);
    writeCopy("guardada", "Clase.tbrx", 2, original, QFileInfo(original).lastModified());
    // Records a time 60 seconds before the file's real one, so the file looks changed since the
    // copy. "guardada" records the exact time and "nueva" has no original, so neither gives cause
    // for the warning.
    writeCopy("cambiada", "Otra.tbrx", 2, original, QFileInfo(original).lastModified().addSecs(-60));
    startHome();

    QVERIFY(panel() && panel()->isVisible());
    QCOMPARE(home->findChildren<RecoveryCard *>().size(), 3);
    RecoveryCard *fresh = card("nueva");
    QVERIFY(fresh);
    QCOMPARE(fresh->findChild<QLabel *>("RecoveryName")->text(), QStringLiteral("Pizarra1.tbrx"));
    QCOMPARE(fresh->findChild<QLabel *>("RecoveryText")->text(),
             QStringLiteral("Tablora se cerró sin guardar «Pizarra1.tbrx». Último cambio: 17/12/2026 14:07"));
    QVERIFY(!fresh->findChild<QLabel *>("RecoveryPicture")->pixmap().isNull());
    for (const char *button : {"RecuperarBtn", "DescartarBtn", "MasTardeBtn"})
        QVERIFY(fresh->findChild<QPushButton *>(button));

    // The accent matters: the text of a card also has "Último cambio", which doesn't match
    // "cambió".
    QVERIFY(!card("guardada")->findChild<QLabel *>("RecoveryText")->text().contains("cambió"));
    QVERIFY(card("cambiada")->findChild<QLabel *>("RecoveryText")->text().contains(
        "El archivo cambió en el disco después de esta copia"));
}

void tst_RecoveryOffer::laterKeepsTheCopy()
{
    writeCopy("a", "A.tbrx", 1);
    writeCopy("b", "B.tbrx", 1);
    startHome();

    click(card("a"), "MasTardeBtn");
    QTRY_VERIFY(!card("a"));
    // One card is still waiting, so the panel stays; it goes with the last card.
    QVERIFY(panel() && panel()->isVisible());
    click(card("b"), "MasTardeBtn");
    QTRY_VERIFY(!panel());
    QCOMPARE(copyIds().size(), 2);

    // The next start offers them again.
    home.reset();
    startHome();
    QCOMPARE(home->findChildren<RecoveryCard *>().size(), 2);
}

void tst_RecoveryOffer::discardAsksOnceMore_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("removed");
    QTest::newRow("Descartar") << "Descartar" << true;
    QTest::newRow("Cancelar") << "Cancelar" << false;
}

void tst_RecoveryOffer::discardAsksOnceMore()
{
    QFETCH(QString, answer);
    QFETCH(bool, removed);
    writeCopy("a", "A.tbrx", 1);
    startHome();

    QString asked;
    // Set before the click, since the box appears in answer to it. The text is captured by
    // reference and read after the wait below; the button is found by its visible label, which is
    // the row's answer.
    answerNextDialog<QMessageBox>([&asked, answer](QMessageBox *box) {
        asked = box->text();
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == answer)
                button->click();
        }
    });
    click(card("a"), "DescartarBtn");
    QTRY_VERIFY(!asked.isEmpty());
    QVERIFY2(asked.contains("«A.tbrx»"), qPrintable(asked));
    // Both checks work in both rows: "Descartar" leaves no copy and no card, "Cancelar" leaves one
    // of each.
    QCOMPARE(copyIds().isEmpty(), removed);
    QTRY_COMPARE(!card("a"), removed);
}

void tst_RecoveryOffer::unreadableCopyOfferedForRemoval()
{
    writeCopy("rota", "Rota.tbrx", 1);
    QFile file(RecoveryStore(recoveryFolder()).copyPath("rota"));
    // Cutting the last 20 bytes leaves a copy that the store still lists but can't read whole, so
    // its card offers removal without recovery.
    QVERIFY(file.resize(file.size() - 20));
    startHome();

    RecoveryCard *broken = card("rota");
    QVERIFY(broken);
    QVERIFY(!broken->findChild<QPushButton *>("RecuperarBtn"));
    QVERIFY(broken->findChild<QLabel *>("RecoveryText")->text().contains("La copia está incompleta."));

    answerNextDialog<QMessageBox>([](QMessageBox *box) {
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == "Descartar")
                button->click();
        }
    });
    click(broken, "DescartarBtn");
    QTRY_VERIFY(copyIds().isEmpty());
}

void tst_RecoveryOffer::recoverOpensTheBoardUnsaved()
{
    writeCopy("a", "Pizarra1.tbrx", 2);
    startHome();

    click(card("a"), "RecuperarBtn");
    // The board is a top-level window, not a child of the home window, so it is sought among the
    // application's widgets. With none open the lambda gives null, which qobject_cast passes on to
    // the check below.
    auto *board = qobject_cast<BoardWindow *>(
        [] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (qobject_cast<BoardWindow *>(widget))
                    return widget;
            }
            return static_cast<QWidget *>(nullptr);
        }());
    QVERIFY(board);
    QTRY_VERIFY(board->isVisible());
    QVERIFY(!home->isVisible());
    // The asterisk and "(Sin guardar)" show that the recovered board counts as unsaved, although
    // its content came from disk.
    QCOMPARE(boardNameText(*board), QStringLiteral("Pizarra1.tbrx* (Sin guardar)"));
    QCOMPARE(boardItemCount(boardScene(*board)), 2);
    // Recovering removes nothing: the copy goes when the board is saved or discarded.
    QCOMPARE(copyIds(), QStringList{"a"});
    // Deleted here because cleanup() only resets the home window and the folder.
    delete board;
}

void tst_RecoveryOffer::resetDataRemovesTheCopies()
{
    writeCopy("a", "A.tbrx", 1);
    startHome();
    QVERIFY(QDir(QDir::homePath() + "/Documents/OrvekTablora").removeRecursively());

    // Confirmed; with no data folder the program stays open, and the copies are gone all the same.
    answerNextDialog<QMessageBox>([](QMessageBox *box) {
        // The answer to the second box is set up before Yes is clicked, because that click leads
        // on to it.
        answerNextDialog<QMessageBox>([](QMessageBox *info) { info->button(QMessageBox::Ok)->click(); });
        box->button(QMessageBox::Yes)->click();
    });
    // Called by name through the meta-object. On the same thread the call is direct and returns
    // once the boxes are answered, so the copies can be checked at once; the panel may take a
    // little longer to go.
    QMetaObject::invokeMethod(home.get(), "deleteAll");
    QVERIFY(copyIds().isEmpty());
    QVERIFY(!QFileInfo::exists(recoveryFolder()));
    QTRY_VERIFY(!panel());
}

QTEST_MAIN(tst_RecoveryOffer)
#include "tst_recoveryoffer.moc"
