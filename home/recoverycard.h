#pragma once

#include "board/io/recoverystore.h"

#include <QFrame>
#include <QList>
#include <QString>

class QLocale;
class QScrollArea;
class QVBoxLayout;

// The text that offers a recovery copy, e.g. "Tablora se cerró sin guardar «Pizarra1.tbrx».
// Último cambio: 17/12/2026 14:07".
QString recoveryOfferText(const RecoveryCopy &copy);

// One recovery copy offered on the home window: its picture, its name, what happened and what
// the user may do with it. An unreadable copy is offered for removal with the reason.
class RecoveryCard : public QFrame
{
    Q_OBJECT

public:
    explicit RecoveryCard(const RecoveryCopy &copy, QWidget *parent = nullptr);

    const RecoveryCopy &copy() const { return offered; }

signals:
    void recoverClicked();
    void discardClicked();
    void laterClicked();

private:
    RecoveryCopy offered;
};

// The recovery copies found at start, one card each, beside the home window's actions. Made only
// when there is a copy to offer; a card goes once the user decided, the panel with the last one.
class RecoveryPanel : public QFrame
{
    Q_OBJECT

public:
    RecoveryPanel(const QList<RecoveryCopy> &copies, QWidget *parent = nullptr);

    QList<RecoveryCard *> cards() const;
    // Takes a card away; the panel goes with the last.
    void dropCard(RecoveryCard *card);

signals:
    void recoverRequested(RecoveryCard *card);
    void discardRequested(RecoveryCard *card);

private:
    QScrollArea *scroll;
    QVBoxLayout *list;
};
