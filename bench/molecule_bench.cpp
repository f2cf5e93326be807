// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing a molecule from its InChI as the structure dialog's preview does: reading the InChI
// (in the InChI library's helper process), laying out and drawing it, rendering the PNG. Targets:
// under 50 ms up to 50 heavy atoms, under 200 ms for a paclitaxel-sized one (62 heavy atoms,
// 11 stereocentres). Prints the median of each step over the repetitions.
//
//   build/bench/molecule_bench [repetitions]

#include "molecule/Molecule.h"
#include "records/StructureImage.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <vector>

namespace {

struct Case {
    const char* name;
    const char* smiles;
    double targetMs;
};

const Case kCases[] = {
    {"benzene", "c1ccccc1", 50},
    {"caffeine", "Cn1cnc2c1c(=O)n(C)c(=O)n2C", 50},
    {"uracil (tautomer choice)", "O=c1cc[nH]c(=O)[nH]1", 50},
    {"strychnine", "O=C7N2c1ccccc1[C@@]64[C@@H]2[C@@H]3[C@@H](OC/C=C5\\[C@@H]3C[C@@H]6N(CC4)C5)C7", 50},
    {"cholesterol", "C[C@H](CCCC(C)C)[C@H]1CC[C@@H]2[C@@]1(CC[C@H]3[C@H]2CC=C4[C@@]3(CC[C@@H](C4)O)C)C", 50},
    // 56 heavy atoms: beyond the 50 of the first target, so the paclitaxel-sized one applies.
    {"hexapeptide YGGFLA",
     "C[C@H](NC(=O)[C@H](CC(C)C)NC(=O)[C@H](Cc1ccccc1)NC(=O)CNC(=O)CNC(=O)[C@@H](N)Cc1ccc(O)cc1)C(=O)N[C@@H](Cc1ccccc1)C(=O)O",
     200},
    {"paclitaxel",
     "CC1=C2[C@H](C(=O)[C@@]3([C@H](C[C@@H]4[C@]([C@H]3[C@@H]([C@@](C2(C)C)(C[C@@H]1OC(=O)[C@@H]([C@H](C5=CC=CC=C5)NC(=O)"
     "C6=CC=CC=C6)O)O)OC(=O)C7=CC=CC=C7)(CO4)OC(=O)C)O)C)OC(=O)C",
     200},
};

// CPU time of this process and of its finished children (the InChI library's helper processes)
// in ms: on a machine shared with other work the wall time says more about the others.
double CpuMs() {
    timespec own{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &own);
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return double(own.tv_sec) * 1e3 + double(own.tv_nsec) / 1e6 + ms(children.ru_utime) + ms(children.ru_stime);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;

    std::printf("%-26s %5s %9s %9s %9s %9s %8s %8s\n", "molecule", "heavy", "read ms", "draw ms", "png ms", "total ms", "cpu ms",
                "target");
    bool allMet = true;
    for (const Case& c : kCases) {
        const Molecule fromSmiles = ReadMolecule(QString::fromLatin1(c.smiles));
        if (!fromSmiles.Valid()) {
            std::printf("%-26s %s\n", c.name, qPrintable(fromSmiles.problem));
            allMet = false;
            continue;
        }
        std::vector<double> read, draw, png, total, cpu;
        QString unfaithful;
        for (int r = 0; r < repetitions; ++r) {
            const double cpuStart = CpuMs();
            QElapsedTimer clock;
            clock.start();
            const Molecule molecule = ReadMolecule(fromSmiles.inchi);
            const qint64 t1 = clock.nsecsElapsed();
            const MoleculeDrawing drawing = DrawMolecule(molecule);
            const qint64 t2 = clock.nsecsElapsed();
            const QByteArray bytes = ImageToPng(RenderDrawing(drawing.svg));
            const qint64 t3 = clock.nsecsElapsed();
            if (bytes.isEmpty()) std::printf("no picture for %s\n", c.name);
            unfaithful = drawing.unfaithful;
            read.push_back(double(t1) / 1e6);
            draw.push_back(double(t2 - t1) / 1e6);
            png.push_back(double(t3 - t2) / 1e6);
            total.push_back(double(t3) / 1e6);
            cpu.push_back(CpuMs() - cpuStart);
        }
        const double median = Median(total);
        allMet = allMet && median < c.targetMs;
        std::printf("%-26s %5d %9.1f %9.1f %9.1f %9.1f %8.1f %6.0f %s%s\n", c.name, fromSmiles.heavyAtoms, Median(read),
                    Median(draw), Median(png), median, Median(cpu), c.targetMs, median < c.targetMs ? "met" : "MISSED",
                    unfaithful.isEmpty() ? "" : qPrintable(QStringLiteral("  (") + unfaithful + u')'));
    }
    return allMet ? 0 : 1;
}
