// SPDX-License-Identifier: GPL-3.0-or-later
#include "Specdb.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return RunSpecdb(app.arguments().mid(1), out, err);
}
