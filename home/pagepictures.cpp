#include "home/pagepictures.h"
#include "ui_mainwindow.h"

#include <QEvent>
#include <QLabel>
#include <QPixmap>

PagePictures::PagePictures(QWidget *page, const QList<Picture> &pictures)
    : QObject(page)
    , pictures(pictures)
{
    page->installEventFilter(this);
}

bool PagePictures::eventFilter(QObject *watched, QEvent *event)
{
    // The show event comes before the page's first paint, and also when the page was shown
    // while its window was hidden and the window appears later.
    if (event->type() == QEvent::Show && isWaiting()) {
        for (const Picture &picture : std::as_const(pictures))
            picture.first->setPixmap(QPixmap(picture.second));
        pictures.clear();
        watched->removeEventFilter(this);
        deleteLater();
    }
    return false;
}

void setHiddenPagePicturesOnFirstShow(Ui::MainWindow &ui)
{
    // Each tab page apart, so a tab nobody opens decodes nothing.
    new PagePictures(ui.tab, {{ui.tabPreview, QStringLiteral(":/img/menuhelp.png")}});
    new PagePictures(ui.tab_2, {{ui.tab_2Preview, QStringLiteral(":/img/postithelp.png")}});
    new PagePictures(ui.tab_3, {{ui.tab_3Preview, QStringLiteral(":/img/pencilhelp.png")}});
    new PagePictures(ui.tab_4, {{ui.tab_4Preview, QStringLiteral(":/img/linehelp.png")}});
    new PagePictures(ui.tab_5, {{ui.tab_5Preview, QStringLiteral(":/img/imghelp.png")}});
    new PagePictures(ui.tab_6, {{ui.tab_6Preview, QStringLiteral(":/img/borrahelp.png")}});
    new PagePictures(ui.tab_7, {{ui.UndoIcon, QStringLiteral(":/img/deshacer.png")},
                                {ui.RedoIcon, QStringLiteral(":/img/rehacer.png")}});
    new PagePictures(ui.tab_9, {{ui.tab_9Preview, QStringLiteral(":/img/closehelp.png")}});
    new PagePictures(ui.tab_10, {{ui.tab_10Preview, QStringLiteral(":/img/prehelp.png")}});
    new PagePictures(ui.UpdateAdvisor, {{ui.InstallerLogo, QStringLiteral(":/img/tabloupdater.png")},
                                        {ui.UpdateIcon, QStringLiteral(":/img/update.png")}});
}
