#include "board/items/boarditem.h"

#include "board/items/arrowlineitem.h"
#include "board/items/freedrawitem.h"
#include "board/items/resizablepixmapitem.h"
#include "board/items/stickynoteitem.h"

#include <QGraphicsPixmapItem>
#include <QImage>
#include <QLineF>
#include <QPixmap>

#include <cmath>

namespace {

// Registered at load time so the name can be looked up before any snapshot exists.
[[maybe_unused]] const int strokeRecordTypeId =
    qRegisterMetaType<StrokeRecord>("std::pair<QPainterPath,QColor>");

// A view of the value a variant holds, without copying it; null when it holds another type.
template<typename T>
const T *heldValue(const QVariant &variant)
{
    if (variant.metaType() != QMetaType::fromType<T>())
        return nullptr;
    return static_cast<const T *>(variant.constData());
}

template<typename T>
bool sameHeldValue(const QVariant &a, const QVariant &b)
{
    const T *x = heldValue<T>(a);
    const T *y = heldValue<T>(b);
    if (!x || !y)
        return !x && !y;
    return *x == *y;
}

// Exact, unlike QPointF's own comparison, so that a reused record holds the very value. Not a
// number or an infinity is never taken as unchanged: such a record does not compare equal even
// to itself.
bool exactlyEqual(qreal a, qreal b)
{
    return std::isfinite(a) && a == b;
}

bool exactlyEqual(const QPointF &a, const QPointF &b)
{
    return exactlyEqual(a.x(), b.x()) && exactlyEqual(a.y(), b.y());
}

// What each kind does with its record; indexed by BoardItemKind.
struct KindRecords
{
    QString name;
    ItemState (*record)(const QGraphicsItem *item);
    // Everything but the position, which is the same for every kind.
    bool (*stillHolds)(const QGraphicsItem *item, const ItemState &record);
    bool (*same)(const ItemState &a, const ItemState &b);
    QGraphicsItem *(*rebuild)(const ItemState &state);
    void (*connectModified)(QGraphicsItem *item, QObject *context, const std::function<void()> &handler);
};

template<typename Item>
void connectModifiedOf(QGraphicsItem *item, QObject *context, const std::function<void()> &handler)
{
    QObject::connect(static_cast<Item *>(item), &Item::itemModified, context, handler);
}

const KindRecords kindRecords[] = {
    // None
    {QString(), nullptr, nullptr, nullptr, nullptr, nullptr},
    // Stroke
    {QStringLiteral("FreeDraw"),
     [](const QGraphicsItem *item) {
         const auto *stroke = static_cast<const FreeDrawItem *>(item);
         ItemState state{QString(), stroke->pos(),
                         QVariant::fromValue(StrokeRecord(stroke->path(), stroke->getColor()))};
         state.penWidth = stroke->pen().width();
         state.pointWidths = stroke->pointWidths();
         return state;
     },
     [](const QGraphicsItem *item, const ItemState &record) {
         const auto *stroke = static_cast<const FreeDrawItem *>(item);
         const StrokeRecord *held = heldValue<StrokeRecord>(record.data);
         // A path shared with the record compares without being walked.
         return held && held->second == stroke->getColor() && record.penWidth == stroke->pen().width()
             && record.pointWidths == stroke->pointWidths() && held->first == stroke->path();
     },
     [](const ItemState &a, const ItemState &b) {
         const StrokeRecord *x = heldValue<StrokeRecord>(a.data);
         const StrokeRecord *y = heldValue<StrokeRecord>(b.data);
         if (!x || !y)
             return !x && !y;
         return a.penWidth == b.penWidth && x->second == y->second && a.pointWidths == b.pointWidths
             && x->first == y->first;
     },
     [](const ItemState &state) -> QGraphicsItem * {
         auto *stroke = new FreeDrawItem(nullptr);
         const StrokeRecord record = state.data.value<StrokeRecord>();
         stroke->setPointWidths(state.pointWidths);
         stroke->updatePath(record.first);
         stroke->setColor(record.second);
         stroke->setWidth(state.penWidth);
         stroke->setPos(state.pos);
         return stroke;
     },
     connectModifiedOf<FreeDrawItem>},
    // Note
    {QStringLiteral("StickyNote"),
     [](const QGraphicsItem *item) {
         const auto *note = static_cast<const StickyNoteItem *>(item);
         ItemState state{QString(), note->pos(), QVariant::fromValue(note->getNoteColor())};
         state.text = note->getText();
         return state;
     },
     [](const QGraphicsItem *item, const ItemState &record) {
         const auto *note = static_cast<const StickyNoteItem *>(item);
         const auto *held = heldValue<StickyNoteItem::NoteColor>(record.data);
         return held && *held == note->getNoteColor() && record.text == note->getText();
     },
     [](const ItemState &a, const ItemState &b) {
         return a.text == b.text && sameHeldValue<StickyNoteItem::NoteColor>(a.data, b.data);
     },
     [](const ItemState &state) -> QGraphicsItem * {
         auto *note = new StickyNoteItem(nullptr);
         note->setNoteColor(state.data.value<StickyNoteItem::NoteColor>());
         note->setText(state.text);
         note->setPos(state.pos);
         return note;
     },
     connectModifiedOf<StickyNoteItem>},
    // Line
    {QStringLiteral("ArrowLine"),
     [](const QGraphicsItem *item) {
         const auto *line = static_cast<const ArrowLineItem *>(item);
         ItemState state{QString(), line->pos(), QVariant::fromValue(line->line())};
         state.penColor = line->pen().color();
         state.penWidth = line->pen().width();
         return state;
     },
     [](const QGraphicsItem *item, const ItemState &record) {
         const auto *arrow = static_cast<const ArrowLineItem *>(item);
         const QLineF *held = heldValue<QLineF>(record.data);
         const QLineF line = arrow->line();
         return held && exactlyEqual(held->p1(), line.p1()) && exactlyEqual(held->p2(), line.p2())
             && record.penColor == arrow->pen().color() && record.penWidth == arrow->pen().width();
     },
     [](const ItemState &a, const ItemState &b) {
         return a.penColor == b.penColor && a.penWidth == b.penWidth && sameHeldValue<QLineF>(a.data, b.data);
     },
     [](const ItemState &state) -> QGraphicsItem * {
         auto *line = new ArrowLineItem(QPointF(0, 0), QPointF(0, 0), nullptr);
         line->setLine(state.data.value<QLineF>());
         line->setColor(state.penColor);
         line->setWidth(state.penWidth);
         line->setPos(state.pos);
         return line;
     },
     connectModifiedOf<ArrowLineItem>},
    // Picture
    {QStringLiteral("Pixmap"),
     [](const QGraphicsItem *item) {
         const auto *picture = static_cast<const ResizablePixmapItem *>(item);
         // With its stored form, so that undo and redo bring back a picture that need not be encoded.
         return ItemState{QString(), picture->pos(), QVariant::fromValue(picture->picture())};
     },
     [](const QGraphicsItem *item, const ItemState &record) {
         const PngPicture *held = heldValue<PngPicture>(record.data);
         return held && held->isSamePicture(static_cast<const ResizablePixmapItem *>(item)->picture());
     },
     [](const ItemState &a, const ItemState &b) {
         const PngPicture *x = heldValue<PngPicture>(a.data);
         const PngPicture *y = heldValue<PngPicture>(b.data);
         if (!x || !y)
             return !x && !y;
         // Copies of one picture share a key; only a real difference is worth a pixel comparison.
         if (x->isSamePicture(*y))
             return true;
         if (x->isUnshown() || y->isUnshown() || x->pixmap().size() != y->pixmap().size())
             return false;
         return x->pixmap().toImage() == y->pixmap().toImage();
     },
     [](const ItemState &state) -> QGraphicsItem * {
         const PngPicture picture = state.data.value<PngPicture>();
         // A picture kept without its pixels comes back as it was: dropping it would lose it.
         if (picture.pixmap().isNull() && !picture.isUnshown())
             return nullptr;
         auto *item = new ResizablePixmapItem(picture);
         item->setPos(state.pos);
         return item;
     },
     connectModifiedOf<ResizablePixmapItem>},
};

const KindRecords &recordsOf(BoardItemKind kind)
{
    return kindRecords[int(kind)];
}

// The kind a record names; records taken from items share their kind's text, so the characters
// rarely need reading.
BoardItemKind kindNamed(const QString &type)
{
    for (int kind = int(BoardItemKind::Stroke); kind <= int(BoardItemKind::Picture); ++kind) {
        const QString &name = kindRecords[kind].name;
        if (type.constData() == name.constData() || type == name)
            return BoardItemKind(kind);
    }
    return BoardItemKind::None;
}

} // namespace

