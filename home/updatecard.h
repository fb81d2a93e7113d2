#pragma once

#include "ui/builtonfirstshow.h"

#include <memory>

namespace Ui {
class UpdateCard;
}

// The update advisor's card: what the update brings, and the buttons to take it or not.
// Made when an update is first announced; most starts never show it.
class UpdateCard : public BuiltOnFirstShow
{
    Q_OBJECT

public:
    explicit UpdateCard(QWidget *parent = nullptr);
    ~UpdateCard() override;

signals:
    void cancelClicked();
    void updateClicked();

protected:
    void build() override;

private:
    std::unique_ptr<Ui::UpdateCard> ui;
};
