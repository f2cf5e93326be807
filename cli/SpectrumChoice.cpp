// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpectrumChoice.h"

namespace {

bool ReadCount(const QString& text, int& value) {
    bool ok = false;
    value = text.toInt(&ok);
    return ok && value >= 1;
}

}  // namespace

void SpectrumChoice::AddOptions(QCommandLineParser& parser) {
    parser.addOption(entryOption_);
    parser.addOption(spectrumOption_);
}

bool SpectrumChoice::Read(const QCommandLineParser& parser, const Command& command, CommandOutput& output, int& status) {
    for (auto [option, value] : {std::pair{&entryOption_, &entry_}, std::pair{&spectrumOption_, &spectrum_}}) {
        const QString text = parser.value(*option);
        if (!ReadCount(text, *value)) {
            status = command.UsageError(
                QStringLiteral("--%1 needs a whole number from 1 on, not '%2'").arg(option->names().constFirst(), text),
                output);
            return false;
        }
    }
    return true;
}

TSpectrum SpectrumChoice::Pick(const LoadedFile& file) const {
    const auto missing = [](const QString& message) { return FileProblem{message, kUnreadable}; };
    if (file.type == kSpectrumType) {
        if (entry_ != 1) throw missing(QStringLiteral("no entry %1: a spectrum file holds one spectrum").arg(entry_));
        if (spectrum_ != 1) throw missing(QStringLiteral("no spectrum %1: a spectrum file holds one spectrum").arg(spectrum_));
        return file.spectrum;
    }
    const TSpeciesEntry* entry = &PickEntry(file);
    if (spectrum_ > int(entry->Spectra.size())) {
        throw missing(QStringLiteral("no spectrum %1: entry %2 has %3")
                          .arg(spectrum_)
                          .arg(entry_)
                          .arg(Count(entry->Spectra.size(), "spectrum", "spectra")));
    }
    return entry->Spectra[std::size_t(spectrum_ - 1)];
}

const TSpeciesEntry& SpectrumChoice::PickEntry(const LoadedFile& file) const {
    const auto missing = [](const QString& message) { return FileProblem{message, kUnreadable}; };
    if (file.type == kSpeciesType) {
        if (entry_ != 1) throw missing(QStringLiteral("no entry %1: a species file holds one entry").arg(entry_));
        return file.species;
    }
    if (entry_ > int(file.entries.size())) {
        throw missing(
            QStringLiteral("no entry %1: the database has %2").arg(entry_).arg(Count(file.entries.size(), "entry", "entries")));
    }
    return file.entries[std::size_t(entry_ - 1)];
}

std::vector<TSpectrum> SpectrumChoice::PickAll(const LoadedFile& file) const {
    if (file.type == kSpectrumType) {
        if (entry_ != 1) throw FileProblem{QStringLiteral("no entry %1: a spectrum file holds one spectrum").arg(entry_), kUnreadable};
        return {file.spectrum};
    }
    return PickEntry(file).Spectra;
}
