// SPDX-License-Identifier: GPL-3.0-or-later
// A local server that answers like PubChem's PUG REST service, from the files in
// tests/data/pubchem, and records the requests it saw.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class QThread;
class QTcpSocket;
class TestHttpServer;
struct TestHttpRequest;

// What the server saw of one request. The path is as sent (percent-encoded), without the base.
struct FakePubChemRequest {
    QByteArray method;
    QByteArray path;  // "/compound/name/benzene/cids/JSON"
    QByteArray body;  // a POST's form data: "name=..."
    qint64 atMs;      // when its header and body had arrived, since the server started
};

// The names, keys and CIDs it knows (names ignoring case; the same by GET and by POST):
//   benzene, 71-43-2, the key UHOVQNZJYSORNB-UHFFFAOYSA-N, CID 241: benzene, with its synonyms
//   xylene: three compounds, CIDs 7237, 7929, 7809 (only 7929 has synonyms)
//   many: 23 compounds, CIDs 1001 to 1023, each with a made-up title, none with synonyms
//   benzene/toluene: benzene, a name that must go by POST
//   any other name, key or CID: 404 with the fault PUGREST.NotFound "No CID found"
// and, as names, the ways a service fails:
//   busy: 503 with PUGREST.ServerBusy      busy-html: 503 with an HTML page
//   slow: 504 with an HTML page            html-page: 200 with an HTML page
//   bad-request: 400 with PUGREST.BadRequest "Invalid input"
//   server-error: 500 with no body        truncated: benzene's CID list cut short
//   oversized: a valid CID list over 1 MiB silent: the request is never answered
class FakePubChem {
public:
    // On the caller's thread the server answers while the caller's event loop runs (a lookup's
    // requests run one); on a thread of its own it answers a program running meanwhile.
    enum class Thread { Caller, Own };
    explicit FakePubChem(Thread thread = Thread::Caller);
    ~FakePubChem();
    FakePubChem(const FakePubChem&) = delete;
    FakePubChem& operator=(const FakePubChem&) = delete;

    // "http://127.0.0.1:PORT/rest/pug", as --pubchem takes it.
    QUrl Base() const;

    // The requests seen so far, in order.
    std::vector<FakePubChemRequest> Requests() const;
    void ClearRequests();

    // Answers `path` (below the base, as sent) with this instead of what the files say; status 0
    // leaves it unanswered.
    void Answer(const QByteArray& path, int status, const QByteArray& body,
                const QByteArray& contentType = "application/json");

private:
    struct Canned {
        int status;
        QByteArray body;
        QByteArray contentType;
    };

    void Serve(QTcpSocket& socket, const TestHttpRequest& request);

    mutable std::mutex mutex_;  // guards requests_ and answers_, which both threads touch
    std::vector<FakePubChemRequest> requests_;
    std::map<QByteArray, Canned> answers_;
    QThread* thread_ = nullptr;
    std::unique_ptr<TestHttpServer> server_;
    QUrl base_;
    std::chrono::steady_clock::time_point start_;
};
