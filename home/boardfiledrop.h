#pragma once

#include <QObject>

class MainWindow;

// Opens a board file dropped on the home window, as "Abrir pizarra" would.
class BoardFileDrop : public QObject
{
    Q_OBJECT

public:
    explicit BoardFileDrop(MainWindow *home);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MainWindow *home;
};
