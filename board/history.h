#pragma once

#include "board/items/boarditem.h"

#include <QList>
#include <QObject>

#include <optional>

class QGraphicsScene;

// A whole board, topmost item first.
using BoardSnapshot = QList<ItemState>;

// Every board item of the scene, topmost first, each record taken afresh.
BoardSnapshot takeSnapshot(const QGraphicsScene &scene);

// Same records in the same order.
bool sameSnapshot(const BoardSnapshot &a, const BoardSnapshot &b);

// Empties the scene and fills it from the snapshot so that its stacking equals the recorded one.
void rebuildScene(QGraphicsScene &scene, const BoardSnapshot &snapshot);

// Takes snapshots of one scene, reusing the records of items that did not change since the
// snapshot before: on a full board one item changes between two snapshots, and reading every
// note's text and every picture again would cost far more than the rest.
class SceneSnapshots
{
public:
    explicit SceneSnapshots(const QGraphicsScene *scene);

    BoardSnapshot take();
    // sameSnapshot(), looking only where the records differ when a and b are the last two taken.
    bool same(const BoardSnapshot &a, const BoardSnapshot &b) const;
    // The places where two snapshots of equal length differ, at most limit of them.
    QList<qsizetype> differences(const BoardSnapshot &a, const BoardSnapshot &b, qsizetype limit) const;

private:
    struct Entry
    {
        const QGraphicsItem *item;
        BoardItemKind kind;
        bool operator==(const Entry &other) const { return item == other.item && kind == other.kind; }
    };

    const QGraphicsScene *scene;
    QList<Entry> entries;
    BoardSnapshot records;
    // The snapshot taken before records, when both came from the same items in the same order,
    // and the places where records differ from it.
    BoardSnapshot previous;
    QList<qsizetype> changed;
};

// The edit history of one board: the board as it was before the oldest of up to ten steps, the
// snapshots of those steps and the ones undone. A gesture (a press on the board until its release) records one snapshot at its end, and typing
// in one note makes one step, however many changes the scene reports meanwhile.
class BoardHistory : public QObject
{
    Q_OBJECT

public:
    explicit BoardHistory(const QGraphicsScene *scene, QObject *parent = nullptr);

    // Takes a snapshot and records it by the rule, unless a gesture goes on.
    void saveState();
    void beginGesture();
    // Records the gesture's snapshot; nothing when no gesture was going on.
    void endGesture();
    bool gestureInProgress() const { return inGesture; }

    // Starts anew from the board as it is now, which marks nothing: a new, opened or left board.
    // That board is the first snapshot, so the first change can be undone, and counts as saved.
    void restart();

    // The board as it is now has just been written to its file.
    void markSaved();
    // Whether the board shows the snapshot that was last saved (or opened, or started empty).
    bool atSavedState() const { return savedAt >= 0 && savedAt == undoStack.size() - 1; }

    // The snapshot that the board must show after stepping back or forth; none when there is
    // no step to take.
    std::optional<BoardSnapshot> undo();
    std::optional<BoardSnapshot> redo();

    const QList<BoardSnapshot> &undoSteps() const { return undoStack; }
    const QList<BoardSnapshot> &redoSteps() const { return redoStack; }

signals:
    // A snapshot that differs from the newest was recorded: the board has changed.
    void stepRecorded();

private:
    void record(const BoardSnapshot &snapshot);
    // The note whose text alone changed between the two newest snapshots, or -1.
    qsizetype textEditedByNewestStep() const;

    SceneSnapshots snapshots;
    QList<BoardSnapshot> undoStack;
    QList<BoardSnapshot> redoStack;
    // Steps that can be undone; undoStack keeps one snapshot more, the board before the oldest.
    int maxHistorySteps = 10;
    bool inGesture = false;
    // Index of the saved snapshot in undoStack followed by redoStack from its newest; -1 when no
    // step leads back to it any more.
    qsizetype savedAt = -1;
    // Where in the newest snapshot the note lies that the newest step typed into; -1 for none.
    qsizetype typingAt = -1;
};

// What the pictures take that the board keeps alive: each picture shown, and each one that only
// the history holds (erased, replaced or resized), once however many snapshots hold it.
qint64 keptPictureBytes(const QList<QGraphicsItem *> &sceneItems, const BoardHistory &history);
