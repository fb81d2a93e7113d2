#pragma once

#include <QString>

// One row of the view and pen cases: our time, its floor's, and the ratio they must keep.
struct ViewInputRow
{
    QString name;
    double ours = 0;
    double reference = 0;
    double target = 0;
};

// Pen pressure: per tablet move at 100 points, on a board scale times full against the empty one.
ViewInputRow pressurePenRow(int scale);
// One Ctrl+wheel step of the full board until painted, against a plain render at the new scale.
ViewInputRow zoomStepRow();
// One pan step of the full board (middle-button drag) until painted, against plain scrolling.
ViewInputRow panStepRow();
