// SPDX-License-Identifier: GPL-3.0-or-later
// Local HTTP servers for the tests of the HTTP client and of what uses it.
#pragma once

#include <QByteArray>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <atomic>
#include <functional>
#include <thread>

// What a client asked: the request line's method and path (with its query), and the body as
// its Content-Length announced it.
struct TestHttpRequest {
    QByteArray method;
    QByteArray path;
    QByteArray body;
};

// A small HTTP/1.1 server on 127.0.0.1 for download tests. It runs on the thread that made it:
// on the test's own, the download's local event loop serves both sides. Each request goes to the
// handler once its header and body have arrived; the handler answers on the socket, or not at all.
class TestHttpServer {
public:
    using Handler = std::function<void(QTcpSocket& socket, const QByteArray& path)>;
    using RequestHandler = std::function<void(QTcpSocket& socket, const TestHttpRequest& request)>;

    explicit TestHttpServer(Handler handler);
    explicit TestHttpServer(RequestHandler handler);

    QUrl Url(const QString& path) const;

    // A complete answer with Content-Length, then the connection is closed.
    static void Respond(QTcpSocket& socket, int status, const QByteArray& body,
                        const QList<QByteArray>& headers = {});

private:
    QTcpServer server_;
    RequestHandler handler_;
};

// A port on 127.0.0.1 on which nothing listens, so connecting to it is refused.
quint16 ClosedPort();

// The bytes in gzip's format (RFC 1952), as a server sends them with "Content-Encoding: gzip".
QByteArray Gzip(const QByteArray& bytes);

// A server on a thread of its own, for the one thing the test thread cannot do: answer with a
// chunked body that never pauses, as fast as the connection takes it. It serves one request,
// stops by itself once `bound` bytes are sent, and stops early when the client goes away.
class FloodServer {
public:
    explicit FloodServer(qint64 bound);
    ~FloodServer();
    FloodServer(const FloodServer&) = delete;
    FloodServer& operator=(const FloodServer&) = delete;

    QUrl Url() const;
    // Waits until the server is done and says how many bytes the system took from it.
    qint64 Finish();

private:
    void Serve();

    qint64 bound_;
    int listener_ = -1;
    quint16 port_ = 0;
    std::atomic<qint64> sent_{0};
    std::thread thread_;
};
