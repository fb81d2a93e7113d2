#pragma once

#include <QWidget>

class QPushButton;

// The small panel beside the board's name that shows the view's zoom ("62 %"); a click on the
// figure asks for the whole board to be fitted.
class ZoomFigure : public QWidget
{
    Q_OBJECT

public:
    explicit ZoomFigure(QWidget *parent = nullptr);

    void showZoom(double zoom);
    QPushButton *button() const { return figure; }

private:
    QPushButton *figure;
};
