// SPDX-License-Identifier: GPL-3.0-or-later
// The program's standard output: a write that fails is an error of the run, a reader that goes
// away early ends it quietly.

#include "SpecdbFixture.h"

#include <QDir>
#include <QProcess>

namespace {

QStringList Repeated(const QString& argument, int times) {
    QStringList arguments;
    for (int i = 0; i < times; ++i) arguments << argument;
    return arguments;
}

class SpecdbOutput : public SpecdbFiles {
protected:
    SpecdbOutput() {
        species_ = Species(QStringLiteral("benzene.json"), Entry(QStringLiteral("benzene"), QString(), 1));
        std::vector<TSpeciesEntry> entries;
        // Long labels, so that the listing is several times what a pipe holds (64 KiB).
        for (int i = 0; i < 2000; ++i) entries.push_back(Entry(QStringLiteral("species %1 ").arg(i).repeated(10), QString(), 1));
        WriteDatabaseFile(Path(QStringLiteral("big.json")), entries, QStringLiteral("t"), QStringLiteral("1"),
                          QStringLiteral("2025-01-01"));
        WriteDatabaseFile(Path(QStringLiteral("small.json")), {Entry(QStringLiteral("water"), QString(), 1)},
                          QStringLiteral("t"), QStringLiteral("1"), QStringLiteral("2025-01-01"));
        WriteSpectrumFile(many_, Spectrum(QStringLiteral("many points"), 20000));
    }

    QString species_;
    const QString many_ = Path(QStringLiteral("many.json"));
};

TEST_F(SpecdbOutput, AFailedWriteIsAnError) {
    // Output under and over the 16 KiB that a stream buffers before it writes: the failure shows
    // at the end of the run or in the middle of it.
    struct Case {
        const char* what;
        QStringList arguments;
    };
    const Case cases[] = {
        {"check, one line", {QStringLiteral("check"), species_}},
        {"check, many lines", QStringList{QStringLiteral("check")} + Repeated(species_, 1000)},
        {"list, one line", {QStringLiteral("list"), Path(QStringLiteral("small.json"))}},
        {"list, many lines", {QStringLiteral("list"), Path(QStringLiteral("big.json"))}},
        {"split", {QStringLiteral("split"), Path(QStringLiteral("small.json")), Path(QStringLiteral("species"))}},
        {"points, a few", {QStringLiteral("points"), species_}},
        {"points, many", {QStringLiteral("points"), many_}},
        {"help", {QStringLiteral("--help")}},
        {"help of a command", {QStringLiteral("format"), QStringLiteral("--help")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QProcess specdb;
        specdb.setStandardOutputFile(QStringLiteral("/dev/full"));
        specdb.start(QStringLiteral(SPECDB_PROGRAM), c.arguments);
        ASSERT_TRUE(specdb.waitForFinished(60000));
        EXPECT_EQ(specdb.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(specdb.exitCode(), 2);
        EXPECT_EQ(QString::fromUtf8(specdb.readAllStandardError()),
                  QStringLiteral("specdb: cannot write to standard output: No space left on device\n"));
    }
}

TEST_F(SpecdbOutput, AReaderThatStopsEarlyEndsTheRunQuietly) {
    const QString errors = Path(QStringLiteral("errors.txt"));
    const QStringList commands = {
        QStringLiteral("list '%1'").arg(Path(QStringLiteral("big.json"))),
        QStringLiteral("check") + QStringLiteral(" '%1'").arg(species_).repeated(3000),
        QStringLiteral("points '%1'").arg(many_),
    };
    for (const QString& command : commands) {
        SCOPED_TRACE(command.left(60).toStdString());
        QProcess shell;
        // head takes the first line and goes; specdb's next write finds no reader.
        shell.start(QStringLiteral("bash"),
                    {QStringLiteral("-c"), QStringLiteral("'%1' %2 2>'%3' | head -1; echo \"${PIPESTATUS[0]}\"")
                                               .arg(QStringLiteral(SPECDB_PROGRAM), command, errors)});
        ASSERT_TRUE(shell.waitForFinished(60000));
        const QList<QByteArray> lines = shell.readAllStandardOutput().split('\n');
        ASSERT_GE(lines.size(), 2);
        EXPECT_FALSE(lines[0].isEmpty());
        EXPECT_EQ(lines[1], "0") << "141 is death by SIGPIPE";
        EXPECT_EQ(Bytes(errors), QByteArray());
    }
}

}  // namespace
