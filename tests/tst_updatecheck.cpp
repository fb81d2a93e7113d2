/*
 * Runs the home window against a small HTTPS server on this machine and checks when the update
 * notice appears, what it does and that a bad or slow server never gets in the way. The server
 * must be listening before its address is handed to the program, and that must happen before the
 * window is made. Two self-signed identities are created once with openssl, and only one is added
 * to the accepted authorities. Tests that expect no notice wait for the server to see the
 * connection end, then a little longer, before they look.
 */
#define QTEST_QPA_MOUSE_HANDLING
#include "home/mainwindow.h"
#include "home/versioncheck.h"
#include "userinput.h"

#include <QDesktopServices>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Both members are null when the identity could not be made; initTestCase() checks for that.
struct Identity
{
    QSslCertificate certificate;
    QSslKey key;
};

// A throw-away self-signed identity for 127.0.0.1, also valid as localhost (the "other host" of
// a redirect), made with the openssl command.
Identity makeIdentity(const QString &folder)
{
    const QString keyFile = folder + QStringLiteral("/key.pem");
    const QString certificateFile = folder + QStringLiteral("/cert.pem");
    QProcess openssl;
    // The key is left without a passphrase so that it can be read back below without asking. The
    // two alternative names let one certificate serve both the address and localhost.
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                   "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                   "subjectAltName=IP:127.0.0.1,DNS:localhost", "-keyout", keyFile, "-out", certificateFile});
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
        return Identity();
    QFile keyPem(keyFile);
    if (!keyPem.open(QIODevice::ReadOnly))
        return Identity();
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(certificateFile);
    // A certificate file that cannot be read gives an empty list, and value(0) turns that into a
    // null certificate. The key has to be read as the kind that openssl was asked for.
    return Identity{certificates.value(0), QSslKey(&keyPem, QSsl::Ec)};
}

// A JSON reply publishing version 2.0, padded to exactly size bytes.
QByteArray versionReplyOfSize(qsizetype size)
{
    const QByteArray start = R"({"version": "2.0", "notas": ")";
    const QByteArray end = R"("})";
    // The fixed parts take 29 and 2 bytes, so 64 KiB needs 65505 fill characters. The size must be
    // at least 31, or the reply comes out longer than asked.
    return start + QByteArray(size - start.size() - end.size(), 'x') + end;
}

} // namespace

// The update server on 127.0.0.1: answers the version request with a fixed status and body, or
// closes the connection without an answer (status 0). Other paths get 404.
class VersionServer : public QObject
{
    Q_OBJECT

public:
    // Listens on a port the system picks, so hostAndPort() is of use only after this has
    // succeeded. False means that it could not listen.
    bool start(const Identity &identity, int status, const QByteArray &body)
    {
        this->status = status;
        this->body = body;
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(identity.certificate);
        configuration.setPrivateKey(identity.key);
        // The server asks for no certificate from the client; the checking under test is the
        // client's.
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        server.setSslConfiguration(configuration);
        connect(&server, &QTcpServer::pendingConnectionAvailable, this, &VersionServer::accept);
        // A client that refuses the certificate ends the connection during the handshake.
        connect(&server, &QSslServer::errorOccurred, this, &VersionServer::done);
        return server.listen(QHostAddress::LocalHost);
    }

    QString hostAndPort() const { return QStringLiteral("127.0.0.1:%1").arg(server.serverPort()); }

