// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/TFMain.h"

#include "documents/FileKind.h"
#include "editor/OpenFiles.h"
#include "records/Failure.h"

namespace {

OpenPlan PlanFor(const QStringList& fileNames) {
    std::vector<GivenFile> files;
    files.reserve(std::size_t(fileNames.size()));
    for (const QString& name : fileNames) files.push_back({name, KindOfFile(name)});
    return PlanOpening(files);
}

}  // namespace

void TFMain::OpenFiles(const QStringList& fileNames) {
    using Action = OpenPlan::Action;
    // A file that cannot be read is reported as the loaders report it, and nothing opens.
    const OpenPlan plan = PlanFor(fileNames);
    // An edit still being typed counts as unsaved work before anything is asked or replaced.
    if (plan.action != Action::Nothing && Focused()) Focused()->CompleteEdit();
    switch (plan.action) {
    case Action::Nothing:
        return;
    case Action::Refuse:
        throw Failure(plan.message);
    case Action::ImportData:
        ImportDataFile(plan.files.front());
        return;
    case Action::LoadSpectrum:
        // As the spectrum panel's load: the file replaces the current spectrum only.
        OpenDialog1.FileName = plan.files.front();
        LoadSpectrum(plan.files.front());
        return;
    case Action::LoadSpecies:
        if (!AskDiscardChanges()) return;
        // As the species panel's load: a later save proposes the file just opened.
        OpenDialog1.FileName = plan.files.front();
        SaveDialog1.FileName = plan.files.front();
        LoadSpecies(plan.files.front());
        return;
    case Action::OpenDatabase:
        if (!AskDiscardChanges()) return;
        OpenDialog1.FileName = plan.files.front();
        LoadDatabase(plan.files.front());
        ArrangeForDatabase();
        return;
    case Action::BuildDatabase:
        if (!AskDiscardChanges()) return;
        BuildDatabaseFromFiles(plan.files);
        ArrangeForDatabase();
        return;
    }
}

bool TFMain::OpensDatabase(const QStringList& fileNames) {
    try {
        return PlanFor(fileNames).OpensDatabase();
    } catch (const Failure&) {
        return false;  // OpenFiles reports it once the window is there
    }
}

void TFMain::ImportDataFile(const QString& fileName) {
    throw Failure(QStringLiteral("%1 is not a species, spectrum or database file.").arg(fileName));
}
