/*
 * Creates the update card's widgets in build() and relays its two buttons as signals.
 */
#include "home/updatecard.h"
#include "ui_updatecard.h"

UpdateCard::UpdateCard(QWidget *parent)
    : BuiltOnFirstShow(parent)
{
}

// Defined here because unique_ptr needs the complete Ui::UpdateCard to delete it.
UpdateCard::~UpdateCard() = default;

void UpdateCard::build()
{
    ui = std::make_unique<Ui::UpdateCard>();
    ui->setupUi(this);
    connect(ui->CancelUpdate, &QPushButton::clicked, this, &UpdateCard::cancelClicked);
    connect(ui->StartUpdate, &QPushButton::clicked, this, &UpdateCard::updateClicked);
}
