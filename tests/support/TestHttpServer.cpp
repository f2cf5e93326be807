// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestHttpServer.h"

#include <QtEndian>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <memory>

namespace {

// The body's length as the header announces it; 0 without one.
qsizetype ContentLength(const QByteArray& header) {
    // Splits on '\n' alone. trimmed() drops the '\r' left at each line's end and the name is
    // compared in lower case, so "content-length: 12" and "Content-Length:12\r" both give 12. A
    // value that is no number gives 0, as toLongLong does.
    for (const QByteArray& line : header.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length") return line.mid(colon + 1).trimmed().toLongLong();
    }
    return 0;
}

}  // namespace

// Wraps a path-only handler in the request form, so both constructors share one server. The method
// and the body are dropped before the call.
TestHttpServer::TestHttpServer(Handler handler)
    : TestHttpServer(RequestHandler([handler = std::move(handler)](QTcpSocket& socket, const TestHttpRequest& request) {
          handler(socket, request.path);
      })) {}

// listen() without a port lets the system pick a free one on 127.0.0.1. When no port can be had,
// qFatal ends the whole test program.
TestHttpServer::TestHttpServer(RequestHandler handler) : handler_(std::move(handler)) {
    if (!server_.listen(QHostAddress::LocalHost)) qFatal("test server: %s", qPrintable(server_.errorString()));
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
        // Takes every waiting connection in turn, since one newConnection signal may stand for
        // several.
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            struct Pending {
                QByteArray bytes;
                bool answered = false;
            };
            // Each connection gets its own buffer and answered flag. The readyRead lambda holds
            // the shared_ptr, so they live as long as that connection's connection to the signal.
            auto pending = std::make_shared<Pending>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, pending] {
                // Bytes are read even after the answer, so that later data is drained and dropped;
                // each connection serves one request only.
                const QByteArray bytes = socket->readAll();
                if (pending->answered) return;
                pending->bytes += bytes;
                // Until the blank line that ends the header has arrived, each readyRead only
                // appends.
                const qsizetype end = pending->bytes.indexOf("\r\n\r\n");
                if (end < 0) return;
                const QByteArray header = pending->bytes.left(end);
                const qsizetype length = ContentLength(header);
                // Example: with the header ending at offset 40 and Content-Length 5, the handler
                // waits until 40 + 4 + 5 = 49 bytes are buffered. Fewer bytes return and wait for
                // the next readyRead.
                if (pending->bytes.size() < end + 4 + length) return;
                pending->answered = true;
                // The request line is split on spaces: "GET /png?x=1 HTTP/1.1" gives method "GET"
                // and path "/png?x=1". A header of one line has no CRLF, and left(-1) keeps it
                // whole. value() gives an empty array for a missing part.
                const QList<QByteArray> requestLine = header.left(header.indexOf("\r\n")).split(' ');
                handler_(*socket, TestHttpRequest{requestLine.value(0), requestLine.value(1), pending->bytes.mid(end + 4, length)});
            });
        }
    });
}

QUrl TestHttpServer::Url(const QString& path) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
}

void TestHttpServer::Respond(QTcpSocket& socket, int status, const QByteArray& body,
                             const QList<QByteArray>& headers) {
    // Every status gets the same reason phrase. The length and "Connection: close" always come
    // first, then the caller's headers, each given without its CRLF.
    QByteArray answer = "HTTP/1.1 " + QByteArray::number(status) + " Status\r\n";
    answer += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    answer += "Connection: close\r\n";
    for (const QByteArray& header : headers) answer += header + "\r\n";
    answer += "\r\n" + body;
    socket.write(answer);
    // disconnectFromHost lets the written answer go out before the socket closes.
    socket.disconnectFromHost();
}

// Lets the system pick a free port, notes it and closes the listener, so nothing listens on that
// port afterwards.
quint16 ClosedPort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost)) qFatal("test server: %s", qPrintable(probe.errorString()));
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

