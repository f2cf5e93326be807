// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// File permissions as an ordinary user meets them. Root, which CI runs as, writes into every
// folder, so a permission test drops to the user nobody (65534) in a child process (RunInChild).
// A test that already runs as another user than root keeps its user.

#include "support/ChildProcess.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include <grp.h>
#include <unistd.h>

constexpr uid_t kUnprivilegedUser = 65534;
constexpr gid_t kUnprivilegedGroup = 65534;

// Gives the test's folder to the user the child becomes, so that it may work there.
inline void GiveToUnprivilegedUser(const std::string& path) {
    if (geteuid() != 0) return;
    if (chown(path.c_str(), kUnprivilegedUser, kUnprivilegedGroup) != 0) {
        ADD_FAILURE() << "chown " << path << ": " << std::strerror(errno);
    }
}

// Turns the calling process into the unprivileged user for good: groups, then group, then user,
// each real, effective and saved, so that nothing can be taken back.
inline void BecomeUnprivilegedUser() {
    if (geteuid() != 0) return;
    if (setgroups(0, nullptr) != 0 || setresgid(kUnprivilegedGroup, kUnprivilegedGroup, kUnprivilegedGroup) != 0 ||
        setresuid(kUnprivilegedUser, kUnprivilegedUser, kUnprivilegedUser) != 0) {
        throw ChildSkip{std::string("cannot become the unprivileged user 65534: ") + std::strerror(errno)};
    }
    uid_t real, effective, saved;
    if (getresuid(&real, &effective, &saved) != 0 || real != kUnprivilegedUser || effective != kUnprivilegedUser ||
        saved != kUnprivilegedUser) {
        throw std::runtime_error("the process is still root after setresuid");
    }
}