BoardItemKind boardItemKind(const QGraphicsItem *item)
{
    // Each board item class keeps its base's type number, so one cast per item tells; anything
    // else (the notes' text items, a third of a full board) is turned away before it.
    switch (item->type()) {
    case QGraphicsItem::UserType: // what a QGraphicsObject such as the note answers
        return dynamic_cast<const StickyNoteItem *>(item) ? BoardItemKind::Note : BoardItemKind::None;
    case QGraphicsPathItem::Type:
        return dynamic_cast<const FreeDrawItem *>(item) ? BoardItemKind::Stroke : BoardItemKind::None;
    case QGraphicsLineItem::Type:
        return dynamic_cast<const ArrowLineItem *>(item) ? BoardItemKind::Line : BoardItemKind::None;
    case QGraphicsPixmapItem::Type:
        return dynamic_cast<const ResizablePixmapItem *>(item) ? BoardItemKind::Picture : BoardItemKind::None;
    default:
        return BoardItemKind::None;
    }
}

BoardItemKind recordKind(const ItemState &state)
{
    return kindNamed(state.type);
}

ItemState recordOf(const QGraphicsItem *item, BoardItemKind kind)
{
    if (kind == BoardItemKind::None)
        return {};
    const KindRecords &records = recordsOf(kind);
    ItemState state = records.record(item);
    state.type = records.name;
    return state;
}

