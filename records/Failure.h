// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <exception>
#include <stdexcept>

// A failure that ends the running command; its message is shown to the user as it stands.
class Failure : public std::runtime_error {
public:
    explicit Failure(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message), text_(message) {}

    // A failure that says where it happened: `message` holds what and where on one line (as
    // specdb prints it), `text` alone what happened, `place` alone where (for an error box's
    // second line).
    Failure(const QString& message, const QString& text, const QString& place)
        : std::runtime_error(message.toStdString()), message_(message), text_(text), place_(place) {}

    const QString& Message() const noexcept { return message_; }
    const QString& Text() const noexcept { return text_; }
    const QString& Place() const noexcept { return place_; }

private:
    QString message_;
    QString text_;
    QString place_;
};

// Ends the running command without a message, e.g. when the user answers No to a question
// whose Yes would have let the command go on, or cancels a download.
class EAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};
