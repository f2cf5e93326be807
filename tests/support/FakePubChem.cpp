// SPDX-License-Identifier: GPL-3.0-or-later
// The fake PubChem: routes PUG REST requests to the answer files, or to the failure a name asks for.
#include "support/FakePubChem.h"

#include "support/TestHttpServer.h"

#include <QEventLoop>
#include <QFile>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QThread>

#include <future>
#include <optional>

namespace {

const QByteArray kBase = "/rest/pug";
const QByteArray kProperties = "Title,IUPACName,MolecularFormula,InChI,InChIKey";

QByteArray AnswerFile(const char* name) {
    QFile file(QStringLiteral(SPECEDIT_TESTDATA "/pubchem/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly)) qFatal("fake PubChem: cannot read %s", name);
    return file.readAll();
}

void RespondJson(QTcpSocket& socket, int status, const QByteArray& body) {
    TestHttpServer::Respond(socket, status, body, {"Content-Type: application/json"});
}

void RespondHtml(QTcpSocket& socket, int status, const char* file) {
    TestHttpServer::Respond(socket, status, AnswerFile(file), {"Content-Type: text/html"});
}

void NotFound(QTcpSocket& socket) { RespondJson(socket, 404, AnswerFile("not-found.json")); }

// The 23 compounds that "many" finds: CIDs 1001 to 1023.
constexpr int kManyFirst = 1001, kManyCount = 23;

QByteArray ManyCids() {
    QByteArrayList cids;
    for (int i = 0; i < kManyCount; ++i) cids << QByteArray::number(kManyFirst + i);
    return "{\"IdentifierList\": {\"CID\": [" + cids.join(", ") + "]}}";
}

// The properties of some of the "many" compounds, or nothing when `list` names others.
std::optional<QByteArray> ManyProperties(const QByteArray& list) {
    QByteArrayList entries;
    for (const QByteArray& cid : list.split(',')) {
        const int number = cid.toInt();
        if (number < kManyFirst || number >= kManyFirst + kManyCount) return std::nullopt;
        entries << "{\"CID\": " + cid + ", \"Title\": \"Compound " + cid +
                       "\", \"MolecularFormula\": \"CH4\", \"InChI\": \"InChI=1S/CH4/h1H4\", "
                       "\"InChIKey\": \"VNWKTOKETHGBQD-UHFFFAOYSA-N\"}";
    }
    return "{\"PropertyTable\": {\"Properties\": [" + entries.join(", ") + "]}}";
}

// The answer to a name's CID list, by GET or by POST alike.
void ServeName(QTcpSocket& socket, const QString& name) {
    const QString key = name.toLower();
    if (key == u"benzene" || key == u"71-43-2" || key == u"benzene/toluene") {
        RespondJson(socket, 200, AnswerFile("benzene-cids.json"));
    } else if (key == u"xylene") {
        RespondJson(socket, 200, AnswerFile("xylene-cids.json"));
    } else if (key == u"many") {
        RespondJson(socket, 200, ManyCids());
    } else if (key == u"busy") {
        RespondJson(socket, 503, AnswerFile("busy.json"));
    } else if (key == u"busy-html") {
        RespondHtml(socket, 503, "busy.html");
    } else if (key == u"slow") {
        RespondHtml(socket, 504, "gateway-timeout.html");
    } else if (key == u"html-page") {
        RespondHtml(socket, 200, "error-page.html");
    } else if (key == u"bad-request") {
        RespondJson(socket, 400, AnswerFile("bad-request.json"));
    } else if (key == u"server-error") {
        TestHttpServer::Respond(socket, 500, {});
    } else if (key == u"truncated") {
        const QByteArray whole = AnswerFile("benzene-cids.json");
        RespondJson(socket, 200, whole.left(whole.size() / 2));
    } else if (key == u"oversized") {
        RespondJson(socket, 200, "{\"IdentifierList\": {\"CID\": [" + QByteArray("241, ").repeated(300000) + "241]}}");
    } else if (key == u"silent") {
        // Accepted, never answered.
    } else {
        NotFound(socket);
    }
}

QString FormName(const QByteArray& form) {
    for (QByteArray pair : form.split('&')) {
        if (!pair.startsWith("name=")) continue;
        pair = pair.mid(5).replace('+', ' ');
        return QString::fromUtf8(QByteArray::fromPercentEncoding(pair));
    }
    return {};
}

}  // namespace

FakePubChem::FakePubChem(Thread thread) : start_(std::chrono::steady_clock::now()) {
    const auto make = [this] {
        server_ = std::make_unique<TestHttpServer>(
            TestHttpServer::RequestHandler([this](QTcpSocket& socket, const TestHttpRequest& request) { Serve(socket, request); }));
    };
    if (thread == Thread::Caller) {
        make();
    } else {
        std::promise<void> ready;
        thread_ = QThread::create([&ready, make, this] {
            make();
            ready.set_value();
            QEventLoop loop;
            loop.exec();  // until the thread is told to quit
            server_.reset();
        });
        thread_->start();
        ready.get_future().wait();
    }
    base_ = server_->Url(QString::fromLatin1(kBase));
}

FakePubChem::~FakePubChem() {
    if (!thread_) return;
    thread_->quit();
    thread_->wait();
    delete thread_;
}

QUrl FakePubChem::Base() const { return base_; }

std::vector<FakePubChemRequest> FakePubChem::Requests() const {
    const std::lock_guard lock(mutex_);
    return requests_;
}

void FakePubChem::ClearRequests() {
    const std::lock_guard lock(mutex_);
    requests_.clear();
}

void FakePubChem::Answer(const QByteArray& path, int status, const QByteArray& body, const QByteArray& contentType) {
    const std::lock_guard lock(mutex_);
    answers_[path] = Canned{status, body, contentType};
}

void FakePubChem::Serve(QTcpSocket& socket, const TestHttpRequest& request) {
    const QByteArray path = request.path.startsWith(kBase + '/') ? request.path.mid(kBase.size()) : QByteArray();
    std::optional<Canned> canned;
    {
        const std::lock_guard lock(mutex_);
        const qint64 at = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
        requests_.push_back({request.method, path.isNull() ? request.path : path, request.body, at});
        const auto it = answers_.find(path);
        if (it != answers_.end()) canned = it->second;
    }
    if (canned) {
        if (canned->status == 0) return;  // never answered
        TestHttpServer::Respond(socket, canned->status, canned->body, {"Content-Type: " + canned->contentType});
        return;
    }
    if (path.isNull()) return RespondHtml(socket, 404, "error-page.html");

    static const QRegularExpression name(QStringLiteral("^/compound/name/([^/]+)/cids/JSON$"));
    static const QRegularExpression key(QStringLiteral("^/compound/inchikey/([^/]+)/cids/JSON$"));
    static const QRegularExpression properties(QStringLiteral("^/compound/cid/([0-9,]+)/property/([^/]+)/JSON$"));
    static const QRegularExpression synonyms(QStringLiteral("^/compound/cid/([0-9]+)/synonyms/JSON$"));
    const QString text = QString::fromLatin1(path);
    QRegularExpressionMatch match;
    if (request.method == "POST" && path == "/compound/name/cids/JSON") {
        ServeName(socket, FormName(request.body));
    } else if (request.method != "GET") {
        RespondJson(socket, 400, AnswerFile("bad-request.json"));
    } else if ((match = name.match(text)).hasMatch()) {
        ServeName(socket, QString::fromUtf8(QByteArray::fromPercentEncoding(match.captured(1).toLatin1())));
    } else if ((match = key.match(text)).hasMatch()) {
        if (match.captured(1) == u"UHOVQNZJYSORNB-UHFFFAOYSA-N") RespondJson(socket, 200, AnswerFile("benzene-cids.json"));
        else NotFound(socket);
    } else if ((match = properties.match(text)).hasMatch()) {
        const QByteArray list = match.captured(1).toLatin1();
        if (match.captured(2).toLatin1() != kProperties) RespondJson(socket, 400, AnswerFile("bad-request.json"));
        else if (list == "241") RespondJson(socket, 200, AnswerFile("benzene-properties.json"));
        else if (list == "7237,7929,7809") RespondJson(socket, 200, AnswerFile("xylene-properties.json"));
        else if (const auto many = ManyProperties(list)) RespondJson(socket, 200, *many);
        else NotFound(socket);
    } else if ((match = synonyms.match(text)).hasMatch()) {
        if (match.captured(1) == u"241") RespondJson(socket, 200, AnswerFile("benzene-synonyms.json"));
        else if (match.captured(1) == u"7929") RespondJson(socket, 200, AnswerFile("xylene-synonyms.json"));
        else NotFound(socket);
    } else {
        RespondJson(socket, 400, AnswerFile("bad-request.json"));
    }
}