bool recordStillHolds(const QGraphicsItem *item, BoardItemKind kind, const ItemState &record)
{
    if (kind == BoardItemKind::None || !exactlyEqual(item->pos(), record.pos))
        return false;
    return recordsOf(kind).stillHolds(item, record);
}

bool sameItemState(const ItemState &a, const ItemState &b)
{
    if ((a.type.constData() != b.type.constData() && a.type != b.type) || a.pos != b.pos)
        return false;
    const BoardItemKind kind = kindNamed(a.type);
    return kind == BoardItemKind::None || recordsOf(kind).same(a, b);
}

bool differOnlyInText(const ItemState &a, const ItemState &b)
{
    if (a.text == b.text)
        return false;
    ItemState withText = b;
    withText.text = a.text;
    return sameItemState(a, withText);
}

QGraphicsItem *itemFromState(const ItemState &state)
{
    // Exact names only: a record spelled otherwise is no board item.
    for (int kind = int(BoardItemKind::Stroke); kind <= int(BoardItemKind::Picture); ++kind) {
        if (state.type == kindRecords[kind].name)
            return kindRecords[kind].rebuild(state);
    }
    return nullptr;
}

void connectItemModified(QGraphicsItem *item, QObject *context, const std::function<void()> &handler)
{
    const BoardItemKind kind = boardItemKind(item);
    if (kind != BoardItemKind::None)
        recordsOf(kind).connectModified(item, context, handler);
}

bool isErasable(const QGraphicsItem *item)
{
    // Any picture item goes, not only the board's own kind.
    return boardItemKind(item) != BoardItemKind::None || dynamic_cast<const QGraphicsPixmapItem *>(item);
}

bool isBoardItemGeometryChange(QGraphicsItem::GraphicsItemChange change)
{
    return change == QGraphicsItem::ItemPositionHasChanged || change == QGraphicsItem::ItemTransformHasChanged
        || change == QGraphicsItem::ItemRotationHasChanged || change == QGraphicsItem::ItemScaleHasChanged;
}
