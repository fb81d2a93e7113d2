#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <utility>

class QLabel;
class QWidget;

namespace Ui {
class MainWindow;
}

// Gives a page's labels their pictures when the page is first shown. Decoding the pictures of
// pages that start hidden would otherwise hold up the window's first appearance; a label gets
// the same picture either way, before the page is ever painted.
class PagePictures : public QObject
{
public:
    using Picture = std::pair<QLabel *, QString>;

    // Owned by page; goes once the pictures are set.
    PagePictures(QWidget *page, const QList<Picture> &pictures);

    // Whether the pictures still wait for the page to be shown.
    bool isWaiting() const { return !pictures.isEmpty(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<Picture> pictures;
};

// The help tabs' previews and the update advisor's pictures: both start hidden.
void setHiddenPagePicturesOnFirstShow(Ui::MainWindow &ui);
