#include "ui/builtonfirstshow.h"

BuiltOnFirstShow::BuiltOnFirstShow(QWidget *parent)
    : QWidget(parent)
{
    // Style sheets paint the background of plain QWidgets only; the part is one in all but name.
    setAttribute(Qt::WA_StyledBackground);
}

void BuiltOnFirstShow::setVisible(bool visible)
{
    // Made while still hidden, the new widgets are shown together with the part.
    if (visible)
        ensureBuilt();
    QWidget::setVisible(visible);
}

void BuiltOnFirstShow::ensureBuilt()
{
    if (built)
        return;
    built = true;
    build();
}
