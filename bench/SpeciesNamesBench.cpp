// SPDX-License-Identifier: GPL-3.0-or-later
// Times the unique file names that split gives the species of a database, for databases whose
// species all carry one name ("New species", as the editor names a new entry), and compares with
// searching each name's number from 2 again, the way the names were once found.
//
//   names_bench [--runs N]
//
// The linear search costs the same per name at every size; the search from 2 grows with the
// number of names that share a stem, so its time per name grows with the database.

#include "cli/SpeciesFileNames.h"

#include <QCoreApplication>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

namespace {

double Best(int runs, const std::function<void()>& work) {
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// Each name's number searched from 2 again: the first free "stem (k)" by trying every k.
QStringList SearchFromTwo(const QStringList& speciesNames) {
    QStringList names;
    QSet<QString> taken;
    for (const QString& speciesName : speciesNames) {
        const QString stem = SpeciesFileName(speciesName).chopped(5);
        QString name = stem + QStringLiteral(".json");
        for (int k = 2; taken.contains(name.toCaseFolded()); ++k) name = QStringLiteral("%1 (%2).json").arg(stem).arg(k);
        taken.insert(name.toCaseFolded());
        names << name;
    }
    return names;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int runs = 3;
    const QStringList arguments = app.arguments();
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--runs")); at >= 0) runs = arguments.value(at + 1).toInt();

    std::printf("%8s %14s %14s %18s %18s\n", "names", "linear s", "us per name", "search from 2 s", "us per name");
    for (const int count : {1000, 2000, 4000, 8000, 16000, 64000}) {
        const QStringList speciesNames(count, QStringLiteral("New species"));
        QStringList names;
        const double linear = Best(runs, [&] { names = UniqueSpeciesFileNames(speciesNames); });
        if (names.last() != QStringLiteral("New species (%1).json").arg(count)) {
            std::fprintf(stderr, "wrong last name: %s\n", qPrintable(names.last()));
            return 1;
        }
        std::printf("%8d %14.4f %14.2f", count, linear, linear / count * 1e6);
        // The search from 2 takes minutes beyond 8,000 names.
        if (count <= 8000) {
            QStringList old;
            const double fromTwo = Best(1, [&] { old = SearchFromTwo(speciesNames); });
            if (old != names) {
                std::fprintf(stderr, "the two searches disagree\n");
                return 1;
            }
            std::printf(" %18.3f %18.2f", fromTwo, fromTwo / count * 1e6);
        }
        std::printf("\n");
    }
    return 0;
}
