// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TestHttpServer.h"
#include "support/FailureOf.h"
#include "support/TestSupport.h"

#include "records/Failure.h"
#include "records/StructureImage.h"
#include "web/HttpGet.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using namespace std::chrono_literals;

std::pair<int, QByteArray> Split(const HttpResponse& response) { return {response.status, response.body}; }

class HttpGetTest : public ::testing::Test {
protected:
    // What the streaming servers handed to the system before the client went away.
    qint64 streamed = 0;
    static constexpr qint64 kStreamBound = qint64(128) * 1024 * 1024;

    // Chunks as fast as the client takes them, never pausing, up to a bound where it ends the
    // body by itself; only as much is queued as the connection takes.
    void ServeEndlessChunks(QTcpSocket& socket) {
        socket.write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Type: image/png\r\n\r\n");
        const qsizetype piece = 64 * 1024;
        const QByteArray chunk = QByteArray::number(piece, 16) + "\r\n" + QByteArray(piece, 'x') + "\r\n";
        auto queued = std::make_shared<qint64>(0);
        const auto topUp = [&socket, chunk, queued] {
            while (socket.state() == QAbstractSocket::ConnectedState && socket.bytesToWrite() < 4 * chunk.size() &&
                   *queued < kStreamBound) {
                socket.write(chunk);
                *queued += chunk.size();
                if (*queued >= kStreamBound) {
                    socket.write("0\r\n\r\n");
                    socket.disconnectFromHost();
                }
            }
        };
        QObject::connect(&socket, &QTcpSocket::bytesWritten, &socket, [this, topUp](qint64 bytes) {
            streamed += bytes;
            topUp();
        });
        topUp();
    }

    // One byte of a 100-byte body every 50 ms: never quiet long enough for the idle time-out.
    void ServeTrickle(QTcpSocket& socket) {
        socket.write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n");
        auto* timer = new QTimer(&socket);
        auto left = std::make_shared<int>(100);
        QObject::connect(timer, &QTimer::timeout, &socket, [&socket, timer, left] {
            if (socket.state() != QAbstractSocket::ConnectedState) return timer->stop();
            socket.write("x");
            if (--*left == 0) timer->stop();
        });
        timer->start(50);
    }

    const QByteArray png = TestDataBytes("pngsuite/basn6a08.png");
    const QByteArray gif = TestDataBytes("images/hopper.gif");
    const QByteArray errorPage = "<!DOCTYPE html><html><body><h1>Not Found</h1></body></html>";
    std::optional<Qt::CursorShape> cursorWhileServing;

    std::vector<TestHttpRequest> requests;
    TestHttpServer server{[this](QTcpSocket& socket, const TestHttpRequest& request) {
        requests.push_back(request);
        Serve(socket, request.path);
    }};

    void Serve(QTcpSocket& socket, const QByteArray& path) {
        if (const QCursor* cursor = QGuiApplication::overrideCursor()) cursorWhileServing = cursor->shape();
        if (path == "/png") {
            TestHttpServer::Respond(socket, 200, png, {"Content-Type: image/png"});
        } else if (path == "/gif") {
            TestHttpServer::Respond(socket, 200, gif, {"Content-Type: image/gif"});
        } else if (path == "/missing") {
            TestHttpServer::Respond(socket, 404, errorPage, {"Content-Type: text/html"});
        } else if (path == "/empty") {
            TestHttpServer::Respond(socket, 200, {});
        } else if (path.startsWith("/hop/")) {
            const int left = path.mid(5).toInt();
            if (left == 0) {
                TestHttpServer::Respond(socket, 200, png, {"Content-Type: image/png"});
            } else {
                TestHttpServer::Respond(socket, 302, {}, {"Location: /hop/" + QByteArray::number(left - 1)});
            }
        } else if (path == "/declared-huge") {
            // Announces one byte over 64 MiB, sends a little and then keeps the line open.
            socket.write("HTTP/1.1 200 OK\r\nContent-Length: 67108865\r\n\r\n" + QByteArray(1024, 'x'));
        } else if (path == "/endless") {
            // No length at all: the body ends when the connection does.
            socket.write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + QByteArray(4 * 1024 * 1024, 'x'));
            socket.disconnectFromHost();
        } else if (path == "/silent") {
            // Accepts the request and never answers.
        } else if (path == "/busy") {
            TestHttpServer::Respond(socket, 503, errorPage, {"Content-Type: text/html"});
        } else if (path == "/gateway-timeout") {
            TestHttpServer::Respond(socket, 504, errorPage, {"Content-Type: text/html"});
        } else if (path == "/echo") {
            TestHttpServer::Respond(socket, 200, requests.back().method + " " + requests.back().body);
        } else if (path == "/unusual-status") {
            TestHttpServer::Respond(socket, 422, errorPage, {"Content-Type: text/html"});
        } else if (path == "/gzip") {
            TestHttpServer::Respond(socket, 200, Gzip(png), {"Content-Encoding: gzip"});
        } else if (path.startsWith("/corrupt-gzip/")) {
            // A whole gzip answer whose compressed data was damaged on the way.
            QByteArray damaged = Gzip(png);
            for (qsizetype i = 20; i < damaged.size() - 20; i += 7) damaged[i] = char(damaged[i] ^ 0x5A);
            TestHttpServer::Respond(socket, path.mid(14).toInt(), damaged, {"Content-Encoding: gzip"});
        } else if (path == "/gzip-bomb") {
            // 32 MiB of zeros in a few kilobytes.
            static const QByteArray bomb = Gzip(QByteArray(32 * 1024 * 1024, '\0'));
            TestHttpServer::Respond(socket, 200, bomb, {"Content-Encoding: gzip"});
        } else if (path == "/endless-chunked") {
            ServeEndlessChunks(socket);
        } else if (path == "/trickle") {
            ServeTrickle(socket);
        } else {
            TestHttpServer::Respond(socket, 500, "unexpected path " + path);
        }
    }
};

