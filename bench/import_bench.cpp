// SPDX-License-Identifier: GPL-3.0-or-later
// Importing a long data file: decoding its bytes, detecting the layout, reading the points and
// writing the data field's lines, as the import dialog does when it opens (the reading runs again
// at each change of a choice). Target: under 300 ms for 100,000 lines.
//
//   build/bench/import_bench [lines] [repetitions]

#include "records/DataFile.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr double kTargetMs = 300;

double Ms(qint64 ns) { return double(ns) / 1e6; }

// A spectrometer's export in a German locale: a header block, then "9,2000;0,001234" lines.
QByteArray GermanExport(int lines) {
    QByteArray bytes = "# TPES scan\r\n# Pass energy: 10 eV\r\nEnergie / eV;Intensit\xE4t;I0\r\n";
    bytes.reserve(bytes.size() + qsizetype(lines) * 32);
    for (int i = 0; i < lines; ++i) {
        QByteArray line = QByteArray::number(9 + i * 1e-4, 'f', 4) + ';' +
                          QByteArray::number(std::exp(-std::pow((i - lines / 2.0) / (lines / 8.0), 2)), 'e', 6) +
                          ";100000\r\n";
        line.replace('.', ',');
        bytes += line;
    }
    return bytes;
}

struct Timing {
    double decode = 0, detect = 0, read = 0, write = 0;
    double Total() const { return decode + detect + read + write; }
};

}  // namespace

int main(int argc, char** argv) {
    const int lines = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
    const int repetitions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    const QByteArray bytes = GermanExport(lines);

    std::vector<Timing> runs;
    std::size_t points = 0;
    for (int r = 0; r < repetitions; ++r) {
        Timing t;
        QElapsedTimer clock;
        clock.start();
        const DataFileText text = DecodeDataFile(bytes);
        t.decode = Ms(clock.nsecsElapsed());
        clock.restart();
        const DataFileLayout layout = DetectLayout(text.lines);
        t.detect = Ms(clock.nsecsElapsed());
        clock.restart();
        const DataFilePoints read = ReadDataFile(text.lines, layout);
        t.read = Ms(clock.nsecsElapsed());
        clock.restart();
        points = std::size_t(PointLines(read).size());
        t.write = Ms(clock.nsecsElapsed());
        runs.push_back(t);
    }
    std::sort(runs.begin(), runs.end(), [](const Timing& a, const Timing& b) { return a.Total() < b.Total(); });
    const Timing& median = runs[runs.size() / 2];
    std::printf("import of %d lines (%zu points), %d runs, median (min) in ms; target < %.0f ms\n", lines, points,
                repetitions, kTargetMs);
    std::printf("%8s %8s %8s %8s %16s\n", "decode", "detect", "read", "write", "total");
    const bool met = median.Total() < kTargetMs && points == std::size_t(lines);
    std::printf("%8.2f %8.2f %8.2f %8.2f %7.2f (%6.2f) %s\n", median.decode, median.detect, median.read, median.write,
                median.Total(), runs.front().Total(), met ? "" : "OVER TARGET");
    return met ? 0 : 1;
}
