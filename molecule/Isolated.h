// SPDX-License-Identifier: GPL-3.0-or-later
// Work that may crash or hang, done in a child process with a time bound.
#pragma once

#include <functional>
#include <string>

// What the child returned, or why it returned nothing.
struct IsolatedResult {
    bool ok = false;
    std::string bytes;    // what `work` returned, when ok
    std::string problem;  // "it crashed", "it took longer than 3 s"
};

// Runs `work` in a forked copy of this process and hands back the bytes it returns. A crash, an
// abort or a hang of the child costs the answer, never the caller's process: a child that runs
// longer than `timeoutMs` is killed. `work` may only compute: the child shares no state back,
// runs no other thread and leaves by _exit.
IsolatedResult RunIsolated(const std::function<std::string()>& work, int timeoutMs);
