// SPDX-License-Identifier: GPL-3.0-or-later
#include "HttpGet.h"

#include "records/Failure.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {

// The busy cursor for as long as the download runs, restored on every way out.
class BusyCursor {
public:
    // The cursor is set only when the application object is a QGuiApplication, so a run without a
    // GUI leaves cursors alone; the destructor restores only what was set.
    BusyCursor() : shown_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        if (shown_) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~BusyCursor() {
        if (shown_) QGuiApplication::restoreOverrideCursor();
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool shown_;
};

// Whether the reply's error only reports the status code of a response that did arrive, as
// Qt does for 4xx and 5xx. Such a response's body is the result; every other error means
// there is no complete final response.
bool OnlyStatusError(const QNetworkReply& reply) {
    // Without a status code no response arrived at all, so any error is a real failure.
    if (!reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) return false;
    const QNetworkReply::NetworkError error = reply.error();
    // The two ranges are the QNetworkReply blocks for content errors (4xx) and server errors
    // (5xx); a 404, for instance, gives ContentNotFoundError, which lies in the first range, so
    // its body is returned to the caller.
    return (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError) ||
           (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError) ||
           error == QNetworkReply::ProtocolInvalidOperationError ||
           error == QNetworkReply::ProxyAuthenticationRequiredError;
}

bool IsRedirectStatus(const QNetworkReply& reply) {
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 300 && status < 400;
}

// Bytes shown in mebibytes with at most six significant digits; 64 * 1024 * 1024 gives "64".
QString MiB(qint64 bytes) { return QString::number(double(bytes) / (1024 * 1024), 'g', 6); }

}  // namespace

QByteArray HttpGet(const QUrl& url) { return HttpGet(url, HttpLimits{}); }

QByteArray HttpGet(const QUrl& url, const HttpLimits& limits) {
    // Which limit ended the download; the first reason set wins, because abort() can itself fire
    // further signals.
    enum class Refusal { None, TimedOut, TooLarge };
    Refusal refusal = Refusal::None;
    QByteArray body;
    QEventLoop loop;
    QTimer quiet;
    // The timer is restarted on every sign of progress, so it fires only after limits.timeout of
    // silence.
    quiet.setSingleShot(true);
    quiet.setInterval(limits.timeout);

    // Declared after everything its reply's handlers touch, so it and the reply go first.
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    // Redirects are followed by Qt itself; one more than limits.redirects ends the reply with an
    // error.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(limits.redirects);

    const BusyCursor busy;
    // The reply belongs to the manager and is deleted with it when the function returns.
    QNetworkReply* reply = manager.get(request);

    const auto refuse = [&](Refusal why) {
        // A second refusal is ignored, so the first reason is the one reported.
        if (refusal != Refusal::None) return;
        refusal = why;
        reply->abort();
    };
    // Strictly greater: a body of exactly maxBody bytes is accepted.
    const auto tooLarge = [&](qint64 bytes) { return bytes > limits.maxBody; };
    const auto checkDeclaredLength = [&] {
        // A redirect's own body is never delivered, so only the final response's length counts.
        if (IsRedirectStatus(*reply)) return;
        bool known = false;
        // A missing or unparsable Content-Length leaves known false, and then only the bytes
        // counted in take can refuse the body.
        const qint64 declared = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && tooLarge(declared)) refuse(Refusal::TooLarge);
    };
    const auto take = [&] {
        const QByteArray chunk = reply->readAll();
        // Checked before appending, so body never grows past maxBody; with maxBody 100 and 90
        // bytes held, a 20-byte chunk refuses the download and is dropped.
        if (tooLarge(body.size() + chunk.size())) {
            refuse(Refusal::TooLarge);
            return;
        }
        body += chunk;
    };
    const auto progressed = [&] { quiet.start(); };

    QObject::connect(&quiet, &QTimer::timeout, &loop, [&] { refuse(Refusal::TimedOut); });
    QObject::connect(reply, &QNetworkReply::uploadProgress, &loop, progressed);
    QObject::connect(reply, &QNetworkReply::redirected, &loop, progressed);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        progressed();
        checkDeclaredLength();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        progressed();
        checkDeclaredLength();
        if (refusal == Refusal::None) take();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);

    quiet.start();
    // Checking isFinished first keeps the loop from waiting for a finished signal that has already
    // passed; with user input excluded, the window takes no clicks or keys while it waits.
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    quiet.stop();
    // Bytes that arrived without a last readyRead are collected here, still under the size limit.
    if (refusal == Refusal::None) take();
    // The handlers capture locals by reference, so none may run once the function starts to
    // unwind.
    reply->disconnect();

    const QString where = url.toDisplayString();
    // Refusals are reported first, because abort() also leaves the reply with an error that would
    // otherwise read as a plain failure.
    switch (refusal) {
    case Refusal::TimedOut:
        throw Failure(QStringLiteral("The download of %1 failed: no answer within %2 seconds")
                          .arg(where, QString::number(double(limits.timeout.count()) / 1000, 'g', 6)));
    case Refusal::TooLarge:
        throw Failure(QStringLiteral("The download of %1 was refused: the answer is larger than %2 MiB")
                          .arg(where, MiB(limits.maxBody)));
    case Refusal::None:
        break;
    }
    // Status-only errors such as 4xx and 5xx fall through, so the caller gets the error page's
    // body.
    if (reply->error() != QNetworkReply::NoError && !OnlyStatusError(*reply)) {
        throw Failure(QStringLiteral("The download of %1 failed: %2").arg(where, reply->errorString()));
    }
    return body;
}
