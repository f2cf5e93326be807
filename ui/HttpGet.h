// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QUrl>

#include <chrono>
#include <functional>

struct HttpLimits;

// The one way to end a running download from outside it, for a Cancel button shown by the
// caller. The download then throws EAbort, which ends the command without a message.
class HttpAbort {
public:
    // Ends the download this was given to; before it starts, the download ends at once.
    void Abort();
    bool Aborted() const { return aborted_; }

private:
    friend QByteArray HttpGet(const QUrl& url, const HttpLimits& limits);
    std::function<void()> stop_;
    bool aborted_ = false;
};

// The limits of one download. The defaults are the program's; tests shrink them.
struct HttpLimits {
    // Redirects followed in a row; one more fails the download.
    int redirects = 5;
    // The longest wait without any progress, whether connecting, sending or receiving. A slow
    // but steady download is not cut off by it.
    std::chrono::milliseconds timeout{60000};
    // The longest the whole request may take, however steadily it progresses: a server that
    // sends a byte now and then would otherwise hold the window for ever.
    std::chrono::milliseconds deadline{120000};
    // The largest body accepted. A structure drawing is a few kilobytes; anything this large is
    // not one, and holding it would only exhaust memory.
    qint64 maxBody = qint64(64) * 1024 * 1024;
    // Set by a caller that lets the user end the download. User input is then delivered while it
    // runs, so the caller must show a modal dialog (with the Cancel that aborts) as the one thing
    // that reacts; without an abort the program takes no input until the request ends.
    HttpAbort* abort = nullptr;
};

// GET of `url`, synchronous for the caller: a local event loop runs until the request ends, and
// the cursor shows busy when there is a GUI. Follows redirects (never from https to http).
// Returns the body of the final response whatever its status code: an error page is the
// caller's to judge.
// Throws Failure, naming the URL, when there is no complete final response (no connection, a
// host that does not resolve, a broken connection, too many redirects, a time-out, the deadline,
// a failed certificate check, a body that does not decompress) or when the body is too large;
// throws EAbort when the download was aborted.
QByteArray HttpGet(const QUrl& url);
QByteArray HttpGet(const QUrl& url, const HttpLimits& limits);
