#include <QtTest>
class tst_BoardExport : public QObject { Q_OBJECT };
QTEST_MAIN(tst_BoardExport)
#include "tst_boardexport.moc"
