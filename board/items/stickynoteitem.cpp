#include "board/items/stickynoteitem.h"

#include "board/items/dragstep.h"
#include "board/items/boarditem.h"
#include "board/items/paintedarea.h"

#include <QAction>
#include <QDebug>
#include <QFont>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsTextItem>
#include <QLinearGradient>
#include <QMap>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextDocument>

#include <functional>

namespace {

constexpr qreal noteSize = 300.0;

struct NotePaper
{
    StickyNoteItem::NoteColor color;
    const char16_t *menuText;
    const char *top;
    const char *bottom;
};

const NotePaper notePapers[] = {
    {StickyNoteItem::Yellow, u"🟡 Amarillo", "#FFFCC9", "#FFF75C"},
    {StickyNoteItem::Blue, u"🔵 Celeste", "#C9F8FF", "#5CE3FF"},
    {StickyNoteItem::Red, u"🔴 Rojo", "#FFC9C9", "#FF5C5C"},
    {StickyNoteItem::Pink, u"🌸 Rosado", "#FFD9F2", "#FF77C2"},
    {StickyNoteItem::Orange, u"🟠 Naranja", "#FFE1C9", "#FF9E5C"},
    {StickyNoteItem::Gray, u"⚪ Gris", "#E0E0E0", "#A0A0A0"},
};

// Registered at load time so the name can be looked up before any note exists.
[[maybe_unused]] const int noteColorTypeId = qRegisterMetaType<StickyNoteItem::NoteColor>("StickyNoteItem::NoteColor");

// Keeps each paragraph's shaped glyphs between paints. By default they are dropped after every
// layout and paint, so a note was shaped again each time a dragged note passed over it.
void keepShapedGlyphs(QTextDocument *document)
{
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        block.layout()->setCacheEnabled(true);
}

// The note's editable text. Under a partly hidden note only a sliver may be repainted, often
// beside the text: then laying out and clipping every glyph would paint nothing.
class NoteTextItem : public QGraphicsTextItem
{
public:
    using QGraphicsTextItem::QGraphicsTextItem;

    // Run around every event the text handles, which is every way a user edits it (keys, input
    // methods, pastes from menus or the middle button, drops).
    std::function<void()> eventStarting;
    std::function<void()> eventDone;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override
    {
        if (visiblePart(painter, boundingRect()).isEmpty())
            return;
        QGraphicsTextItem::paint(painter, option, widget);
    }

protected:
    bool sceneEvent(QEvent *event) override
    {
        const QPointer<NoteTextItem> alive(this);
        eventStarting();
        const bool handled = QGraphicsTextItem::sceneEvent(event);
        // A menu of the text runs its own event loop, in which the board may drop the note.
        if (alive)
            eventDone();
        return handled;
    }
};

} // namespace

QString textTypedOverPlaceholder(const QString &placeholder, const QString &edited, int from, int removed)
{
    // A document may count its closing paragraph mark in a change; clamping absorbs it.
    from = qBound(0, from, int(placeholder.size()));
    removed = qBound(0, removed, int(placeholder.size()) - from);
    const QString head = placeholder.left(from);
    const QString tail = placeholder.mid(from + removed);
    if (head.size() + tail.size() > edited.size() || !edited.startsWith(head) || !edited.endsWith(tail))
        return edited;
    return edited.mid(head.size(), edited.size() - head.size() - tail.size());
}

QString truncatedNoteText(const QString &text, int maxLength)
{
    if (text.size() <= maxLength)
        return text;
    int length = maxLength;
    // Cutting between the halves of a pair would leave a broken character at the end.
    if (length > 0 && text.at(length - 1).isHighSurrogate() && text.at(length).isLowSurrogate())
        --length;
    return text.left(length);
}

StickyNoteItem::StickyNoteItem(QGraphicsItem *parent)
    : QGraphicsObject(parent)
    , placeholderText(QStringLiteral("Agregar texto..."))
{
    setFlags(ItemIsMovable | ItemIsSelectable | ItemIsFocusable | ItemSendsGeometryChanges);
    setZValue(1.0);

    auto *noteText = new NoteTextItem(this);
    noteText->eventStarting = [this] { textEventStarting(); };
    noteText->eventDone = [this] { textEventDone(); };
    textItem = noteText;
    textItem->setTextInteractionFlags(Qt::TextEditorInteraction);
    textItem->setDefaultTextColor(Qt::black);
    textItem->setFont(QFont(QStringLiteral("Segoe UI"), 12));
    textItem->setTextWidth(280);
    textItem->setPos(10, 10);
    textItem->setPlainText(placeholderText);

    QTextDocument *document = textItem->document();
    keepShapedGlyphs(document);
    // New paragraphs come with every edit, and the text limit's own replacement makes new ones.
    connect(document, &QTextDocument::contentsChanged, this, [this, document] {
        keepShapedGlyphs(document);
        plainTextStale = true;
    });
    connect(document, &QTextDocument::contentsChange, this, [this](int from, int removed, int) {
        if (placeholderActive && textEventDepth > 0 && !placeholderEdit)
            placeholderEdit = std::make_pair(from, removed);
    });
    connect(document, &QTextDocument::contentsChanged, this, &StickyNoteItem::textChanged);
}

void StickyNoteItem::setNoteColor(NoteColor color)
{
    noteColor = color;
    update();
}

StickyNoteItem::NoteColor StickyNoteItem::getNoteColor() const
{
    return noteColor;
}

