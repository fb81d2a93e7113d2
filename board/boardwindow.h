#pragma once

#include "board/toolmode.h"

#include <QLocale>
#include <QMainWindow>
#include <QString>

class MainWindow;
class QDateTime;
class QGraphicsScene;

namespace Ui {
class BoardWindow;
}

// The clock line of the board window, e.g. "05/03/2025 - 02:07:09 P.M." for es_MX.
QString boardClockText(const QLocale &locale, const QDateTime &time);

// The name label's text for a board saved at filePath, with the unsaved marker while modified.
QString projectNameLabelText(const QString &filePath, bool modified);

// The board editor: one scene in one view, with floating panels for the tools and the board's name.
class BoardWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit BoardWindow(MainWindow *homeWindow, QWidget *parent = nullptr);
    ~BoardWindow() override;

    bool isModified() const { return modified; }
    void setModified(bool value);
    void updateProjectNameLabel();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void setCursorMode();
    void setPostItMode();
    void setPenMode();
    void setLineMode();
    void setImageMode();
    void setEraseMode();

private:
    void insertPicture();
    void switchTool(ToolMode mode, const QString &title, Qt::CursorShape cursor);
    void updateClock();
    void reactToSelection();

    bool modified;
    Ui::BoardWindow *ui;
    QLocale locale;
    MainWindow *homeWindow;
    ToolMode toolMode;
    QGraphicsScene *scene;
    QString currentFilePath;
};
