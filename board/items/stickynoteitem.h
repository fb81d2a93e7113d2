#pragma once

#include <QColor>
#include <QGraphicsObject>
#include <QMetaType>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

class QGraphicsTextItem;
struct NoteTextLayout;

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
    ~StickyNoteItem() override;

    void setNoteColor(NoteColor color);
    NoteColor getNoteColor() const;
    void setText(const QString &text);
    QString getText() const;
    // Gives the text the keyboard, the caret at its end.
    void startEditing();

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
    friend class NoteTextWaker;
    friend class HeldTextOverflow;

    // The editable text item, built the first time the text may take input; until then the note
    // paints its text itself. Once built it stays.
    void buildTextItem();
    const NoteTextLayout &laidOutText() const;
    // Where the text item lies or would lie, in the note's coordinates.
    QRectF textArea() const;
    void paintHeldText(QPainter *painter) const;
    void limitTextLength();
    void textChanged();
    // Around each event the text item handles: the user's first edit of a note that still holds
    // the placeholder replaces the placeholder with what they put in.
    void textEventStarting();
    void textEventDone();

    QGraphicsTextItem *textItem = nullptr;
    bool dragging = false;
    QPointF lastScenePos;
    // Set while the text is the placeholder that no one has typed into.
    bool placeholderActive = true;
    QString placeholderText;
    // Texts given by setText() are taken whole: files and the history may hold longer ones.
    bool settingText = false;
    int textEventDepth = 0;
    // Where the first change to the placeholder in the current text event began and how much it removed.
    std::optional<std::pair<int, int>> placeholderEdit;
    NoteColor noteColor = Yellow;
    // Until the text item is built: the text as it would be given to its document.
    QString heldText;
    // Paints held text that runs past the paper, where the note's own bounds do not reach.
    QGraphicsItem *heldTextOverflow = nullptr;
    // The text as getText() last built it, until the document changes.
    mutable QString plainText;
    mutable bool plainTextStale = true;
    // The held text laid out as the text item's document would lay it out, made when first needed
    // and dropped once the text item is built.
    mutable std::unique_ptr<NoteTextLayout> textLayout;
};

Q_DECLARE_METATYPE(StickyNoteItem::NoteColor)

// What the user put in place of the placeholder, given the text after their edit and where the
// edit began in the placeholder and how many of its characters it replaced; the edited text
// itself when it does not keep the rest of the placeholder around that place.
QString textTypedOverPlaceholder(const QString &placeholder, const QString &edited, int from, int removed);

// The longest text a note holds, in UTF-16 units; typing or pasting more is cut there.
constexpr int maxNoteTextLength = 300;

// A note's paper as a small picture of the board shows it: its area in item coordinates and
// one colour. Safe on any thread.
QRectF notePaperRect();
QColor notePaperColor(StickyNoteItem::NoteColor color);

// The text a text item's document gives back for this text: its line and paragraph breaks
// become newlines and its no-break spaces spaces.
QString noteDocumentPlainText(const QString &text);

// The text that fits the limit: never more than maxLength UTF-16 units, never half a surrogate pair.
QString truncatedNoteText(const QString &text, int maxLength);