void StickyNoteItem::setText(const QString &text)
{
    if (!textItem)
        return;
    settingText = true;
    textItem->setPlainText(text);
    settingText = false;
    // A note read or restored with the placeholder is still one that no one has typed into.
    placeholderActive = text == placeholderText;
}

void StickyNoteItem::startEditing()
{
    textItem->setFocus(Qt::OtherFocusReason);
    // No selection, which would stay painted once the note loses the keyboard; the first edit
    // replaces a placeholder wherever the caret is.
    QTextCursor cursor(textItem->document());
    cursor.movePosition(QTextCursor::End);
    textItem->setTextCursor(cursor);
}

QString StickyNoteItem::getText() const
{
    if (!textItem) {
        qDebug("[ERROR] textItem es nullptr en getText()");
        return QString();
    }
    // Every snapshot of the board reads every note's text; building it anew each time would
    // cost a full board more than the rest of the snapshot.
    if (plainTextStale) {
        plainText = textItem->toPlainText();
        plainTextStale = false;
    }
    return plainText;
}

QRectF StickyNoteItem::boundingRect() const
{
    return QRectF(0, 0, noteSize, noteSize);
}

void StickyNoteItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option);
    Q_UNUSED(widget);

    // Without stops the toolkit paints black fading to white, which marks an unknown colour.
    QLinearGradient gradient(0, 0, 0, noteSize);
    for (const NotePaper &paper : notePapers) {
        if (paper.color == noteColor) {
            gradient.setColorAt(0, QColor(QLatin1String(paper.top)));
            gradient.setColorAt(1, QColor(QLatin1String(paper.bottom)));
            break;
        }
    }
    // The gradient spans the whole note whatever part of it is filled.
    const QRectF paper = visiblePart(painter, boundingRect());
    if (paper.isEmpty())
        return;
    // Every repainted pixel of the square gets an opaque colour: the board's scene relies on it
    // to leave out whatever lies behind a note (opaqueRect() in board/boardscene.cpp).
    painter->setBrush(gradient);
    painter->setPen(Qt::NoPen);
    painter->drawRect(paper);
}

void StickyNoteItem::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    // QString orders by UTF-16 code units, which gives the menu its order.
    QMap<QString, NoteColor> colors;
    for (const NotePaper &paper : notePapers)
        colors.insert(QString::fromUtf16(paper.menuText), paper.color);

    QMenu menu;
    for (auto it = colors.cbegin(); it != colors.cend(); ++it) {
        QAction *action = menu.addAction(it.key());
        if (it.value() == noteColor) {
            QFont font = action->font();
            font.setWeight(QFont::Bold);
            action->setFont(font);
            action->setCheckable(true);
            action->setChecked(true);
        }
    }

    const QAction *chosen = menu.exec(event->screenPos());
    if (!chosen)
        return;
    noteColor = colors.value(chosen->text());
    update();
}

void StickyNoteItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    dragging = true;
    lastScenePos = event->scenePos();
    QGraphicsObject::mousePressEvent(event);
}

void StickyNoteItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (dragging)
        followDrag(this, event, lastScenePos);
    QGraphicsObject::mouseMoveEvent(event);
}

void StickyNoteItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    dragging = false;
    QGraphicsObject::mouseReleaseEvent(event);
}

QVariant StickyNoteItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (isBoardItemGeometryChange(change))
        emit itemModified();
    return QGraphicsObject::itemChange(change, value);
}

void StickyNoteItem::textChanged()
{
    if (settingText)
        return;
    // The user's edit of the placeholder is settled, and the limit applied, once their event is over.
    if (placeholderActive && textEventDepth > 0)
        return;
    // Any other change leaves the placeholder behind.
    placeholderActive = false;
    limitTextLength();
}

void StickyNoteItem::textEventStarting()
{
    ++textEventDepth;
}

void StickyNoteItem::textEventDone()
{
    if (--textEventDepth > 0 || !placeholderEdit)
        return;
    const auto [from, removed] = *placeholderEdit;
    placeholderEdit.reset();
    const QString edited = textItem->toPlainText();
    if (edited == placeholderText)
        return;
    placeholderActive = false;
    const QString typed = textTypedOverPlaceholder(placeholderText, edited, from, removed);
    if (typed == edited) {
        limitTextLength();
        return;
    }
    // Replacing the text applies the limit through textChanged().
    textItem->setPlainText(typed);
    QTextCursor cursor(textItem->document());
    cursor.movePosition(QTextCursor::End);
    textItem->setTextCursor(cursor);
}

void StickyNoteItem::limitTextLength()
{
    QTextDocument *document = textItem->document();
    const QString text = document->toPlainText();
    if (text.size() <= maxNoteTextLength)
        return;

    // Blocked so that replacing the text does not call this handler again.
    const bool wasBlocked = document->blockSignals(true);
    document->setPlainText(truncatedNoteText(text, maxNoteTextLength));
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    textItem->setTextCursor(cursor);
    document->blockSignals(wasBlocked);
    keepShapedGlyphs(document);
    plainTextStale = true;
}

QRectF notePaperRect()
{
    return QRectF(0, 0, noteSize, noteSize);
}

QColor notePaperColor(StickyNoteItem::NoteColor color)
{
    for (const NotePaper &paper : notePapers) {
        if (paper.color == color)
            return QColor(QLatin1String(paper.bottom));
    }
    return QColor(QLatin1String(notePapers[0].bottom));
}
