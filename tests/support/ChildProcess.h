// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Runs part of a test in a forked child process, for what must not touch the test process itself:
// a file-size limit, another user, a mount namespace of its own. Inside the child the usual
// GoogleTest assertions work; their messages appear in the test's output, and a failed one makes
// the child, and so the test, fail.
//
//     RUN_IN_CHILD([&] {
//         FileSizeLimit limit(0);
//         EXPECT_THROW(...);
//     });

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <iostream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

// Thrown inside the child when something the test needs is not allowed on this machine; the test
// is then skipped with this reason.
struct ChildSkip {
    std::string reason;
};

struct ChildOutcome {
    bool passed = false;
    bool skipped = false;
    std::string message;  // why the test was skipped, or how the child failed
};

namespace child_process {

inline int FailedParts() {
    const testing::TestResult* result = testing::UnitTest::GetInstance()->current_test_info()->result();
    int failed = 0;
    for (int i = 0; i < result->total_part_count(); ++i) failed += result->GetTestPartResult(i).failed() ? 1 : 0;
    return failed;
}

inline void WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += std::size_t(n);
    }
}

}  // namespace child_process

// Runs `body` in a child process and waits for it. A child that hangs is ended after
// `timeoutSeconds` and counts as failed.
inline ChildOutcome RunInChild(const std::function<void()>& body, unsigned timeoutSeconds = 120) {
    constexpr int kSkipped = 77;
    int ends[2];
    if (pipe(ends) != 0) return {false, false, std::string("no pipe to the child: ") + std::strerror(errno)};
    const int failedBefore = child_process::FailedParts();
    // Whatever waits in the buffers would otherwise be written twice.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        const int error = errno;
        close(ends[0]);
        close(ends[1]);
        return {false, false, std::string("fork failed: ") + std::strerror(error)};
    }
    if (pid == 0) {
        close(ends[0]);
        alarm(timeoutSeconds);
        int status = 1;
        try {
            body();
            status = child_process::FailedParts() > failedBefore ? 1 : 0;
        } catch (const ChildSkip& skip) {
            child_process::WriteAll(ends[1], skip.reason);
            status = kSkipped;
        } catch (const std::exception& exception) {
            child_process::WriteAll(ends[1], std::string("the child threw: ") + exception.what());
        } catch (...) {
            child_process::WriteAll(ends[1], "the child threw an exception");
        }
        std::cout.flush();
        std::fflush(nullptr);
        _exit(status);  // no destructors or exit handlers of the test process's objects
    }
    close(ends[1]);
    std::string message;
    char buffer[512];
    for (;;) {
        const ssize_t n = read(ends[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        message.append(buffer, std::size_t(n));
    }
    close(ends[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return {false, false, std::string("waitpid failed: ") + std::strerror(errno)};
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {true, false, {}};
    if (WIFEXITED(status) && WEXITSTATUS(status) == kSkipped) return {false, true, message};
    if (WIFSIGNALED(status)) {
        return {false, false,
                "the child process ended by signal " + std::to_string(WTERMSIG(status)) + " (" +
                    strsignal(WTERMSIG(status)) + ")" + (message.empty() ? "" : ": " + message)};
    }
    return {false, false, message.empty() ? "the child process failed; its messages are above" : message};
}

// Runs the lambda in a child process; the test fails with the child and is skipped when the
// child found that what it needs is not allowed here.
#define RUN_IN_CHILD(...)                                                      \
    do {                                                                       \
        const ChildOutcome childOutcome_ = RunInChild(__VA_ARGS__);            \
        if (childOutcome_.skipped) GTEST_SKIP() << childOutcome_.message;      \
        EXPECT_TRUE(childOutcome_.passed) << childOutcome_.message;            \
    } while (false)