    QByteArrayList requestLines;
    bool silent = false; // takes the request and never answers
    bool stalls = false; // sends the headers and half the body, then nothing
    // When set, the version request is answered with a redirect there, and the body is served
    // at "/moved/version.json".
    QByteArray redirectTo;

signals:
    // Sent when a connection ends, whether by the server, by the client or in a failed handshake.
    // It can come more than once, so the tests look for at least one.
    void done();

private:
    void accept()
    {
        // Several connections may be waiting by the time this runs, so it takes them until none is
        // left. Each socket frees itself once it is disconnected.
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, this, &VersionServer::done);
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
        }
    }

    void answer(QTcpSocket *socket)
    {
        // A request can arrive in pieces. They are gathered per socket until the blank line that
        // ends the headers, and nothing is answered or noted before that.
        QByteArray &request = pending[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        const QByteArray requestLine = request.left(request.indexOf("\r\n"));
        // Noted before any of the ways to answer, so a test can see the request even when the
        // server then keeps quiet.
        requestLines << requestLine;
        if (silent)
            return;
        if (status == 0) {
            socket->disconnectFromHost();
            return;
        }
        const bool versionRequest = requestLine == "GET /updates/tablora/version.json HTTP/1.1";
        if (versionRequest && !redirectTo.isEmpty()) {
            socket->write("HTTP/1.1 302 Found\r\nLocation: " + redirectTo + "\r\n"
                          "Content-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
        // With a redirect set, the first path has already been answered above, so the body is
        // found at the moved path alone.
        const bool known = redirectTo.isEmpty()
                               ? versionRequest
                               : requestLine == "GET /moved/version.json HTTP/1.1";
        const QByteArray content = known ? body : QByteArray("{}");
        // The length given is that of the whole content even when half is sent. A stalled body of
        // 35 bytes sends 17, and the client goes on waiting for the other 18.
        socket->write("HTTP/1.1 " + QByteArray::number(known ? status : 404) + " Reply\r\n"
                      "Content-Type: application/json\r\n"
                      "Content-Length: " + QByteArray::number(content.size()) + "\r\n"
                      "Connection: close\r\n\r\n" + (stalls ? content.left(content.size() / 2) : content));
        // Closing still sends what has been written first. A stalling server leaves the connection
        // open, so it is the client that has to end it.
        if (!stalls)
            socket->disconnectFromHost();
    }

    QSslServer server;
    int status = 200;
    QByteArray body;
    QHash<QTcpSocket *, QByteArray> pending;
};

// Notes whether a window received the close request that ends the program.
class CloseWatcher : public QObject
{
public:
    bool closed = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Close)
            closed = true;
        // Lets the event through, so that the window still closes as it normally would.
        return false;
    }
};

// Stands in for the desktop's browser.
class Browser : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    // Has to be a slot taking a URL, because the desktop services call it by its name.
    void open(const QUrl &url) { opened << url; }
};

class tst_UpdateCheck : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void versionComparison_data();
    void versionComparison();
    void advisorAfterReply_data();
    void advisorAfterReply();
    void silentServerDelaysNothing();
    void stalledReplyEndsTheCheck_data();
    void stalledReplyEndsTheCheck();
    void redirects_data();
    void redirects();
    void cancelFadesOutAndFreesThePages();
    void updateOpensProductPageAndEnds();

private:
    void startHome(const Identity &identity, int status, const QByteArray &body);
    void showAdvisor();
    QWidget *advisor() const { return window->findChild<QWidget *>("UpdateAdvisor"); }
    // Null if the notice carried no opacity effect. The callers use the result unchecked, so the
    // effect has to stay in place even after the notice is hidden.
    QGraphicsOpacityEffect *advisorOpacity() const
    {
        return qobject_cast<QGraphicsOpacityEffect *>(advisor()->graphicsEffect());
    }

    QTemporaryDir scratch;
    Identity trusted;
    Identity untrusted;
    std::unique_ptr<VersionServer> server;
    // Declared after the server, so the window and its open request go before the server they talk
    // to.
    std::unique_ptr<MainWindow> window;
};

void tst_UpdateCheck::initTestCase()
{
    QVERIFY(scratch.isValid());
    // Set before the first window is made, so that what looks for the home folder finds one inside
    // the scratch folder and not the user's own.
    qputenv("HOME", scratch.filePath("home").toLocal8Bit());
    QVERIFY(QDir().mkpath(scratch.filePath("trusted")));
    QVERIFY(QDir().mkpath(scratch.filePath("untrusted")));
    trusted = makeIdentity(scratch.filePath("trusted"));
    untrusted = makeIdentity(scratch.filePath("untrusted"));
    QVERIFY2(!trusted.certificate.isNull() && !trusted.key.isNull(), "openssl made no identity");
    QVERIFY(!untrusted.certificate.isNull() && !untrusted.key.isNull());

    // The program keeps the toolkit's verification; the test only adds its own authority.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificate(trusted.certificate);
    QSslConfiguration::setDefaultConfiguration(configuration);
}

void tst_UpdateCheck::init()
{
    server = std::make_unique<VersionServer>();
}

void tst_UpdateCheck::cleanup()
{
    // The window goes first, while its server still exists. The timeout is shared by the whole
    // program, so a test that shortened it would otherwise affect the next one.
    window.reset();
    server.reset();
    setUpdateCheckTimeoutForTesting(15000);
}

