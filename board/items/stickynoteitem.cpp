#include "board/items/stickynoteitem.h"

#include "board/items/dragstep.h"
#include "board/items/boarditem.h"
#include "board/items/paintedarea.h"

#include <QAction>
#include <QFocusEvent>
#include <QFont>
#include <QGraphicsScene>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QLinearGradient>
#include <QMap>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextDocument>

#include <algorithm>
#include <functional>
#include <vector>

// The note's text laid out and painted as a QGraphicsTextItem's document does it, for a note whose
// text item is not built yet: one layout per paragraph, placed by the document's rules.
struct NoteTextLayout
{
    // Only the paragraphs that paint something; empty ones only take their height.
    std::vector<std::unique_ptr<QTextLayout>> paragraphs;
    QSizeF documentSize;
};

namespace {

constexpr qreal noteSize = 300.0;
const QPointF textPos(10, 10);
constexpr qreal textWidth = 280;
// QTextDocument's default margin around its text.
constexpr int documentMargin = 4;

QFont noteTextFont()
{
    return QFont(QStringLiteral("Segoe UI"), 12);
}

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

bool isParagraphBreak(QChar c)
{
    // What QTextCursor::insertText() turns into a new block.
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar(0xfdd0) || c == QChar(0xfdd1);
}

QStringList documentParagraphs(const QString &text)
{
    QStringList paragraphs;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isParagraphBreak(text.at(i)))
            continue;
        paragraphs.append(text.mid(start, i - start));
        if (text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    paragraphs.append(text.mid(start));
    return paragraphs;
}

// A block's direction as QTextBlock::textDirection() finds it: its first strong character.
Qt::LayoutDirection paragraphDirection(const QString &paragraph)
{
    for (qsizetype i = 0; i < paragraph.size(); ++i) {
        char32_t ucs4 = paragraph.at(i).unicode();
        if (QChar::isHighSurrogate(ucs4) && i + 1 < paragraph.size() && paragraph.at(i + 1).isLowSurrogate())
            ucs4 = QChar::surrogateToUcs4(paragraph.at(i), paragraph.at(++i));
        switch (QChar::direction(ucs4)) {
        case QChar::DirL:
            return Qt::LeftToRight;
        case QChar::DirR:
        case QChar::DirAL:
            return Qt::RightToLeft;
        default:
            break;
        }
    }
    return Qt::LeftToRight;
}

// The document's left alignment seen from a paragraph of this direction.
Qt::Alignment visualAlignment(Qt::LayoutDirection direction)
{
    Qt::Alignment alignment = Qt::AlignLeft;
    if (direction == Qt::RightToLeft)
        alignment = Qt::AlignRight;
    return alignment | Qt::AlignAbsolute;
}

// QTextDocumentLayout keeps its vertical positions in 1/64 units.
int toFixed(qreal value)
{
    return qRound(value * 64);
}

qreal fromFixed(int value)
{
    return value / 64.0;
}

std::unique_ptr<NoteTextLayout> layOutNoteText(const QString &text)
{
    auto laidOut = std::make_unique<NoteTextLayout>();
    const QFont font = noteTextFont();
    const int left = toFixed(documentMargin);
    const int lineWidth = toFixed(textWidth) - 2 * toFixed(documentMargin);
    int y = toFixed(documentMargin);
    int contentsWidth = 0;
    for (const QString &paragraph : documentParagraphs(text)) {
        auto layout = std::make_unique<QTextLayout>(paragraph, font);
        const Qt::LayoutDirection direction = paragraphDirection(paragraph);
        QTextOption option;
        option.setTabStopDistance(80);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setTextDirection(direction);
        option.setAlignment(visualAlignment(direction));
        layout->setTextOption(option);
        layout->setCacheEnabled(true);
        layout->setPosition(QPointF(fromFixed(left), fromFixed(y)));

        const int top = y;
        int bottom = 0;
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(fromFixed(lineWidth));
            // As the document does for a line that its text overfills: break it anywhere, then
            // go on word by word.
            if (toFixed(line.naturalTextWidth()) > lineWidth) {
                line.setLineWidth(fromFixed(lineWidth));
                if (toFixed(line.naturalTextWidth()) > lineWidth) {
                    option.setWrapMode(QTextOption::WrapAnywhere);
                    layout->setTextOption(option);
                    line.setLineWidth(qMax(line.naturalTextWidth(), fromFixed(lineWidth)));
                    option.setWrapMode(QTextOption::WordWrap);
                    layout->setTextOption(option);
                }
            }
            line.setPosition(QPointF(0, fromFixed(y - top)));
            bottom = y + toFixed(line.height());
            y += toFixed(qCeil(line.ascent() + line.descent() + line.leading()));
            contentsWidth = qMax(contentsWidth, toFixed(line.x() + line.naturalTextWidth()));
        }
        y = qMax(y, bottom);
        layout->endLayout();
        if (!paragraph.isEmpty())
            laidOut->paragraphs.push_back(std::move(layout));
    }
    const qreal width = qMax(textWidth, fromFixed(left + contentsWidth) + documentMargin);
    laidOut->documentSize = QSizeF(width, fromFixed(y) + documentMargin);
    return laidOut;
}

} // namespace

