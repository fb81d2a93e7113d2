#pragma once

#include <QWidget>

// A part of a window whose widgets are made the first time it is shown, so that a window
// does not pay at start for parts that start hidden. The empty widget holds the part's place
// (object name, parent, geometry) from the window's construction; once shown, the part is the
// same as if it had been built with the window.
class BuiltOnFirstShow : public QWidget
{
    Q_OBJECT

public:
    explicit BuiltOnFirstShow(QWidget *parent = nullptr);

    // Every way of showing a widget ends here, also a hidden parent showing its children.
    void setVisible(bool visible) override;

protected:
    // Makes the part's widgets. Called once, before the part first becomes visible.
    virtual void build() = 0;
    void ensureBuilt();

private:
    bool built = false;
};