// Each step needs the one before: the port is known once the server listens, and the window must
// find the address already set. A failed check returns from here alone, not from the calling test.
void tst_UpdateCheck::startHome(const Identity &identity, int status, const QByteArray &body)
{
    QVERIFY(server->start(identity, status, body));
    setUpdateServerForTesting(server->hostAndPort());
    window = std::make_unique<MainWindow>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void tst_UpdateCheck::showAdvisor()
{
    // The notice counts as visible from the start of its fade, so the opacity is awaited too.
    // Clicks made afterwards then meet a fully shown notice.
    startHome(trusted, 200, R"({"version": "1.1.2026"})");
    QTRY_VERIFY(advisor()->isVisible());
    QTRY_COMPARE(advisorOpacity()->opacity(), 1.0);
}

// Versions are compared as text, one character after another. "1.0.10000" is older than "1.0.2026"
// because '1' comes before '2' in the fifth place; a longer text with an equal start is newer, and
// small letters come after capitals.
void tst_UpdateCheck::versionComparison_data()
{
    QTest::addColumn<QString>("published");
    QTest::addColumn<QString>("current");
    QTest::addColumn<bool>("newer");

    QTest::newRow("same") << "1.0.2026" << "1.0.2026" << false;
    QTest::newRow("minor step") << "1.1.2026" << "1.0.2026" << true;
    QTest::newRow("major step") << "2.0" << "1.0.2026" << true;
    QTest::newRow("older") << "1.0.2025" << "1.0.2026" << false;
    QTest::newRow("text, not numbers") << "1.0.10000" << "1.0.2026" << false;
    QTest::newRow("longer with equal start") << "1.0.2026a" << "1.0.2026" << true;
    QTest::newRow("empty") << "" << "1.0.2026" << false;
    QTest::newRow("case counts") << "v1" << "V1" << true;
    QTest::newRow("case counts, other way") << "V1" << "v1" << false;
}

void tst_UpdateCheck::versionComparison()
{
    QFETCH(QString, published);
    QFETCH(QString, current);
    QFETCH(bool, newer);
    QCOMPARE(isNewerVersion(published, current), newer);
}

void tst_UpdateCheck::advisorAfterReply_data()
{
    QTest::addColumn<bool>("trustedServer");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("shown");

    QTest::newRow("same version") << true << 200 << QByteArray(R"({"version": "1.0.2026"})") << false;
    QTest::newRow("1.1.2026, other members")
        << true << 200 << QByteArray(R"({"notes": "x", "version": "1.1.2026"})") << true;
    QTest::newRow("2.0") << true << 200 << QByteArray(R"({"version": "2.0"})") << true;
    QTest::newRow("1.0.10000") << true << 200 << QByteArray(R"({"version": "1.0.10000"})") << false;
    QTest::newRow("1.0.2026a") << true << 200 << QByteArray(R"({"version": "1.0.2026a"})") << true;
    // The version has to be text inside an object; a bare number or an object wrapped in an array
    // counts as no version.
    QTest::newRow("a number") << true << 200 << QByteArray(R"({"version": 2})") << false;
    QTest::newRow("an array") << true << 200 << QByteArray(R"([{"version": "2.0"}])") << false;
    QTest::newRow("not JSON") << true << 200 << QByteArray("version=2.0") << false;
    // The body would announce a newer version, so it is the status alone that keeps the notice
    // away.
    QTest::newRow("HTTP 404") << true << 404 << QByteArray(R"({"version": "2.0"})") << false;
    QTest::newRow("connection closed") << true << 0 << QByteArray() << false;
    // These two rows mark the limit from both sides: 65536 bytes are read and used, 65537 are
    // refused although the version stands at the very start.
    QTest::newRow("64 KiB, the most read") << true << 200 << versionReplyOfSize(64 * 1024) << true;
    QTest::newRow("a byte over 64 KiB") << true << 200 << versionReplyOfSize(64 * 1024 + 1) << false;
    QTest::newRow("a megabyte") << true << 200 << versionReplyOfSize(1024 * 1024) << false;
    QTest::newRow("untrusted certificate")
        << false << 200 << QByteArray(R"({"version": "2.0"})") << false;
}

void tst_UpdateCheck::advisorAfterReply()
{
    QFETCH(bool, trustedServer);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, shown);

    // Watches from before the window exists, since the connection may already end while
    // startHome() waits for the window.
    QSignalSpy done(server.get(), &VersionServer::done);
    startHome(trustedServer ? trusted : untrusted, status, body);
    if (shown) {
        QTRY_VERIFY(advisor()->isVisible());
        QTRY_COMPARE(advisorOpacity()->opacity(), 1.0);
        // The title is the same for all the rows that show the notice, including those that
        // publish 2.0 or 1.0.2026a. It does not repeat the published version.
        QCOMPARE(window->findChild<QLabel *>("UpdateTitle")->text(),
                 QStringLiteral("Aviso de actualización disponible - V1.1.2026"));
        return;
    }
    // The count comes first because a signal already sent would never end the wait.
    QVERIFY(done.count() > 0 || done.wait(5000));
    // The reply is handled on the next turns of the event loop; give it a moment to go wrong.
    QTest::qWait(300);
    QVERIFY(!advisor()->isVisible());
}

