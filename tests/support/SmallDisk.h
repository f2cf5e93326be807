// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A real full disk: a tmpfs of a few hundred KiB, mounted in a mount namespace of the calling
// process alone, so that writes fail with ENOSPC as on a full partition. Use it only inside
// RunInChild: the namespace stays the process's for the rest of its life, and the mount vanishes
// with the child. Where mount namespaces or tmpfs mounts are not allowed, ChildSkip says why.

#include "support/ChildProcess.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

class SmallDisk {
public:
    // Mounts a tmpfs of `bytes` (a multiple of the page size) on the existing folder `mountPoint`.
    SmallDisk(const std::string& mountPoint, long bytes) : mountPoint_(mountPoint) {
        EnterOwnMountNamespace();
        // Mounts made from now on stay in this namespace instead of spreading to the others.
        if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) Skip("cannot make / private");
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
        if (mount("tmpfs", mountPoint.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
            Skip("cannot mount a tmpfs on " + mountPoint);
        }
    }

    // Fills the disk so that exactly `bytes` (a multiple of the page size) stay free.
    void LeaveFree(long bytes) {
        const std::string filler = mountPoint_ + "/.filler";
        const int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        static const char zeros[64 * 1024] = {};
        off_t size = 0;
        for (;;) {
            const ssize_t n = write(fd, zeros, sizeof zeros);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            size += n;
        }
        ASSERT_EQ(errno, ENOSPC);
        ASSERT_GE(size, bytes);
        ASSERT_EQ(ftruncate(fd, size - bytes), 0) << std::strerror(errno);
        close(fd);
        ASSERT_EQ(Free(), bytes);
    }

    // The bytes still free.
    long Free() const {
        struct statvfs disk {};
        if (statvfs(mountPoint_.c_str(), &disk) != 0) return -1;
        return long(disk.f_bavail * disk.f_frsize);
    }

    // The name of the file that takes the space, which is no file of the test's own.
    static constexpr const char* kFiller = ".filler";

private:
    [[noreturn]] static void Skip(const std::string& what) {
        throw ChildSkip{what + ": " + std::strerror(errno) + " (a full disk needs a tmpfs of its own)"};
    }

    static bool WriteProcFile(const char* path, const std::string& text) {
        const int fd = open(path, O_WRONLY);
        if (fd < 0) return false;
        const bool written = write(fd, text.data(), text.size()) == ssize_t(text.size());
        close(fd);
        return written;
    }

    // Root (CI) can make a mount namespace directly; another user may make one inside a user
    // namespace of its own, where it is root and its files stay its own.
    static void EnterOwnMountNamespace() {
        if (unshare(CLONE_NEWNS) == 0) return;
        const std::string direct = std::strerror(errno);
        const uid_t uid = geteuid();
        const gid_t gid = getegid();
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            throw ChildSkip{"cannot make a mount namespace (" + direct + "), nor one inside a user namespace (" +
                            std::strerror(errno) + ")"};
        }
        if (!WriteProcFile("/proc/self/setgroups", "deny") ||
            !WriteProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !WriteProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
            Skip("cannot map the user into its user namespace");
        }
    }

    std::string mountPoint_;
};
