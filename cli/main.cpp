#include "Specdb.h"
#include "StandardOutput.h"

#include <QCoreApplication>

#include <csignal>
#include <unistd.h>

int main(int argc, char** argv) {
    // A reader that closes the pipe early must not kill specdb with SIGPIPE; the failed write
    // (EPIPE) ends the command quietly instead.
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    StandardOutput standardOutput(STDOUT_FILENO);
    StandardOutput standardError(STDERR_FILENO);
    QTextStream out(&standardOutput);
    QTextStream err(&standardError);
    return RunSpecdb(app.arguments().mid(1), out, err);
}
