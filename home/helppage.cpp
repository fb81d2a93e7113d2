/*
 * Creates the help page's widgets in build(), not in the constructor.
 */
#include "home/helppage.h"
#include "ui_helppage.h"

HelpPage::HelpPage(QWidget *parent)
    : BuiltOnFirstShow(parent)
{
}

HelpPage::~HelpPage() = default;

void HelpPage::build()
{
    ui = std::make_unique<Ui::HelpPage>();
    ui->setupUi(this);
}
