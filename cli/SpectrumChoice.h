// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The spectrum a command works on: --entry N and --spectrum N, both counted from 1.

#include "Command.h"
#include "DocumentFiles.h"

class SpectrumChoice {
public:
    void AddOptions(QCommandLineParser& parser);
    // Reads the options; false (after a usage error through `command`) when one is no number
    // from 1 on.
    bool Read(const QCommandLineParser& parser, const Command& command, CommandOutput& output, int& status);

    // The chosen spectrum of a species, spectrum or database file. Throws FileProblem, with the
    // usage status when the file has no such entry or spectrum.
    TSpectrum Pick(const LoadedFile& file) const;
    // Every spectrum of the chosen entry (the one of a spectrum file). Throws FileProblem as Pick.
    std::vector<TSpectrum> PickAll(const LoadedFile& file) const;
    // Whether --spectrum was given.
    bool SpectrumGiven(const QCommandLineParser& parser) const { return parser.isSet(spectrumOption_); }

private:
    const TSpeciesEntry& PickEntry(const LoadedFile& file) const;

    QCommandLineOption entryOption_{QStringLiteral("entry"), QStringLiteral("The entry of a database (default 1)."),
                                    QStringLiteral("N"), QStringLiteral("1")};
    QCommandLineOption spectrumOption_{QStringLiteral("spectrum"),
                                       QStringLiteral("The spectrum of the entry (default 1)."), QStringLiteral("N"),
                                       QStringLiteral("1")};
    int entry_ = 1;
    int spectrum_ = 1;
};
