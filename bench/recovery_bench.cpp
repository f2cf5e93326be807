// SPDX-License-Identifier: GPL-3.0-or-later
// What the recovery copy costs: taking the editing state on the window's thread, and making and
// writing the file (on the worker), for a small species and for a database of about 100 MB.
//
//   build/bench/recovery_bench [REPETITIONS]
//
// Prints the median and the largest time of each step, in milliseconds, and the file's size.
#include "documents/Documents.h"
#include "BenchPlatform.h"
#include "editor/Platform.h"
#include "editor/RecoveryDocument.h"
#include "editor/RecoveryState.h"
#include "editor/TFMain.h"
#include "records/FileWriting.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

struct Times {
    std::vector<double> ms;
    double Median() {
        std::sort(ms.begin(), ms.end());
        return ms[ms.size() / 2];
    }
    double Largest() { return *std::max_element(ms.begin(), ms.end()); }
};

template <class Work>
double Timed(Work&& work) {
    QElapsedTimer clock;
    clock.start();
    work();
    return double(clock.nsecsElapsed()) / 1e6;
}

void Measure(const char* name, TFMain& form, const QString& file, int repetitions) {
    Times capture, bytes, write;
    for (int r = 0; r < repetitions; ++r) {
        RecoveryState state;
        capture.ms.push_back(Timed([&] { state = CaptureRecoveryState(form); }));
        QByteArray content;
        bytes.ms.push_back(Timed([&] { content = RecoveryFileBytes(state); }));
        write.ms.push_back(Timed([&] { WriteFileWhole(file, [&](QIODevice& device) { return WriteAll(device, content); }); }));
    }
    std::printf("%-34s %9.1f MB   window's thread %8.2f ms (largest %8.2f)   worker: file %8.1f ms, write %8.1f ms\n",
                name, double(QFileInfo(file).size()) / 1e6, capture.Median(), capture.Largest(), bytes.Median(),
                write.Median());
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir dir;
    BenchPlatform platform;
    TFMain form(platform);
    form.UserShow();

    // A small species: two spectra of 500 points, the second on the panel.
    form.Edit1.SetText(QStringLiteral("Benzene"));
    form.Data[0].Spectra = {BenchSpectrum(500, 0), BenchSpectrum(500, 1)};
    form.SetISpectrum(1);
    form.ShowSpectrum(form.Data[0].Spectra[1]);
    Measure("species, 2 spectra of 500 points", form, dir.filePath(QStringLiteral("small.json")), repetitions);

    // A database of about 100 MB: 45 species of 4 spectra of 5,000 points.
    std::vector<TSpeciesEntry> entries(45);
    for (int e = 0; e < 45; ++e) {
        entries[e].Species.Name = QStringLiteral("Species %1").arg(e + 1);
        entries[e].Species.Mass = 78.11 + e;
        for (int s = 0; s < 4; ++s) entries[e].Spectra.push_back(BenchSpectrum(5000, e * 4 + s));
    }
    form.Data = std::move(entries);
    form.FISpecies = 0;
    form.FISpectrum = 0;
    form.ShowSpectrum(form.Data[0].Spectra[0]);
    Measure("database, 45 x 4 x 5,000 points", form, dir.filePath(QStringLiteral("large.json")), repetitions);
    return 0;
}
