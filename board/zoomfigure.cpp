/*
 * Builds a fixed-size panel around one flat button whose text is the zoom in percent. showZoom
 * only rewrites that text; clicks are reported through button(), for the caller to connect.
 */
#include "board/zoomfigure.h"

#include "board/viewzoom.h"

#include <QPushButton>

ZoomFigure::ZoomFigure(QWidget *parent)
    : QWidget(parent)
    , figure(new QPushButton(this))
{
    setObjectName(QStringLiteral("ZoomPanel"));
    // Drawn as the board's other panels and tool buttons are.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral(
        "QWidget#ZoomPanel { background-color: #F0F0F0; border: 1px solid #D9D9D9; border-radius: 4px; }\n"
        "QPushButton { background: transparent; border: none; color: black; font-family: Montserrat; }\n"
        "QPushButton:hover { background-color: #D9D9D9; border-radius: 5px; }\n"
        "QPushButton:pressed { background-color: #C2C2C2; border-radius: 5px; }\n"
        "QToolTip { color: black; background-color: #F2F2F2; border: 1px solid white; border-radius: 3px; "
        "padding: 5px; }"));
    resize(60, 35);
    figure->setObjectName(QStringLiteral("ZoomTxt"));
    // A 3 px inset on each side: 3 + 54 + 3 fills the 60 px width, 3 + 29 + 3 the 35 px height.
    figure->setGeometry(3, 3, 54, 29);
    // Keys belong to the board, not to this button.
    figure->setFocusPolicy(Qt::NoFocus);
    // Reads "100 %" until another zoom is reported.
    showZoom(1.0);
}

void ZoomFigure::showZoom(double zoom)
{
    figure->setText(zoomPercentText(zoom));
}
