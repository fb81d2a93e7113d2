/*
 * Sets up the settings form in build() instead of the constructor and passes its button clicks on
 * as signals.
 */
#include "home/settingspage.h"
#include "ui_settingspage.h"

SettingsPage::SettingsPage(QWidget *parent)
    : BuiltOnFirstShow(parent)
{
}

SettingsPage::~SettingsPage() = default;

const Ui::SettingsPage &SettingsPage::form()
{
    // ui is null until build() has run, so this must precede the dereference.
    ensureBuilt();
    return *ui;
}

void SettingsPage::build()
{
    ui = std::make_unique<Ui::SettingsPage>();
    ui->setupUi(this);
    connect(ui->ClearCacheBtn, &QPushButton::clicked, this, &SettingsPage::clearCacheClicked);
    connect(ui->RedoFolder, &QPushButton::clicked, this, &SettingsPage::redoFolderClicked);
    connect(ui->DeleteAll, &QPushButton::clicked, this, &SettingsPage::deleteAllClicked);
}
