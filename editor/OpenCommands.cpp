// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/TFMain.h"

#include "documents/FileKind.h"
#include "editor/OpenFiles.h"
#include "records/Failure.h"

#include <QFileInfo>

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
    const QString& file = plan.files.value(0);
    switch (plan.action) {
    case Action::Nothing:
        return;
    case Action::Refuse:
        throw Failure(plan.message);
    case Action::ImportData:
        ImportPointsFromFile(file);
        return;
    case Action::LoadSpectrum:
        // As the spectrum panel's load: the file replaces the current spectrum only, and the
        // spectrum dialogs propose it next.
        LoadSpectrum(file);
        lastSpectrumFile_ = file;
        lastFolder_ = QFileInfo(file).absolutePath();
        return;
    case Action::LoadSpecies:
        if (!AskReplaceSpecies()) return;
        // As the species panel's load: a later save proposes the file just opened.
        OpenDialog1.FileName = file;
        SaveDialog1.FileName = file;
        lastFolder_ = QFileInfo(file).absolutePath();
        LoadSpecies(file);
        return;
    case Action::OpenDatabase:
        if (!AskDiscardChanges()) return;
        OpenDialog1.FileName = file;
        lastFolder_ = QFileInfo(file).absolutePath();
        LoadDatabase(file);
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