void tst_UpdateCheck::silentServerDelaysNothing()
{
    server->silent = true;
    startHome(trusted, 200, R"({"version": "2.0"})");
    // Once the request line has arrived, the check is known to be under way and unanswered, which
    // is the state the rest of the test needs.
    QTRY_COMPARE(server->requestLines,
                 QByteArrayList{"GET /updates/tablora/version.json HTTP/1.1"});
    QVERIFY(window->isVisible());
    QVERIFY(!advisor()->isVisible());
    // Closing while the request is still open must not wait for it.
    window->close();
    window.reset();
}

void tst_UpdateCheck::stalledReplyEndsTheCheck_data()
{
    QTest::addColumn<bool>("headersSent");

    QTest::newRow("no answer") << false;
    QTest::newRow("answer stops halfway") << true;
}

void tst_UpdateCheck::stalledReplyEndsTheCheck()
{
    QFETCH(bool, headersSent);

    // The program waits 15 s; the test does not.
    setUpdateCheckTimeoutForTesting(300);
    server->silent = !headersSent;
    server->stalls = headersSent;
    QSignalSpy done(server.get(), &VersionServer::done);
    startHome(trusted, 200, R"({"version": "2.0", "notas": "nada"})");
    // The program hangs up: the server sees the connection end.
    QVERIFY(done.count() > 0 || done.wait(10000));
    QTest::qWait(300);
    QVERIFY(!advisor()->isVisible());
    QVERIFY(window->isVisible());
}

void tst_UpdateCheck::redirects_data()
{
    QTest::addColumn<QString>("host"); // where the redirect points, on the same server's port
    QTest::addColumn<bool>("shown");

    QTest::newRow("same host") << "127.0.0.1" << true;
    QTest::newRow("another host") << "localhost" << false;
}

void tst_UpdateCheck::redirects()
{
    QFETCH(QString, host);
    QFETCH(bool, shown);

    // Only known once the server listens: the redirect names its port.
    QVERIFY(server->start(trusted, 200, R"({"version": "2.0"})"));
    const QUrl serverUrl(QStringLiteral("https://") + server->hostAndPort());
    server->redirectTo = QStringLiteral("https://%1:%2/moved/version.json")
                             .arg(host).arg(serverUrl.port()).toUtf8();
    setUpdateServerForTesting(server->hostAndPort());
    QSignalSpy done(server.get(), &VersionServer::done);
    window = std::make_unique<MainWindow>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    if (shown) {
        QTRY_VERIFY(advisor()->isVisible());
        // One request for the usual path and one for the path it was sent on to.
        QCOMPARE(server->requestLines.size(), 2);
        return;
    }
    QVERIFY(done.count() > 0 || done.wait(5000));
    QTest::qWait(300);
    QVERIFY(!advisor()->isVisible());
    // The certificate is also valid for localhost and the port is the same, so the different host
    // name is the reason for the refusal. The second request must not even be sent.
    QCOMPARE(server->requestLines, QByteArrayList{"GET /updates/tablora/version.json HTTP/1.1"});
}

void tst_UpdateCheck::cancelFadesOutAndFreesThePages()
{
    showAdvisor();
    auto *settingsButton = window->findChild<QPushButton *>("NavSettingsBtn");
    auto *settingsPage = window->findChild<QWidget *>("SettingsMenu");
    clickThroughWindow(settingsButton);
    QVERIFY(!settingsPage->isVisible()); // the veil takes the click

    clickThroughWindow(window->findChild<QPushButton *>("CancelUpdate"));
    // The fade has to reach its end before the notice is hidden; until then it would still cover
    // the page.
    QTRY_COMPARE(advisorOpacity()->opacity(), 0.0);
    QTRY_VERIFY(!advisor()->isVisible());
    // The same click that was swallowed before now reaches the button, which shows that nothing
    // invisible is left on top.
    clickThroughWindow(settingsButton);
    QVERIFY(settingsPage->isVisible());
}

void tst_UpdateCheck::updateOpensProductPageAndEnds()
{
    Browser browser;
    // Without this handler the click below would open the real browser. The guard takes it away
    // again even when a check fails early, and it runs before the browser object it points to is
    // destroyed.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
    const auto forgetBrowser = qScopeGuard([] {
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    });
    showAdvisor();
    CloseWatcher watcher;
    window->installEventFilter(&watcher);

    clickThroughWindow(window->findChild<QPushButton *>("StartUpdate"));
    // Checked right after the click without waiting: the page is opened once, and the window is
    // asked to close within the same click.
    QCOMPARE(browser.opened, QList<QUrl>{QUrl("https://" TABLORA_PRODUCT_HOST "/tablora")});
    QVERIFY(watcher.closed);
    QVERIFY(!window->isVisible());
}

QTEST_MAIN(tst_UpdateCheck)
#include "tst_updatecheck.moc"
