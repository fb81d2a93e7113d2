#pragma once

#include "home/modaldialogwait.h"

#include <QLocale>
#include <QMainWindow>
#include <QNetworkAccessManager>
#include <QString>

#include <memory>

class BoardWindow;
class QListWidgetItem;
class RecoveryCard;
class QPoint;
class QRect;
class QSize;

// Where a window of this frame size lies centred in a screen's free area; a window larger than
// the area keeps its top left corner, and so its title bar, inside it.
QPoint centredWindowPosition(const QSize &frame, const QRect &available);

namespace Ui {
class MainWindow;
}

// The home window: side menu, the boards, settings and help pages, and the one board window.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    class ProjectDelegate;

    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Flashes the window's caption and task-bar button where the desktop has one.
    void flashTaskbarIcon();

    // Brings the program's visible window to the front; a hidden window stays hidden.
    void bringForward();

    // Opens a board file named from outside (the command line, or a second start), as "Abrir
    // pizarra" would; a board with unsaved work asks the leave question first.
    void openRequestedBoard(const QString &path);

protected:
    // Boards may have been saved or deleted while the board window was shown.
    void showEvent(QShowEvent *event) override;

private slots:
    void NavMain();
    void NavSettings();
    void NavHelp();
    void startProject();
    void openProject();
    void restoreWindow();
    void showProjects();
    void onProjectDoubleClicked(QListWidgetItem *item);
    void animateCacheClear();
    void redoFolder();
    void deleteAll();
    void checkVersion();
    void launchUpdater();
    void initializeUpdateAdvisorEffect();
    void showUpdateMessage();
    void closeUpdateMessage();

private:
    void showPage(QWidget *page);

    Ui::MainWindow *ui;
    QLocale locale;
    BoardWindow *boardWindow;
    QNetworkAccessManager networkManager;
    QString rootPath;

    // Opens a board file in the board window and shows that window instead of this one.
    void openBoardFile(const QString &path);
    // The board window, made the first time it is needed.
    BoardWindow *board();
    // Shows the board window instead of this one.
    void showBoard();
    // Lists the data folder's boards afresh, without creating the folder.
    void refreshRecentList();
    // Offers the recovery copies that a program which ended unsaved left; nothing is built
    // when there are none.
    void offerRecoveryCopies();
    void recoverCopy(RecoveryCard *card);
    void discardCopy(RecoveryCard *card);

    // Paints the recent list's rows; kept apart from the list, which does not own its delegate.
    std::unique_ptr<ProjectDelegate> projectDelegate;
    // Boards asked for from outside wait here while a dialog is open.
    ModalDialogWait requestedBoardWait;
};
