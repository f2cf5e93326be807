// SPDX-License-Identifier: GPL-3.0-or-later
// The message of the Failure a call throws, for tests that check what the user would read.
#pragma once

#include "records/Failure.h"

#include <QString>

#include <optional>

// The failure's message, or nothing when the call succeeded.
template <typename Call>
std::optional<QString> FailureOf(Call call) {
    try {
        call();
    } catch (const Failure& failure) {
        return failure.Message();
    }
    return std::nullopt;
}
