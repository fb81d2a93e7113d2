#pragma once

#include <QIcon>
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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<Picture> pictures;
};

// An icon of a picture file that is decoded when the icon is first drawn or measured, and from
// then on is the icon QIcon(path) gives.
QIcon iconDecodedOnFirstUse(const QString &path);

// The pictures and icons of the pages that start hidden (settings, help, update advisor): the
// labels get theirs when the page first shows, the icons decode when first drawn.
void deferHiddenPagePictures(Ui::MainWindow &ui);
