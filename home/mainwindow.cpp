#include "home/mainwindow.h"
#include "ui_mainwindow.h"

#include "app/platform.h"
#include "board/boardwindow.h"
#include "board/io/boardnames.h"
#include "home/boardfiledrop.h"
#include "home/projectdelegate.h"
#include "home/settingspage.h"
#include "resources/decodedpicture.h"
#include "resources/programicon.h"
#include "home/updatecard.h"
#include "ui/firstpaint.h"
#include "windowstyles.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QMetaType>
#include <QScreen>

namespace {

// Brings a window back from the task bar and in front of the others.
void restoreAndActivate(QWidget *window, Qt::WindowStates restoredState)
{
    if (window->isMinimized())
        window->setWindowState(restoredState);
    window->raise();
    window->activateWindow();
}

} // namespace

QPoint centredWindowPosition(const QSize &frame, const QRect &available)
{
    const QPoint centred = available.center() - QRect(QPoint(), frame).center();
    return {qMax(available.left(), centred.x()), qMax(available.top(), centred.y())};
}

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui::MainWindow)
    , locale(QLocale::Spanish, QLocale::Mexico)
    , boardWindow(nullptr)
    , rootPath(boardDataFolder())
{
    qRegisterMetaType<QListWidgetItem *>("QListWidgetItem*");

    // Styled before its widgets exist, each widget is polished once instead of again for the
    // window's rules.
    QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/Montserrat-Regular.ttf"));
    setStyleSheet(QString::fromUtf8(windowStyleSheet));
    // The settings and help pages and the advisor's card are made when they first show.
    ui->setupUi(this);
    // These pictures are set here, not in the form: the form would decode their PNGs and the
    // icon file's layers, loading every image format plugin to guess the formats; the copies
    // read here are decoded already.
    setWindowIcon(programIcon());
    ui->AppLogoBanner->setPixmap(decodedPicture(QStringLiteral("tablobanner")));
    ui->NavMainBtn->setIcon(decodedPicture(QStringLiteral("icoboard")));
    ui->NavSettingsBtn->setIcon(decodedPicture(QStringLiteral("settings")));
    ui->NavHelpBtn->setIcon(decodedPicture(QStringLiteral("help")));
    ui->NewProject->setIcon(decodedPicture(QStringLiteral("newproject")));
    ui->ImportProject->setIcon(decodedPicture(QStringLiteral("import")));
    // Sent once the window is on screen: the TLS set-up the request needs would delay its first
    // picture. A zero timer from here would still run first: the paint waits for the window system.
    callAfterFirstPaint(ui->centralwidget, [this] { checkVersion(); });
    initializeUpdateAdvisorEffect();
    NavMain();

    QLocale::setDefault(locale);
    setFixedSize(size());
    setFocusPolicy(Qt::NoFocus);
    // A board file dragged here from the file manager opens.
    new BoardFileDrop(this);
    ui->NewProject->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ui->ImportProject->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);

    connect(ui->NavMainBtn, &QPushButton::clicked, this, &MainWindow::NavMain);
    connect(ui->NavSettingsBtn, &QPushButton::clicked, this, &MainWindow::NavSettings);
    connect(ui->NavHelpBtn, &QPushButton::clicked, this, &MainWindow::NavHelp);
    connect(ui->NewProject, &QToolButton::clicked, this, &MainWindow::startProject);
    connect(ui->ImportProject, &QToolButton::clicked, this, &MainWindow::openProject);

    projectDelegate = std::make_unique<ProjectDelegate>();
    ui->listWidget->setItemDelegate(projectDelegate.get());

    // Also creates the data folder when it is missing.
    showProjects();

    connect(ui->SettingsMenu, &SettingsPage::clearCacheClicked, this, &MainWindow::animateCacheClear);
    connect(ui->SettingsMenu, &SettingsPage::redoFolderClicked, this, &MainWindow::redoFolder);
    connect(ui->SettingsMenu, &SettingsPage::deleteAllClicked, this, &MainWindow::deleteAll);
    connect(ui->FrameUpdater, &UpdateCard::cancelClicked, this, &MainWindow::closeUpdateMessage);
    connect(ui->FrameUpdater, &UpdateCard::updateClicked, this, &MainWindow::launchUpdater);

    offerRecoveryCopies();
}

MainWindow::~MainWindow()
{
    delete ui;
}

void MainWindow::showPage(QWidget *page)
{
    ui->MainMenu->setVisible(page == ui->MainMenu);
    ui->SettingsMenu->setVisible(page == ui->SettingsMenu);
    ui->HelpMenu->setVisible(page == ui->HelpMenu);
    // A click has already toggled the clicked button; set all three so exactly one stays checked.
    ui->NavMainBtn->setChecked(page == ui->MainMenu);
    ui->NavSettingsBtn->setChecked(page == ui->SettingsMenu);
    ui->NavHelpBtn->setChecked(page == ui->HelpMenu);
}

void MainWindow::NavMain()
{
    showPage(ui->MainMenu);
}

void MainWindow::NavSettings()
{
    showPage(ui->SettingsMenu);
}

void MainWindow::NavHelp()
{
    showPage(ui->HelpMenu);
}

void MainWindow::startProject()
{
    showBoard();
}

BoardWindow *MainWindow::board()
{
    if (!boardWindow) {
        boardWindow = new BoardWindow(this);
        // The same icon, whose layers are loaded already.
        boardWindow->setWindowIcon(windowIcon());
        connect(boardWindow, &BoardWindow::boardLeft, this, &QWidget::show);
    }
    return boardWindow;
}

void MainWindow::showBoard()
{
    board()->show();
    hide();
}

void MainWindow::restoreWindow()
{
    restoreAndActivate(this, Qt::WindowNoState);
}

void MainWindow::flashTaskbarIcon()
{
    Platform::flashTaskbarButton(this);
}

void MainWindow::bringForward()
{
    if (isVisible()) {
        QMetaObject::invokeMethod(this, "restoreWindow");
        flashTaskbarIcon();
    } else if (boardWindow && boardWindow->isVisible()) {
        // Only the minimised flag goes, so a board shown full screen stays full screen.
        restoreAndActivate(boardWindow, boardWindow->windowState() & ~Qt::WindowMinimized);
        Platform::flashTaskbarButton(boardWindow);
    }
}

void MainWindow::openRequestedBoard(const QString &path)
{
    bringForward();
    // A dialog the user is answering keeps its place; the file would land under it unseen.
    requestedBoardWait.whenNoModalDialog([this, path] {
        if (boardWindow && boardWindow->isVisible() && !boardWindow->leaveBoard())
            return;
        openBoardFile(path);
    });
}
