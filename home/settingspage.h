#pragma once

#include "ui/builtonfirstshow.h"

#include <memory>

namespace Ui {
class SettingsPage;
}

// The home window's settings page with its maintenance buttons and About section.
class SettingsPage : public BuiltOnFirstShow
{
    Q_OBJECT

public:
    explicit SettingsPage(QWidget *parent = nullptr);
    ~SettingsPage() override;

    // The page's widgets, made now if the page has not been shown yet.
    const Ui::SettingsPage &form();

signals:
    void clearCacheClicked();
    void redoFolderClicked();
    void deleteAllClicked();

protected:
    void build() override;

private:
    std::unique_ptr<Ui::SettingsPage> ui;
};
