// libFuzzer target for the board file reader: any bytes are read the way opening a board reads
// them, the items are drawn and written back. Built and run by scripts/fuzz-reader.sh.
#include "board/io/boardcost.h"
#include "board/io/boarddocument.h"
#include "board/io/picturetexts.h"
#include "board/io/storedpictures.h"

#include <QApplication>
#include <QBuffer>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>

#include <cstdint>

namespace {

// The toolkit warns about every odd value a hostile file holds; printing them slows the run down.
void dropMessage(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Q_UNUSED(argc);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(dropMessage);
    static int appArgc = 1;
    static char *appArgv[] = {(*argv)[0], nullptr};
    // Lives for the whole run: the items need fonts and pixmaps.
    static QApplication app(appArgc, appArgv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray contents = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    // Small chunks, so that the pieces of a short input fall across chunk boundaries too.
    QBuffer file(&contents);
    file.open(QIODevice::ReadOnly);
    const SeparatedBoardFile separated = readSeparatingPictureTexts(file, 7);
    const std::optional<QJsonArray> records = boardRecords(separated.json);
    // Setting the picture texts apart never changes whether a file reads.
    if (records.has_value() != boardRecords(contents).has_value())
        __builtin_trap();
    if (!records)
        return 0;

    // Refused as opening a board refuses it: what passes must fit in the memory the run allows.
    const qint64 itemBytes = BoardCost::estimatedItemBytes(*records);
    if (itemBytes > BoardCost::maxItemBytes)
        return 0;
    StoredPictures pictures(*records, separated.pictureTexts, itemBytes);
    if (!pictures.fitBoard())
        return 0;
    pictures.startDecoding();

    QGraphicsScene scene(0, 0, 1920, 1080);
    for (QGraphicsItem *item : boardItemsFromRecords(*records, pictures))
        scene.addItem(item);

    QImage picture(192, 108, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    scene.render(&painter);
    painter.end();

    const QByteArray written = boardFileContents(scene.items(Qt::DescendingOrder));
    // What the writer produces must always read back.
    if (!boardRecords(written))
        __builtin_trap();
    return 0;
}
