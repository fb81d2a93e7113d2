#pragma once

#include "ui/builtonfirstshow.h"

#include <memory>

namespace Ui {
class HelpPage;
}

// The home window's help page: one tab per board function, the first one current.
class HelpPage : public BuiltOnFirstShow
{
    Q_OBJECT

public:
    explicit HelpPage(QWidget *parent = nullptr);
    ~HelpPage() override;

protected:
    void build() override;

private:
    std::unique_ptr<Ui::HelpPage> ui;
};