namespace {

// Table-driven CRC-32, as gzip's trailer carries it. The 256-entry table is built once, on the
// first call. After that each byte costs one lookup and one shift, with the register inverted
// before and after.
quint32 Crc32(const QByteArray& bytes) {
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) crc = table[(crc ^ quint8(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

}  // namespace

QByteArray Gzip(const QByteArray& bytes) {
    // qCompress gives a 4-byte length, then a zlib stream: a 2-byte header, the raw deflate data
    // and a 4-byte checksum. gzip wants the raw data between its own header and trailer.
    const QByteArray zlib = qCompress(bytes, 9);
    // Example: for 30 bytes from qCompress, sliced(6, 20) keeps bytes 6 to 25. This drops the
    // 4-byte length and the 2-byte zlib header in front and the 4-byte checksum at the end.
    const QByteArray deflate = zlib.sliced(4 + 2, zlib.size() - 4 - 2 - 4);
    // gzip's fixed 10-byte header; the raw deflate data follows it directly.
    QByteArray gzip("\x1F\x8B\x08\x00\x00\x00\x00\x00\x02\xFF", 10);
    gzip += deflate;
    char trailer[8];
    // The trailer holds the CRC of the uncompressed bytes, then their length, each as 4 bytes
    // little-endian. The cast keeps the length modulo 2^32.
    qToLittleEndian<quint32>(Crc32(bytes), trailer);
    qToLittleEndian<quint32>(quint32(bytes.size()), trailer + 4);
    return gzip + QByteArray(trailer, 8);
}

// The address is zeroed, so the bind gets port 0 and the system chooses the port; getsockname
// reads it back. Any failed step ends the program through qFatal. A backlog of 1 suffices for the
// one client served.
FloodServer::FloodServer(qint64 bound) : bound_(bound) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 1) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        qFatal("flood server: %s", std::strerror(errno));
    port_ = ntohs(address.sin_port);
    // Serving starts at once. The destructor's join returns because every wait in Serve has a
    // time-out.
    thread_ = std::thread([this] { Serve(); });
}

// Joins before closing the listener, which Serve may still be polling and accepting on.
FloodServer::~FloodServer() {
    Finish();
    ::close(listener_);
}

QUrl FloodServer::Url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/flood").arg(port_)); }

// After the join, sent_ is final. A second call returns the same count, because a joined thread is
// no longer joinable.
qint64 FloodServer::Finish() {
    if (thread_.joinable()) thread_.join();
    return sent_;
}

void FloodServer::Serve() {
    // Nothing here waits for ever: a client that never comes or never reads ends the serving.
    pollfd waiting{listener_, POLLIN, 0};
    // Waits up to 10 s for the one client. A time-out or an error ends serving with sent_ still 0.
    if (::poll(&waiting, 1, 10000) != 1) return;
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return;
    // With these time-outs, a client that stops reading or writing makes recv or send fail after
    // 10 s rather than block.
    const timeval patience{10, 0};
    ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    ::setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
    QByteArray request;
    char buffer[4096];
    // Reads only up to the header's blank line; any request body is left unread. A closed or
    // timed-out recv also leaves the loop, and the flood still starts.
    while (!request.contains("\r\n\r\n")) {
        const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        request.append(buffer, got);
    }
    const auto send = [&](const QByteArray& bytes) {
        for (qsizetype at = 0; at < bytes.size();) {
            // MSG_NOSIGNAL turns a send to a departed client into an error instead of SIGPIPE.
            // Partial sends advance `at`, and sent_ counts only bytes the system accepted.
            const ssize_t put = ::send(client, bytes.constData() + at, size_t(bytes.size() - at), MSG_NOSIGNAL);
            if (put <= 0) return false;
            at += put;
            sent_ += put;
        }
        return true;
    };
    // Chunks of 1 KiB, which the client parses more slowly than loopback delivers them, so that
    // its socket never runs dry.
    const qsizetype piece = 1024;
    // Each chunk is "400\r\n", 1024 'x' and "\r\n", which is 1031 bytes. 64 of them make one batch
    // of 65 984 bytes per send.
    const QByteArray chunk = (QByteArray::number(piece, 16) + "\r\n" + QByteArray(piece, 'x') + "\r\n").repeated(64);
    // After this 72-byte head, batches go out while sent_ is below bound, checked only between
    // batches. For bound 100000 that is 72 + 2 × 65 984 = 132 040 bytes.
    bool open = send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Type: image/png\r\n\r\n");
    while (open && sent_ < bound_) open = send(chunk);
    // The closing zero chunk goes out only when every send succeeded; a client that left gets just
    // the close.
    if (open) send("0\r\n\r\n");
    ::close(client);
}