TEST_F(HttpGetTest, DeliversTheStatusAndBodyOfTheFinalResponseWhateverItHolds) {
    struct Case {
        const char* path;
        int status;
        QByteArray body;
        QSize pictureSize;  // empty when the body is no picture
    };
    const Case cases[] = {
        {"/png", 200, png, QImage(TestData("pngsuite/basn6a08.png")).size()},
        {"/gif", 200, gif, QImage(TestData("images/hopper.gif")).size()},
        {"/missing", 404, errorPage, {}},
        {"/unusual-status", 422, errorPage, {}},
        {"/busy", 503, errorPage, {}},
        {"/gateway-timeout", 504, errorPage, {}},
        {"/empty", 200, {}, {}},
        {"/gzip", 200, png, QImage(TestData("pngsuite/basn6a08.png")).size()},
        {"/hop/2", 200, png, QImage(TestData("pngsuite/basn6a08.png")).size()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        QByteArray body;
        int status = 0;
        EXPECT_EQ(FailureOf([&] { std::tie(status, body) = Split(HttpGet(server.Url(c.path))); }), std::nullopt);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(body, c.body);
        if (c.pictureSize.isValid()) {
            EXPECT_EQ(DecodePicture(body).size(), c.pictureSize);
        } else if (!body.isEmpty()) {
            EXPECT_EQ(FailureOf([&] { DecodePicture(body); }), QStringLiteral("Loading bitmap failed."));
        }
    }
}

// A form goes as the body of a POST, typed as form data, and comes back bounded as a GET does.
TEST_F(HttpGetTest, PostsAFormAndDeliversTheAnswer) {
    const QByteArray form = "name=" + QUrl::toPercentEncoding(QStringLiteral("1,2/3-x y"));
    const HttpResponse echoed = HttpPostForm(server.Url("/echo"), form);
    EXPECT_EQ(echoed.status, 200);
    EXPECT_EQ(echoed.body, "POST " + form);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/echo");

    HttpLimits small;
    small.maxBody = 1024 * 1024;
    const auto failure = FailureOf([&] { HttpPostForm(server.Url("/endless"), form, small); });
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->contains(QStringLiteral("larger than 1 MiB"))) << failure->toStdString();
}

// The wait between requests runs the event loop and ends at once on an abort.
TEST_F(HttpGetTest, AWaitRunsTheEventLoopAndEndsOnAnAbort) {
    std::optional<Qt::CursorShape> cursorWhileWaiting;
    QTimer::singleShot(20ms, [&] {
        if (const QCursor* cursor = QGuiApplication::overrideCursor()) cursorWhileWaiting = cursor->shape();
    });
    QElapsedTimer clock;
    clock.start();
    HttpWait(100ms, nullptr);
    EXPECT_GE(clock.elapsed(), 100);
    EXPECT_EQ(cursorWhileWaiting, Qt::WaitCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    HttpAbort abort;
    QTimer::singleShot(50ms, [&] { abort.Abort(); });
    clock.restart();
    EXPECT_THROW(HttpWait(10s, &abort), EAbort);
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_THROW(HttpWait(0ms, &abort), EAbort);
}

TEST_F(HttpGetTest, ShowsTheBusyCursorOnlyWhileTheRequestRuns) {
    HttpGet(server.Url("/png"));
    EXPECT_EQ(cursorWhileServing, Qt::WaitCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    EXPECT_TRUE(FailureOf([&] { HttpGet(server.Url("/hop/6")); }));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(HttpGetTest, FollowsFiveRedirectsButNotSix) {
    EXPECT_EQ(HttpGet(server.Url("/hop/5")).body, png);

    const QUrl six = server.Url("/hop/6");
    const auto failure = FailureOf([&] { HttpGet(six); });
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->contains(six.toDisplayString())) << failure->toStdString();
}

TEST(HttpGet, ReportsARefusedConnectionWithItsUrl) {
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/cgi/cbook.cgi?Struct=C71432").arg(ClosedPort()));
    const auto failure = FailureOf([&] { HttpGet(url); });
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->contains(url.toDisplayString())) << failure->toStdString();
    EXPECT_TRUE(failure->contains(QStringLiteral("refused"), Qt::CaseInsensitive)) << failure->toStdString();
}

TEST_F(HttpGetTest, RefusesOversizedBodiesWithoutWaitingForThem) {
    // The declared length alone must end the download; without that check it would run into
    // the (shortened) time-out instead.
    HttpLimits quick;
    quick.timeout = 5s;
    const auto declared = FailureOf([&] { HttpGet(server.Url("/declared-huge"), quick); });
    ASSERT_TRUE(declared);
    EXPECT_TRUE(declared->contains(QStringLiteral("larger than 64 MiB"))) << declared->toStdString();

    HttpLimits small;
    small.maxBody = 1024 * 1024;
    const auto streamed = FailureOf([&] { HttpGet(server.Url("/endless"), small); });
    ASSERT_TRUE(streamed);
    EXPECT_TRUE(streamed->contains(QStringLiteral("larger than 1 MiB"))) << streamed->toStdString();
}

TEST_F(HttpGetTest, GivesUpWhenTheServerStaysSilent) {
    HttpLimits impatient;
    impatient.timeout = 200ms;
    const QUrl url = server.Url("/silent");
    const auto failure = FailureOf([&] { HttpGet(url, impatient); });
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->contains(url.toDisplayString())) << failure->toStdString();
    EXPECT_TRUE(failure->contains(QStringLiteral("no answer within 0.2 seconds"))) << failure->toStdString();
}

