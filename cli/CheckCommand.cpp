#include "Commands.h"
#include "DocumentFiles.h"

#include "records/StructureImage.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The picture decoders (libpng, libjpeg) write their complaints about a damaged picture straight
// to standard error, without a file name; the warning on the file's line says it instead.
class QuietStandardError {
public:
    QuietStandardError() {
        std::fflush(stderr);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null < 0) return;
        saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        if (saved_ >= 0) ::dup2(null, STDERR_FILENO);
        ::close(null);
    }
    ~QuietStandardError() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_ = -1;
};

class CheckCommand : public Command {
public:
    QString Name() const override { return QStringLiteral("check"); }
    QString Summary() const override { return QStringLiteral("Checks species, spectrum and database files."); }

protected:
    void Describe(QCommandLineParser& parser) override {
        parser.setApplicationDescription(QStringLiteral(
            "Reads each file as the editor reads a file of its type and prints one line for it:\n"
            "its type and contents, or what is wrong with it (on standard error). A structure\n"
            "picture that does not decode adds a warning to the line; the file stays valid.\n"
            "Exit status: 0 when every file is valid, 1 when a file is JSON but not a valid\n"
            "document, 2 when a file cannot be read or holds no valid JSON (the highest wins)."));
        parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The files to check."),
                                     QStringLiteral("FILE..."));
    }
    int MinimumArguments() const override { return 1; }
    int MaximumArguments() const override { return -1; }

    int Execute(const QCommandLineParser& parser, CommandOutput& output) override {
        int status = kSuccess;
        for (const QString& fileName : parser.positionalArguments()) {
            if (output.Failed()) break;
            try {
                const LoadedFile file = LoadFile(fileName);
                output.out << fileName << ": " << file.type << ", " << Contents(file) << PictureWarnings(file) << "\n";
            } catch (const FileProblem& problem) {
                output.err << fileName << ": " << problem.message << "\n";
                status = std::max(status, problem.status);
            }
        }
        return status;
    }

private:
    // The editor shows a species' picture when it shows the species; one that does not decode
    // fails there with "Loading bitmap failed.". The file still loads, so it stays valid here.
    static QString PictureWarnings(const LoadedFile& file) {
        static const QString warning = QStringLiteral("; warning: the structure picture does not decode");
        if (file.type == kSpeciesType) return PictureDecodes(file.species.Species) ? QString() : warning;
        QString warnings;
        for (std::size_t i = 0; i < file.entries.size(); ++i) {
            if (!PictureDecodes(file.entries[i].Species)) warnings += warning + QStringLiteral(" in Entry%1").arg(i + 1);
        }
        return warnings;
    }

    static bool PictureDecodes(const TSpecies& species) {
        if (species.StructuralFormula.isEmpty()) return true;
        QImage picture;
        const QuietStandardError quiet;
        try {
            ShowImageText(species.StructuralFormula, picture);
        } catch (const Failure&) {
            return false;
        }
        return true;
    }

    static QString Contents(const LoadedFile& file) {
        if (file.type == kSpeciesType) return Count(file.species.Spectra.size(), "spectrum", "spectra");
        if (file.type == kSpectrumType) return Count(file.spectrum.XData.size(), "point", "points");
        std::size_t spectra = 0;
        for (const TSpeciesEntry& entry : file.entries) spectra += entry.Spectra.size();
        return Count(file.entries.size(), "species", "species") + QStringLiteral(", ") +
               Count(spectra, "spectrum", "spectra");
    }
};

}  // namespace

std::unique_ptr<Command> MakeCheckCommand() { return std::make_unique<CheckCommand>(); }
