#pragma once

// The board's current tool. The numbers are fixed: they are what the tool buttons stand for.
enum class ToolMode : int {
    Cursor = 0,
    PostIt = 1,
    Pen = 2,
    Line = 3,
    Image = 4,
    Erase = 5,
};
