/*
 * Lays out recovery copies as fixed-size cards in a scrolling column and reports what the user
 * chose. A card emits plain clicks that do not say which copy they concern; the panel's
 * constructor binds them to the card, passes recover and discard on as its own signals and handles
 * later itself. Recover and discard leave the card in place until a listener calls dropCard.
 * Dropping the last card also schedules the panel's deletion, so its pointer must not be kept
 * after that.
 */
#include "home/recoverycard.h"

#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int panelWidth = 475;
constexpr int cardHeight = 170;
// Room for the panel's thin scroll bar beside the cards.
constexpr int cardWidth = panelWidth - 10;
// Both text labels start here and are 465 - 215 - 10 = 240 px wide.
constexpr int textLeft = 215;

// Panels and buttons as the home window draws its own.
const char cardStyle[] = R"(
RecoveryCard { background-color: #F0F0F0; border: 1px solid #D9D9D9; border-radius: 4px; }
QLabel { background: transparent; color: black; border: none; }
QLabel#RecoveryPicture { background-color: white; border: 1px solid #D9D9D9; }
QLabel#RecoveryName { font-weight: 600; font-size: 12px; }
QLabel#RecoveryText { font-size: 11px; color: #3e3e3e; }
QPushButton { background-color: #F0F0F0; color: black; border: 1px solid #ACACAC; border-radius: 2px;
              font-weight: 500; font-size: 12px; }
QPushButton:hover { background-color: #D9D9D9; }
QPushButton:pressed { background-color: #C2C2C2; }
)";

// The child selectors reach the scroll area's viewport and the content widget inside it, which
// have backgrounds of their own.
const char panelStyle[] = R"(
RecoveryPanel, QScrollArea, QScrollArea > QWidget, QScrollArea > QWidget > QWidget { background: transparent; border: none; }
QScrollBar:vertical { width: 5px; background: #f1f1f1; margin: 0; }
QScrollBar::handle:vertical { background: #888; border-radius: 2px; min-height: 5px; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }
)";

// The card owns the button as its parent, so callers only connect it. With y = 170 - 40 = 130 and
// a height of 30, it ends 10 px above the card's lower edge.
QPushButton *cardButton(const QString &text, const char *name, int x, QWidget *card)
{
    auto *button = new QPushButton(text, card);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(x, cardHeight - 40, 110, 30);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

QString recoveryOfferText(const RecoveryCopy &copy)
{
    const QString time = QLocale(QLocale::Spanish, QLocale::Mexico)
                             .toString(copy.details.changedAt.toLocalTime(), QStringLiteral("dd/MM/yyyy HH:mm"));
    // Both values go in with one arg call, so a board name that itself contains "%2" is left as it
    // is.
    return RecoveryCard::tr("Tablora se cerró sin guardar «%1». Último cambio: %2").arg(copy.details.name, time);
}

RecoveryCard::RecoveryCard(const RecoveryCopy &copy, QWidget *parent)
    : QFrame(parent)
    , offered(copy)
{
    setObjectName(QStringLiteral("RecoveryCard"));
    setFixedSize(cardWidth, cardHeight);
    setStyleSheet(QString::fromLatin1(cardStyle));

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("RecoveryPicture"));
    // The 2 extra pixels make room for the 1 px border on each side, so a full-size thumbnail is
    // not cut.
    picture->setGeometry(10, 10, recoveryThumbnailWidth + 2, recoveryThumbnailHeight + 2);
    picture->setAlignment(Qt::AlignCenter);
    if (!copy.thumbnail.isNull())
        picture->setPixmap(QPixmap::fromImage(copy.thumbnail));
    else
        picture->setPixmap(QPixmap(QStringLiteral(":/img/tablodoc.png")).scaled(45, 45, Qt::KeepAspectRatio, Qt::SmoothTransformation));

    auto *name = new QLabel(this);
    name->setObjectName(QStringLiteral("RecoveryName"));
    name->setGeometry(textLeft, 10, cardWidth - textLeft - 10, 20);

    auto *text = new QLabel(this);
    text->setObjectName(QStringLiteral("RecoveryText"));
    // 170 - 34 - 48 = 88 px high, so the text ends at y = 122, 8 px above the buttons.
    text->setGeometry(textLeft, 34, cardWidth - textLeft - 10, cardHeight - 34 - 48);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // An unreadable copy gets no recover button, so its card never emits recoverClicked; the user
    // can only discard it or leave it for later.
    if (copy.readable()) {
        name->setText(copy.details.name);
        QString said = recoveryOfferText(copy);
        if (copy.originalChanged())
            said += QStringLiteral("\n") + tr("El archivo cambió en el disco después de esta copia: al guardar se le pedirá un nombre.");
        text->setText(said);
        connect(cardButton(tr("Recuperar"), "RecuperarBtn", 10, this), &QPushButton::clicked, this,
                &RecoveryCard::recoverClicked);
    } else {
        name->setText(tr("Copia de recuperación dañada"));
        text->setText(tr("No se puede leer esta copia de recuperación. %1").arg(copy.problem));
    }
    // Buttons are 110 px wide and placed 118 px apart, which leaves gaps of 8 px: x = 10, 128 and
    // 246 on a readable card, 10 and 128 when the recover button is absent.
    const int discardAt = copy.readable() ? 128 : 10;
    connect(cardButton(tr("Descartar"), "DescartarBtn", discardAt, this), &QPushButton::clicked, this,
            &RecoveryCard::discardClicked);
    connect(cardButton(tr("Más tarde"), "MasTardeBtn", discardAt + 118, this), &QPushButton::clicked, this,
            &RecoveryCard::laterClicked);
}

RecoveryPanel::RecoveryPanel(const QList<RecoveryCopy> &copies, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("RecoveryPanel"));
    setStyleSheet(QString::fromLatin1(panelStyle));
    // Tall enough for the title strip and exactly one card; further cards are reached by
    // scrolling.
    setFixedSize(panelWidth, 35 + cardHeight);

    auto *title = new QLabel(tr("COPIAS DE RECUPERACIÓN"), this);
    title->setObjectName(QStringLiteral("RecoveryTitle"));
    title->setGeometry(0, 0, panelWidth, 12);
    title->setStyleSheet(QStringLiteral("font-size: 9pt; font-weight: 600; color: #3e3e3e; background: transparent;"));

    scroll = new QScrollArea(this);
    scroll->setGeometry(0, 35, panelWidth, cardHeight);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    // Created without a parent because setWidget below hands it to the scroll area, which then
    // owns it and the cards in it.
    auto *content = new QWidget;
    list = new QVBoxLayout(content);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(8);
    for (const RecoveryCopy &copy : copies) {
        auto *card = new RecoveryCard(copy, content);
        list->addWidget(card);
        connect(card, &RecoveryCard::recoverClicked, this, [this, card] { emit recoverRequested(card); });
        connect(card, &RecoveryCard::discardClicked, this, [this, card] { emit discardRequested(card); });
        // Kept on disk for the next start; only this start stops offering it.
        connect(card, &RecoveryCard::laterClicked, this, [this, card] { dropCard(card); });
    }
    // Takes up spare height so that the cards stay at the top. Three cards need 3 * 170 + 2 * 8 =
    // 526 px and scroll within the 170 px view.
    list->addStretch();
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
}

QList<RecoveryCard *> RecoveryPanel::cards() const
{
    return findChildren<RecoveryCard *>();
}

void RecoveryPanel::dropCard(RecoveryCard *card)
{
    card->hide();
    list->removeWidget(card);
    // cards() searches the child tree, so the card must leave it now: deleteLater alone would keep
    // it counted until the event loop runs, and the panel would not notice its last card going.
    // Deletion is deferred because this can run inside a click signal of the card's own button.
    card->setParent(nullptr);
    card->deleteLater();
    if (cards().isEmpty()) {
        hide();
        deleteLater();
        return;
    }
    // The next card moves up at once, under the pointer that is about to click it.
    list->activate();
}
