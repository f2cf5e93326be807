// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/OpenFiles.h"

namespace {

QString KindName(FileKind kind) {
    switch (kind) {
    case FileKind::Species: return QStringLiteral("a species file");
    case FileKind::Spectrum: return QStringLiteral("a spectrum file");
    case FileKind::Database: return QStringLiteral("a database file");
    case FileKind::OtherDocument: return QStringLiteral("a document of no known type, or damaged");
    case FileKind::DataFile: break;
    }
    return QStringLiteral("not a species, spectrum or database file");
}

}  // namespace

OpenPlan PlanOpening(const std::vector<GivenFile>& files) {
    using Action = OpenPlan::Action;
    OpenPlan plan;
    if (files.empty()) return plan;
    if (files.size() == 1) {
        plan.files = QStringList{files.front().name};
        switch (files.front().kind) {
        case FileKind::Species:
        case FileKind::OtherDocument: plan.action = Action::LoadSpecies; break;
        case FileKind::Spectrum: plan.action = Action::LoadSpectrum; break;
        case FileKind::Database: plan.action = Action::OpenDatabase; break;
        case FileKind::DataFile: plan.action = Action::ImportData; break;
        }
        return plan;
    }

    QStringList misfits;
    for (const GivenFile& file : files) {
        if (file.kind == FileKind::Species)
            plan.files << file.name;
        else
            misfits << file.name + QStringLiteral(": ") + KindName(file.kind);
    }
    if (misfits.isEmpty()) {
        plan.action = Action::BuildDatabase;
        return plan;
    }
    plan.action = Action::Refuse;
    plan.files.clear();
    plan.message = QStringLiteral("Several files are opened together only when all of them are species files, "
                                  "which then make one database. These files are not species files:\n") +
                   misfits.join(u'\n');
    return plan;
}
