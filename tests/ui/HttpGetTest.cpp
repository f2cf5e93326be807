// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestHttpServer.h"
#include "support/TestSupport.h"

#include "records/Failure.h"
#include "records/StructureImage.h"
#include "ui/HttpGet.h"

#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace std::chrono_literals;

// Unlike TestDataBytes, an unreadable file records a test failure, yet readAll's empty result is
// still returned so the fixture can be built.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) ADD_FAILURE() << "cannot read " << path.toStdString();
    return file.readAll();
}

// The failure's message, or nothing when the call succeeded.
template <typename Call>
std::optional<QString> FailureOf(Call call) {
    // Only Failure is caught; any other exception leaves FailureOf unchanged.
    try {
        call();
    } catch (const Failure& failure) {
        return failure.Message();
    }
    return std::nullopt;
}

// Each test gets a fresh server whose paths each act out one server behaviour. Requests are
// answered on the test thread while HttpGet waits.
class HttpGetTest : public ::testing::Test {
protected:
    const QByteArray png = FileBytes(TestData("pngsuite/basn6a08.png"));
    const QByteArray gif = FileBytes(TestData("images/hopper.gif"));
    const QByteArray errorPage = "<!DOCTYPE html><html><body><h1>Not Found</h1></body></html>";
    // Stays empty unless a request arrives while an override cursor is set.
    std::optional<Qt::CursorShape> cursorWhileServing;

    TestHttpServer server{[this](QTcpSocket& socket, const QByteArray& path) { Serve(socket, path); }};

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
            // "/hop/n" takes n redirects: "/hop/2" sends to "/hop/1", then to "/hop/0", which
            // serves the PNG.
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
            // With no length sent, only the closed connection marks where the body ends.
            socket.disconnectFromHost();
        } else if (path == "/silent") {
            // Accepts the request and never answers.
        } else {
            // Any other path answers 500 with the path in the body.
            TestHttpServer::Respond(socket, 500, "unexpected path " + path);
        }
    }
};

// A 404 and an empty 200 are no failures: HttpGet hands back the body of the last response,
// whatever its status.
TEST_F(HttpGetTest, DeliversTheBodyOfTheFinalResponseWhateverItHolds) {
    struct Case {
        const char* path;
        QByteArray body;
        QSize pictureSize;  // empty when the body is no picture
    };
    const Case cases[] = {
        {"/png", png, QImage(TestData("pngsuite/basn6a08.png")).size()},
        {"/gif", gif, QImage(TestData("images/hopper.gif")).size()},
        {"/missing", errorPage, {}},
        {"/empty", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        QByteArray body;
        EXPECT_EQ(FailureOf([&] { body = HttpGet(server.Url(c.path)); }), std::nullopt);
        EXPECT_EQ(body, c.body);
        // A default QSize is invalid, so {} marks a body that is no picture.
        if (c.pictureSize.isValid()) {
            EXPECT_EQ(DecodePicture(body).size(), c.pictureSize);
        } else if (!body.isEmpty()) {
            // Bodies that are no picture must fail to decode with this message; the empty body is
            // not tried.
            EXPECT_EQ(FailureOf([&] { DecodePicture(body); }), QStringLiteral("Loading bitmap failed."));
        }
    }
}

TEST_F(HttpGetTest, ShowsTheBusyCursorOnlyWhileTheRequestRuns) {
    HttpGet(server.Url("/png"));
    // The wait cursor is set while the server handles the request and removed once HttpGet
    // returns.
    EXPECT_EQ(cursorWhileServing, Qt::WaitCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // /hop/6 exceeds the redirect limit, so this checks that the cursor is also removed on
    // failure.
    EXPECT_TRUE(FailureOf([&] { HttpGet(server.Url("/hop/6")); }));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(HttpGetTest, FollowsFiveRedirectsButNotSix) {
    // Five redirects succeed and give the final body. Six fail, with the first URL asked for in
    // the message.
    EXPECT_EQ(HttpGet(server.Url("/hop/5")), png);

    const QUrl six = server.Url("/hop/6");
    const auto failure = FailureOf([&] { HttpGet(six); });
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->contains(six.toDisplayString())) << failure->toStdString();
}

TEST(HttpGet, ReportsARefusedConnectionWithItsUrl) {
    // ClosedPort makes the connection be refused. The message must repeat the whole URL, query
    // included, and say "refused".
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
    // /endless sends 4 MiB without a length, so the 1 MiB limit must trip while streaming. The
    // message names the limit that was set.
    small.maxBody = 1024 * 1024;
    const auto streamed = FailureOf([&] { HttpGet(server.Url("/endless"), small); });
    ASSERT_TRUE(streamed);
    EXPECT_TRUE(streamed->contains(QStringLiteral("larger than 1 MiB"))) << streamed->toStdString();
}

TEST_F(HttpGetTest, GivesUpWhenTheServerStaysSilent) {
    HttpLimits impatient;
    // 200 ms appears in the message as "0.2 seconds".
    impatient.timeout = 200ms;
    const QUrl url = server.Url("/silent");
    const auto failure = FailureOf([&] { HttpGet(url, impatient); });
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->contains(url.toDisplayString())) << failure->toStdString();
    EXPECT_TRUE(failure->contains(QStringLiteral("no answer within 0.2 seconds"))) << failure->toStdString();
}

}  // namespace
