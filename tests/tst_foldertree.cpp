/*
 * Checks removeFolderTree against real files in a temporary directory. Qt Test calls init before
 * each test function and each data row, so every case starts with an empty folder to delete and a
 * sibling folder of files that must survive. The tests add files or links, call the function, then
 * check both its result and what is left on disk. Links get the most attention, because following
 * one would delete data outside the tree.
 */
#include "home/foldertree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

class tst_FolderTree : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void removesNestedFolders();
    void linksGoAsLinksTargetsStay_data();
    void linksGoAsLinksTargetsStay();
    void rootThatIsALinkGoesAsALink();
    void missingPathCountsAsRemoved();
    void fileInsteadOfFolderIsLeftAlone();

private:
    void writeFile(const QString &path, const QByteArray &content = "x");

    // Owns the directory that root and outside point into; replacing it in init deletes the
    // previous case's files.
    std::unique_ptr<QTemporaryDir> scratch;
    QString root;
    QString outside;
};

void tst_FolderTree::init()
{
    scratch = std::make_unique<QTemporaryDir>();
    QVERIFY(scratch->isValid());
    root = scratch->filePath("data");
    outside = scratch->filePath("outside");
    QVERIFY(QDir().mkpath(root));
    QVERIFY(QDir().mkpath(outside + "/folder"));
    writeFile(outside + "/file.txt", "keep me");
    writeFile(outside + "/folder/inner.txt", "keep me too");
}

void tst_FolderTree::writeFile(const QString &path, const QByteArray &content)
{
    // The destructor closes the file on return, so the content is on disk before a test goes on.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

void tst_FolderTree::removesNestedFolders()
{
    writeFile(root + "/board.tbrx");
    // QDir listings skip hidden entries unless asked for them, and one left behind would keep the
    // folder from being removed.
    writeFile(root + "/.hidden");
    QVERIFY(QDir().mkpath(root + "/a/b/c"));
    writeFile(root + "/a/b/c/deep.tbrx");
    // Never opened: it only carries the path and sets the permissions.
    QFile readOnly(root + "/a/readonly.tbrx");
    writeFile(readOnly.fileName());
    QVERIFY(readOnly.setPermissions(QFile::ReadOwner));

    QVERIFY(removeFolderTree(root));
    QVERIFY(!QFileInfo::exists(root));
    QVERIFY(QFileInfo::exists(scratch->path()));
}

void tst_FolderTree::linksGoAsLinksTargetsStay_data()
{
    QTest::addColumn<QString>("target");

    QTest::newRow("link to a folder") << "outside/folder";
    QTest::newRow("link to a file") << "outside/file.txt";
    // This target contains root itself, so following the link would lead back into the tree being
    // deleted.
    QTest::newRow("link to the parent") << ".";
    // QFileInfo::exists follows links and reports false here, though the link itself still
    // occupies the folder.
    QTest::newRow("dangling link") << "outside/nothing-here";
}

void tst_FolderTree::linksGoAsLinksTargetsStay()
{
    QFETCH(QString, target);
    QVERIFY(QDir().mkpath(root + "/sub"));
    // Deep and shallow: a link in a subfolder must not be followed either.
    QVERIFY(QFile::link(scratch->filePath(target), root + "/link"));
    QVERIFY(QFile::link(scratch->filePath(target), root + "/sub/link"));

    QVERIFY(removeFolderTree(root));
    QVERIFY(!QFileInfo::exists(root));
    QFile file(outside + "/file.txt");
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Comparing the content also catches a file that was emptied rather than deleted.
    QCOMPARE(file.readAll(), QByteArray("keep me"));
    QVERIFY(QFileInfo::exists(outside + "/folder/inner.txt"));
}

void tst_FolderTree::rootThatIsALinkGoesAsALink()
{
    const QString linkedRoot = scratch->filePath("linked");
    QVERIFY(QFile::link(outside, linkedRoot));

    QVERIFY(removeFolderTree(linkedRoot));
    // isSymLink looks at the link itself, so a link left dangling would still be noticed.
    QVERIFY(!QFileInfo(linkedRoot).isSymLink());
    QVERIFY(QFileInfo::exists(outside + "/file.txt"));
    QVERIFY(QFileInfo::exists(outside + "/folder/inner.txt"));
}

void tst_FolderTree::missingPathCountsAsRemoved()
{
    QVERIFY(removeFolderTree(scratch->filePath("never-made")));
}

void tst_FolderTree::fileInsteadOfFolderIsLeftAlone()
{
    // A plain file gives false, unlike a missing path, which gives true.
    QVERIFY(!removeFolderTree(outside + "/file.txt"));
    QVERIFY(QFileInfo::exists(outside + "/file.txt"));
}

QTEST_GUILESS_MAIN(tst_FolderTree)
#include "tst_foldertree.moc"
