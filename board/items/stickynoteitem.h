#pragma once

#include <QColor>
#include <QGraphicsObject>
#include <QMetaType>
#include <QPointF>
#include <QRectF>
#include <QString>

class QGraphicsTextItem;

// A 300 × 300 paper note with editable text and a colour chosen from its menu.
class StickyNoteItem : public QGraphicsObject
{
    Q_OBJECT

public:
    // The numbers are stored in board files and history snapshots; they never change.
    enum NoteColor : qint32 {
        Yellow = 0,
        Blue = 1,
        Red = 2,
        Pink = 3,
        Orange = 4,
        Gray = 5
    };

    explicit StickyNoteItem(QGraphicsItem *parent = nullptr);

    void setNoteColor(NoteColor color);
    NoteColor getNoteColor() const;
    void setText(const QString &text);
    QString getText() const;

    QRectF boundingRect() const override;

signals:
    void itemModified();

protected:
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    void limitTextLength();

    QGraphicsTextItem *textItem = nullptr;
    bool dragging = false;
    QPointF lastScenePos;
    bool placeholderActive = true;
    QString placeholderText;
    NoteColor noteColor = Yellow;
    // The text as getText() last built it, until the document changes.
    mutable QString plainText;
    mutable bool plainTextStale = true;
};

Q_DECLARE_METATYPE(StickyNoteItem::NoteColor)

// A note's paper as a small picture of the board shows it: its area in item coordinates and
// one colour. Safe on any thread.
QRectF notePaperRect();
QColor notePaperColor(StickyNoteItem::NoteColor color);

// The text that fits the limit: never more than maxLength UTF-16 units, never half a surrogate pair.
QString truncatedNoteText(const QString &text, int maxLength);
