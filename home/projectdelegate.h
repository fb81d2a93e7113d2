#pragma once

#include "home/mainwindow.h"

#include <QPixmap>
#include <QStyledItemDelegate>

#include <optional>

// Paints a recent board as a 60 px row: document icon, the file name in bold, and below it the
// folder and the time of the last change. Rows are striped; no focus frame, no hover effect.
class MainWindow::ProjectDelegate : public QStyledItemDelegate
{
public:
    ProjectDelegate();

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    // Every row shows the same one.
    const QPixmap &documentIcon() const;

    mutable std::optional<QPixmap> cachedDocumentIcon;
};
