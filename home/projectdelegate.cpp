#include "home/projectdelegate.h"

#include <QIcon>
#include <QPainter>

MainWindow::ProjectDelegate::ProjectDelegate() = default;

const QPixmap &MainWindow::ProjectDelegate::documentIcon() const
{
    // Looked up at the first row painted, not at start: searching the icon themes is slow, and
    // an empty list never needs it.
    if (!cachedDocumentIcon) {
        // Icon themes exist on some desktops only; elsewhere the embedded picture stands in.
        const QIcon icon = QIcon::fromTheme(QStringLiteral("document"),
                                            QIcon(QStringLiteral(":/img/tablodoc.png")));
        cachedDocumentIcon = icon.pixmap(QSize(45, 45), QIcon::Normal, QIcon::Off);
    }
    return *cachedDocumentIcon;
}

void MainWindow::ProjectDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    const QRect r = option.rect;
    painter->save();

    if (option.state.testFlag(QStyle::State_Selected))
        painter->fillRect(r, option.palette.highlight());
    else if (index.row() % 2 == 0)
        painter->fillRect(r, QColor(0xf5, 0xf5, 0xf5));

    painter->drawPixmap(r.x() + 5, r.y() + 5, documentIcon());

    QFont font = painter->font();
    font.setWeight(QFont::Bold);
    painter->setFont(font);
    painter->drawText(QPoint(r.x() + 60, r.y() + 25), index.data(Qt::DisplayRole).toString());
    font.setWeight(QFont::Normal);
    painter->setFont(font);
    painter->drawText(QPoint(r.x() + 60, r.y() + 42), index.data(Qt::UserRole).toString());

    painter->restore();
}

QSize MainWindow::ProjectDelegate::sizeHint(const QStyleOptionViewItem &option,
                                            const QModelIndex &) const
{
    // Fixed, whatever the list's style sheet asks of its items.
    return {option.rect.width(), 60};
}
