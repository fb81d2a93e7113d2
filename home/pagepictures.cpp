#include "home/pagepictures.h"
#include "ui_mainwindow.h"

#include <QEvent>
#include <QIconEngine>
#include <QLabel>
#include <QPixmap>

#include <optional>

namespace {

// Stands in for the icon of a file and hands every request on to that icon, made at first need.
class DecodedOnFirstUseIconEngine : public QIconEngine
{
public:
    explicit DecodedOnFirstUseIconEngine(const QString &path) : path(path) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        // rect is already sized and placed by the icon's own actualSize, so centring keeps it.
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // The file's own engine answers a scaled request with its plain pixmap of that size.
        Q_UNUSED(scale)
        return icon().pixmap(size, 1.0, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    void addPixmap(const QPixmap &pixmap, QIcon::Mode mode, QIcon::State state) override
    {
        icon().addPixmap(pixmap, mode, state);
    }
    void addFile(const QString &fileName, const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        icon().addFile(fileName, size, mode, state);
    }
    // Known without decoding: an embedded picture is there.
    bool isNull() override { return decoded ? decoded->isNull() : false; }
    QString key() const override { return QStringLiteral("DecodedOnFirstUseIconEngine"); }
    QIconEngine *clone() const override
    {
        auto *copy = new DecodedOnFirstUseIconEngine(path);
        copy->decoded = decoded;
        return copy;
    }

private:
    QIcon &icon()
    {
        if (!decoded)
            decoded = QIcon(path);
        return *decoded;
    }

    QString path;
    std::optional<QIcon> decoded;
};

} // namespace

QIcon iconDecodedOnFirstUse(const QString &path)
{
    return QIcon(new DecodedOnFirstUseIconEngine(path));
}

PagePictures::PagePictures(QWidget *page, const QList<Picture> &pictures)
    : QObject(page)
    , pictures(pictures)
{
    page->installEventFilter(this);
}

bool PagePictures::eventFilter(QObject *watched, QEvent *event)
{
    // The show event comes before the page's first paint, and also when the page was shown
    // while its window was hidden and the window appears later.
    if (event->type() == QEvent::Show) {
        for (const Picture &picture : std::as_const(pictures))
            picture.first->setPixmap(QPixmap(picture.second));
        watched->removeEventFilter(this);
        deleteLater();
    }
    return false;
}

void deferHiddenPagePictures(Ui::MainWindow &ui)
{
    const QList<std::pair<QAbstractButton *, QString>> buttonIcons = {
        {ui.ClearCacheBtn, QStringLiteral(":/img/clear.png")},
        {ui.CleanedCacheS, QStringLiteral(":/img/checkedb.png")},
        {ui.RedoFolder, QStringLiteral(":/img/switch.png")},
        {ui.DeleteAll, QStringLiteral(":/img/delete.png")},
        {ui.CancelUpdate, QStringLiteral(":/img/unchecked.png")},
        {ui.StartUpdate, QStringLiteral(":/img/update.png")}};
    for (const auto &[button, path] : buttonIcons)
        button->setIcon(iconDecodedOnFirstUse(path));

    const QStringList tabIcons = {
        QStringLiteral(":/img/cursor.png"), QStringLiteral(":/img/texto.png"),
        QStringLiteral(":/img/lapiz.png"), QStringLiteral(":/img/linea.png"),
        QStringLiteral(":/img/imagen.png"), QStringLiteral(":/img/borrador.png"),
        QStringLiteral(":/img/deshacer.png"), QStringLiteral(":/img/closeboard.png"),
        QStringLiteral(":/img/icoboard.png")};
    for (int i = 0; i < tabIcons.size(); ++i)
        ui.HelpWidget->setTabIcon(i, iconDecodedOnFirstUse(tabIcons.at(i)));

    // Each tab page apart, so a tab nobody opens decodes nothing.
    new PagePictures(ui.tab, {{ui.tabPreview, QStringLiteral(":/img/menuhelp.png")}});
    new PagePictures(ui.tab_2, {{ui.tab_2Preview, QStringLiteral(":/img/postithelp.png")}});
    new PagePictures(ui.tab_3, {{ui.tab_3Preview, QStringLiteral(":/img/pencilhelp.png")}});
    new PagePictures(ui.tab_4, {{ui.tab_4Preview, QStringLiteral(":/img/linehelp.png")}});
    new PagePictures(ui.tab_5, {{ui.tab_5Preview, QStringLiteral(":/img/imghelp.png")}});
    new PagePictures(ui.tab_6, {{ui.tab_6Preview, QStringLiteral(":/img/borrahelp.png")}});
    new PagePictures(ui.tab_7, {{ui.UndoIcon, QStringLiteral(":/img/deshacer.png")},
                                {ui.RedoIcon, QStringLiteral(":/img/rehacer.png")}});
    new PagePictures(ui.tab_9, {{ui.tab_9Preview, QStringLiteral(":/img/closehelp.png")}});
    new PagePictures(ui.tab_10, {{ui.tab_10Preview, QStringLiteral(":/img/prehelp.png")}});
    new PagePictures(ui.UpdateAdvisor, {{ui.InstallerLogo, QStringLiteral(":/img/tabloupdater.png")},
                                        {ui.UpdateIcon, QStringLiteral(":/img/update.png")}});
}
