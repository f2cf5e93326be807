// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Writing many files into one folder that others may write to as well: each file is created
// relative to the folder opened once, and moved to its name without following any link there,
// so a symbolic link planted at the name at any moment is never written through.

#include "FileWriting.h"

#include <QString>

#include <functional>

class WritableFolder {
public:
    // Opens the folder; a folder given as a symbolic link is followed, as opening any folder
    // follows it. Throws Failure ("PATH: ...") when it cannot be opened.
    explicit WritableFolder(const QString& path);
    ~WritableFolder();
    WritableFolder(const WritableFolder&) = delete;
    WritableFolder& operator=(const WritableFolder&) = delete;

    const QString& Path() const { return path_; }
    // The path of `name` inside the folder, for messages.
    QString FilePath(const QString& name) const;

    enum class Existing {
        Refuse,              // anything at the name is left alone: TargetRefused "exists"
        ReplaceRegularFile,  // a regular file at the name is replaced; anything else is refused
    };

    // Writes the file `name` (no folder part) inside the folder: a temporary file created there,
    // put on the disk, then moved to its name. With ReplaceRegularFile the old entry is exchanged
    // for the new one, and when what was there turns out to be no regular file, it is swapped
    // back and refused. Throws Failure ("Cannot create file ...") or TargetRefused; no temporary
    // file is left then.
    void WriteFile(const QString& name, const std::function<bool(QIODevice&)>& write, Existing existing) const;

private:
    QString path_;
    int descriptor_ = -1;
};