// A body that does not decompress is no body: a damaged gzip answer, whatever its status, and
// one that inflates far beyond what it holds.
TEST_F(HttpGetTest, ABodyThatDoesNotDecompressFails) {
    for (const char* path : {"/corrupt-gzip/200", "/corrupt-gzip/404", "/corrupt-gzip/422", "/gzip-bomb"}) {
        SCOPED_TRACE(path);
        const QUrl url = server.Url(QString::fromLatin1(path));
        const auto failure = FailureOf([&] { HttpGet(url); });
        ASSERT_TRUE(failure);
        EXPECT_TRUE(failure->startsWith(QStringLiteral("The download of %1 failed: ").arg(url.toDisplayString())))
            << failure->toStdString();
    }
}

// A chunked body from a server that never pauses is refused once it passes the limit, not when
// the server is done: Qt would otherwise read on from the socket before handing anything over.
TEST_F(HttpGetTest, EndlessChunkedBodyIsCutOffAtTheLimit) {
    HttpLimits small;
    small.maxBody = 1024 * 1024;
    // Served from this thread, the chunks come in step with the download's own loop; from a
    // thread of its own, the server never pauses.
    FloodServer flood(kStreamBound);
    for (const QUrl& url : {server.Url("/endless-chunked"), flood.Url()}) {
        SCOPED_TRACE(url.toDisplayString().toStdString());
        const auto failure = FailureOf([&] { HttpGet(url, small); });
        ASSERT_TRUE(failure);
        EXPECT_TRUE(failure->contains(QStringLiteral("larger than 1 MiB"))) << failure->toStdString();
    }
    // What the connection itself buffers on the way (a few MiB on loopback) may pass; the
    // servers' whole bound may not.
    EXPECT_LT(streamed, 32 * 1024 * 1024);
    EXPECT_LT(flood.Finish(), 32 * 1024 * 1024);
}

TEST_F(HttpGetTest, ASteadyTrickleEndsAtTheDeadline) {
    HttpLimits limits;
    limits.timeout = 2s;
    limits.deadline = 500ms;
    const QUrl url = server.Url("/trickle");
    const auto failure = FailureOf([&] { HttpGet(url, limits); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(*failure, QStringLiteral("The download of %1 failed: it did not end within 0.5 seconds").arg(url.toDisplayString()));
}

// The abort handle ends a running download at once, and one aborted before it starts never sends.
TEST_F(HttpGetTest, AbortEndsTheDownloadWithoutAMessage) {
    for (const char* path : {"/silent", "/trickle"}) {
        SCOPED_TRACE(path);
        HttpAbort abort;
        HttpLimits limits;
        limits.abort = &abort;
        QTimer::singleShot(100ms, [&] { abort.Abort(); });
        QElapsedTimer clock;
        clock.start();
        EXPECT_THROW(HttpGet(server.Url(QString::fromLatin1(path)), limits), EAbort);
        EXPECT_LT(clock.elapsed(), 2000);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        abort.Abort();  // once it is over, aborting again touches nothing
    }
    bool asked = false;
    TestHttpServer counting{[&](QTcpSocket& socket, const QByteArray&) {
        asked = true;
        TestHttpServer::Respond(socket, 200, png);
    }};
    HttpAbort early;
    early.Abort();
    HttpLimits limits;
    limits.abort = &early;
    EXPECT_THROW(HttpGet(counting.Url("/png"), limits), EAbort);
    QTest::qWait(100);
    EXPECT_FALSE(asked);
}

}  // namespace