// Held text taller than the paper, painted from where the text item would lie, so that the
// scene repaints and hits it there too.
class HeldTextOverflow : public QGraphicsItem
{
public:
    HeldTextOverflow(StickyNoteItem *note, const QRectF &area)
        : QGraphicsItem(note)
        , note(note)
        , area(area)
    {
    }

    QRectF boundingRect() const override { return area; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        note->paintHeldText(painter);
    }

private:
    StickyNoteItem *note;
    QRectF area;
};

// Builds a note's text item just before the scene hands its text a press, a hover, a drag or a
// menu, so that the scene finds the text item where it would always have been. One per scene,
// a child of the scene.
class NoteTextWaker : public QObject
{
public:
    explicit NoteTextWaker(QGraphicsScene *scene)
        : QObject(scene)
    {
        setObjectName(QStringLiteral("NoteTextWaker"));
        scene->installEventFilter(this);
    }

    static void watch(QGraphicsScene *scene)
    {
        if (!scene->findChild<NoteTextWaker *>(QStringLiteral("NoteTextWaker"), Qt::FindDirectChildrenOnly))
            new NoteTextWaker(scene);
        // A text item takes hover events, for which its views pass on the pointer's moves with no
        // button held; without them the scene would not learn that the pointer reached the text.
        const QList<QGraphicsView *> views = scene->views();
        for (QGraphicsView *view : views)
            view->viewport()->setMouseTracking(true);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *scene = static_cast<QGraphicsScene *>(watched);
        switch (event->type()) {
        case QEvent::GraphicsSceneMousePress:
        case QEvent::GraphicsSceneMouseDoubleClick:
            wake(scene, static_cast<QGraphicsSceneMouseEvent *>(event)->scenePos(), Reach::TopNote);
            break;
        case QEvent::GraphicsSceneContextMenu:
            wake(scene, static_cast<QGraphicsSceneContextMenuEvent *>(event)->scenePos(), Reach::TopNote);
            break;
        case QEvent::GraphicsSceneMouseMove: {
            // Items see the pointer pass only while no button is held and nothing has the mouse.
            const auto *mouse = static_cast<QGraphicsSceneMouseEvent *>(event);
            if (mouse->buttons() == Qt::NoButton && !scene->mouseGrabberItem())
                wake(scene, mouse->scenePos(), Reach::TopNote);
            break;
        }
        case QEvent::GraphicsSceneDragEnter:
        case QEvent::GraphicsSceneDragMove:
        case QEvent::GraphicsSceneDrop: {
            const auto *drag = static_cast<QGraphicsSceneDragDropEvent *>(event);
            if (const std::optional<Reach> reach = dropReach(drag->mimeData()))
                wake(scene, drag->scenePos(), *reach);
            break;
        }
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    enum class Reach {
        // A press, a menu or the pointer passing goes to the topmost note there, its paper or its
        // text. (The pointer passing over a text beneath a paper reaches that text too, to no
        // visible effect: the text item sets no cursor.)
        TopNote,
        // A drop passes through papers to the topmost text there.
        TopText,
        // A drop that a text may refuse passes on to the texts beneath.
        Every,
    };

    // Which texts a drag may reach, by what a text item takes: plain text that is not empty
    // surely, rich text perhaps, nothing else.
    static std::optional<Reach> dropReach(const QMimeData *data)
    {
        if (!data)
            return std::nullopt;
        if (data->hasText() && !data->text().isEmpty())
            return Reach::TopText;
        if (data->hasHtml() || data->hasFormat(QStringLiteral("application/x-qrichtext"))
            || data->hasFormat(QStringLiteral("application/x-qt-richtext"))) {
            return Reach::Every;
        }
        return std::nullopt;
    }

    static void wake(QGraphicsScene *scene, const QPointF &scenePos, Reach reach)
    {
        const QList<QGraphicsItem *> items = scene->items(scenePos, Qt::IntersectsItemShape, Qt::DescendingOrder);
        for (QGraphicsItem *item : items) {
            auto *note = dynamic_cast<StickyNoteItem *>(item);
            if (!note && dynamic_cast<HeldTextOverflow *>(item))
                note = static_cast<StickyNoteItem *>(item->parentItem());
            if (!note) {
                const bool noteText = item->parentItem() && dynamic_cast<StickyNoteItem *>(item->parentItem());
                if (noteText && reach != Reach::Every)
                    return;
                continue;
            }
            if (!note->textItem && note->textArea().contains(note->mapFromScene(scenePos))) {
                note->buildTextItem();
                if (reach != Reach::Every)
                    return;
            } else if (reach == Reach::TopNote) {
                return;
            }
        }
    }
};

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

QString noteDocumentPlainText(const QString &text)
{
    const auto changed = [](QChar c) { return isParagraphBreak(c) || c == QChar::LineSeparator || c == QChar::Nbsp; };
    if (std::none_of(text.cbegin(), text.cend(), changed))
        return text;
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            continue;
        if (c == QChar::Nbsp)
            plain.append(u' ');
        else if (changed(c))
            plain.append(u'\n');
        else
            plain.append(c);
    }
    return plain;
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
    , heldText(placeholderText)
    , plainText(placeholderText)
    , plainTextStale(false)
{
    setFlags(ItemIsMovable | ItemIsSelectable | ItemIsFocusable | ItemSendsGeometryChanges);
    setZValue(1.0);
}

StickyNoteItem::~StickyNoteItem() = default;

void StickyNoteItem::buildTextItem()
{
    if (textItem)
        return;
    auto *noteText = new NoteTextItem(this);
    noteText->eventStarting = [this] { textEventStarting(); };
    noteText->eventDone = [this] { textEventDone(); };
    textItem = noteText;
    textItem->setTextInteractionFlags(Qt::TextEditorInteraction);
    textItem->setDefaultTextColor(Qt::black);
    textItem->setFont(noteTextFont());
    textItem->setTextWidth(textWidth);
    textItem->setPos(textPos);
    textItem->setPlainText(heldText);
    heldText.clear();
    delete heldTextOverflow;
    heldTextOverflow = nullptr;
    textLayout.reset();
    plainTextStale = true;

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

const NoteTextLayout &StickyNoteItem::laidOutText() const
{
    if (!textLayout)
        textLayout = layOutNoteText(heldText);
    return *textLayout;
}

QRectF StickyNoteItem::textArea() const
{
    if (textItem)
        return textItem->mapRectToParent(textItem->boundingRect());
    return QRectF(textPos, laidOutText().documentSize);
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
    if (textItem) {
        settingText = true;
        textItem->setPlainText(text);
        settingText = false;
    } else {
        heldText = text;
        plainText = noteDocumentPlainText(text);
        plainTextStale = false;
        textLayout.reset();
        update();
        delete heldTextOverflow;
        heldTextOverflow = nullptr;
        // The note's bounds stay its square, whatever the text.
        if (!text.isEmpty() && text != placeholderText && textArea().bottom() > noteSize)
            heldTextOverflow = new HeldTextOverflow(this, textArea());
    }
    // A note read or restored with the placeholder is still one that no one has typed into.
    placeholderActive = text == placeholderText;
}

void StickyNoteItem::startEditing()
{
    buildTextItem();
    textItem->setFocus(Qt::OtherFocusReason);
    // No selection, which would stay painted once the note loses the keyboard; the first edit
    // replaces a placeholder wherever the caret is.
    QTextCursor cursor(textItem->document());
    cursor.movePosition(QTextCursor::End);
    textItem->setTextCursor(cursor);
}

QString StickyNoteItem::getText() const
{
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
    if (!textItem && !heldTextOverflow)
        paintHeldText(painter);
}

void StickyNoteItem::paintHeldText(QPainter *painter) const
{
    // The text as the text item paints it: in the text colour, at the text item's place, only
    // the lines that reach the repainted part.
    const QRectF clip = visiblePart(painter, QRectF(textPos, laidOutText().documentSize)).translated(-textPos);
    if (clip.isEmpty())
        return;
    painter->save();
    painter->translate(textPos);
    painter->setPen(Qt::black);
    for (const std::unique_ptr<QTextLayout> &paragraph : laidOutText().paragraphs)
        paragraph->draw(painter, QPointF(), {}, clip);
    painter->restore();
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

void StickyNoteItem::focusInEvent(QFocusEvent *event)
{
    // With the keyboard the user may go on into the text.
    buildTextItem();
    QGraphicsObject::focusInEvent(event);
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
    if (change == ItemSceneHasChanged) {
        if (auto *newScene = value.value<QGraphicsScene *>())
            NoteTextWaker::watch(newScene);
    }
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
