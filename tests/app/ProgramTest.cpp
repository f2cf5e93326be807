// SPDX-License-Identifier: GPL-3.0-or-later
// The two programs as a shell or a file manager starts them, without a display: the options that
// need none answer at once, everything else says that a display is missing.

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

struct Outcome {
    int exit = -1;
    QString out, err;
};

Outcome Start(const QString& program, const QStringList& arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(QLatin1String(name));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Outcome run;
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        run.err = QStringLiteral("(did not end)");
        return run;
    }
    run.exit = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

const QString kSpecedit = QStringLiteral(SPECEDIT_PROGRAM);
const QString kSpecdb = QStringLiteral(SPECDB_PROGRAM);
const QString kNoDisplay = QStringLiteral("specedit needs a display and none was found");

}  // namespace

TEST(Programs, AnswerWithoutADisplay) {
    struct Case {
        QString program;
        QStringList arguments;
        int exit;
        QString out;  // the start of standard output
        QString err;  // the start of standard error
    };
    const QString version = QStringLiteral("specedit " SPECEDIT_VERSION "\n");
    const Case cases[] = {
        {kSpecedit, {"--version"}, 0, version, ""},
        {kSpecedit, {"--database", "water.json", "--version"}, 0, version, ""},
        {kSpecedit, {"--help"}, 0, "Usage: specedit [--database] [--pubchem URL] [FILE...]\n", ""},
        {kSpecedit, {"-h", "--version"}, 0, "Usage: specedit [--database] [--pubchem URL] [FILE...]\n", ""},
        {kSpecedit, {"--frob", "--version"}, 2, "", "specedit: unknown option '--frob'\nTry 'specedit --help'"},
        {kSpecedit, {"--pubchem", "http://127.0.0.1:8080/rest/pug", "--version"}, 0, version, ""},
        {kSpecedit, {"--pubchem=https://pubchem.example/rest/pug", "--version"}, 0, version, ""},
        {kSpecedit, {"--pubchem", "ftp://127.0.0.1/rest/pug", "--version"}, 2, "",
         "specedit: --pubchem must be an http or https URL, not 'ftp://127.0.0.1/rest/pug'\nTry 'specedit --help'"},
        {kSpecedit, {"--version", "--pubchem", "127.0.0.1:8080"}, 2, "", "specedit: --pubchem must be an http or https URL"},
        {kSpecedit, {"--version", "--pubchem"}, 2, "", "specedit: --pubchem must be an http or https URL\n"},
        {kSpecedit, {"--pubchem", "http://127.0.0.1:8080/rest/pug"}, 1, "", kNoDisplay},
        {kSpecedit, {}, 1, "", kNoDisplay},
        {kSpecedit, {"water.json", "--database"}, 1, "", kNoDisplay},
        // After "--" everything is a file, even a name that looks like an option.
        {kSpecedit, {"--", "--version"}, 1, "", kNoDisplay},
        {kSpecdb, {"--version"}, 0, QStringLiteral("specdb " SPECEDIT_VERSION "\n"), ""},
        {kSpecdb, {"--help"}, 0, "Usage: specdb <command>", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.program.section(u'/', -1) + u' ' + c.arguments.join(u' ')).toStdString());
        const Outcome run = Start(c.program, c.arguments);
        EXPECT_EQ(run.exit, c.exit) << run.err.toStdString();
        EXPECT_TRUE(c.out.isEmpty() || run.out.startsWith(c.out)) << run.out.toStdString();
        EXPECT_TRUE(c.err.isEmpty() ? run.err.isEmpty() : run.err.startsWith(c.err)) << run.err.toStdString();
        if (c.out.isEmpty()) {
            EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        }
    }
}

TEST(Programs, HelpNamesEveryOption) {
    const Outcome run = Start(kSpecedit, {"--help"});
    for (const char* option : {"--database", "--pubchem", "--help", "--version"})
        EXPECT_TRUE(run.out.contains(QLatin1String(option))) << option;
    EXPECT_TRUE(Start(kSpecdb, {"--help"}).out.contains(QLatin1String("--version")));
}
