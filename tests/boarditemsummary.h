/*
 * Turns board items into short lines of text that tests compare with expected strings. An item is
 * tried against the known kinds by dynamic_cast, and the first match decides which values follow
 * the common start of Z value and position. The list for a scene is made from its top-level items
 * with the same function.
 */
#pragma once

#include "board/items/arrowlineitem.h"
#include "board/items/freedrawitem.h"
#include "board/items/resizablepixmapitem.h"
#include "board/items/stickynoteitem.h"

#include <QGraphicsScene>
#include <QPainterPath>
#include <QStringList>

// One line that names what a board item shows: kind, Z value, position and the values of its kind.
inline QString boardItemSummary(const QGraphicsItem *item)
{
    // Adding 0.0 turns a negative zero into a plain one, so it prints as 0. Six significant digits
    // are kept: 1234567 becomes 1.23457e+06.
    const auto number = [](qreal value) { return QString::number(value + 0.0); };
    const auto colour = [](const QColor &color) {
        return color.isValid() ? color.name(QColor::HexRgb) : QStringLiteral("invalid");
    };
    QString summary = QStringLiteral("z%1 (%2,%3) ")
                          .arg(number(item->zValue()), number(item->pos().x()), number(item->pos().y()));

    if (const auto *note = dynamic_cast<const StickyNoteItem *>(item)) {
        const QString text = note->getText();
        // Counted in UTF-16 units: a text of 40 is quoted in full, line breaks included, while one
        // of 41 shows as [41 units].
        const QString shownText = text.size() <= 40 ? QLatin1Char('"') + text + QLatin1Char('"')
                                                    : QStringLiteral("[%1 units]").arg(text.size());
        // The note's text goes in with the last arg call, so a %1 typed into the note is not taken
        // for a placeholder.
        return summary + QStringLiteral("postit color %1 %2").arg(int(note->getNoteColor())).arg(shownText);
    }
    if (const auto *stroke = dynamic_cast<const FreeDrawItem *>(item)) {
        summary += QStringLiteral("freedraw");
        const QPainterPath path = stroke->path();
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element element = path.elementAt(i);
            summary += QStringLiteral(" %1%2,%3")
                           .arg(element.isMoveTo() ? QLatin1Char('M') : QLatin1Char('L'))
                           .arg(number(element.x), number(element.y));
        }
        summary += QStringLiteral(" %1 %2").arg(colour(stroke->pen().color())).arg(stroke->pen().width());
        // Present only for a stroke with a width for its points, so a stroke of even width ends
        // with its pen width.
        if (!stroke->pointWidths().isEmpty()) {
            QStringList widths;
            for (qreal width : stroke->pointWidths())
                widths << number(width);
            summary += QStringLiteral(" widths ") + widths.join(QLatin1Char(','));
        }
        return summary;
    }
    if (const auto *arrow = dynamic_cast<const ArrowLineItem *>(item)) {
        const QLineF line = arrow->line();
        const Qt::PenCapStyle capStyle = arrow->pen().capStyle();
        const QString cap = capStyle == Qt::RoundCap ? QStringLiteral("round cap")
            : capStyle == Qt::SquareCap             ? QStringLiteral("square cap")
                                                    : QStringLiteral("other cap");
        return summary + QStringLiteral("arrow (%1,%2)-(%3,%4) %5 %6 %7")
                             .arg(number(line.x1()), number(line.y1()), number(line.x2()), number(line.y2()),
                                  colour(arrow->pen().color()))
                             .arg(arrow->pen().width())
                             .arg(cap);
    }
    if (const auto *image = dynamic_cast<const ResizablePixmapItem *>(item)) {
        // The size comes from the kept picture here, not from the item's pixmap, which is what a
        // shown picture is measured by.
        if (image->isUnshown()) {
            const QSize size = image->picture().size();
            return summary + QStringLiteral("image unshown %1x%2").arg(size.width()).arg(size.height());
        }
        return summary + QStringLiteral("image %1x%2").arg(image->pixmap().width()).arg(image->pixmap().height());
    }
    return summary + QStringLiteral("other");
}

// The summaries of the scene's board items, topmost first; the text inside each note is left out.
inline QStringList boardSummaries(const QGraphicsScene &scene)
{
    QStringList summaries;
    const QList<QGraphicsItem *> items = scene.items(Qt::DescendingOrder);
    for (const QGraphicsItem *item : items) {
        if (!item->parentItem())
            summaries << boardItemSummary(item);
    }
    return summaries;
}
