// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The one rule by which files given on the command line or dropped on the window are opened.

#include "documents/FileKind.h"

#include <QString>
#include <QStringList>

#include <vector>

struct GivenFile {
    QString name;  // as given
    FileKind kind;
};

struct OpenPlan {
    enum class Action {
        Nothing,        // no files
        LoadSpecies,    // the species command's load, of files[0]
        LoadSpectrum,   // the spectrum command's load into the current spectrum
        OpenDatabase,   // the database panel's open
        BuildDatabase,  // the database build from species files, of all files in their order
        ImportData,     // a file that is no document: the import of points into the current spectrum
        Refuse,         // opens nothing; `message` names the files that do not fit
    };
    Action action = Action::Nothing;
    QStringList files;
    QString message;

    // Whether the plan ends with the window showing its database panel.
    bool OpensDatabase() const { return action == Action::OpenDatabase || action == Action::BuildDatabase; }
};

// One file is opened by its kind; a document whose kind cannot be told goes to the species load,
// whose error box then says what is wrong with it. Several files are opened together only when
// every one is a species file, as one database in the order given.
OpenPlan PlanOpening(const std::vector<GivenFile>& files);
