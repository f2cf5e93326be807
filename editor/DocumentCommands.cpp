// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/TFMain.h"

#include "documents/Documents.h"
#include "editor/Platform.h"
#include "records/Markup.h"

#include <QFileInfo>

// Load species: the file's species and spectra replace the current ones, or nothing changes.
// The question comes before the file dialog, so a user who keeps the work is not made to pick
// a file first.
void TFMain::Button6Click(TComponent*) {
    if (!AskDiscardChanges()) return;
    if (!RunFileDialog(OpenDialog1)) return;
    SaveDialog1.FileName = OpenDialog1.FileName;
    LoadSpecies(OpenDialog1.FileName);
}

void TFMain::Button7Click(TComponent*) {
    if (!ConfirmSaveDespiteProblems()) return;
    if (!RunFileDialog(SaveDialog1)) return;
    OpenDialog1.FileName = SaveDialog1.FileName;
    CommitSpecies();
    CommitSpectrum();
    SaveSpecies(SaveDialog1.FileName);
}

// Load spectrum. The open dialog proposes the last spectrum file, or else just the folder last
// used: proposing the species file there would invite loading it as a spectrum.
void TFMain::Button8Click(TComponent*) {
    QString fileName;
    const QString folder = lastFolder_.isEmpty() ? QString() : lastFolder_ + QLatin1Char('/');
    if (!ChooseSpectrumFile(OpenDialog1, folder, fileName)) return;
    LoadSpectrum(fileName);
    lastSpectrumFile_ = fileName;
}

// Save spectrum. Proposing the species file here, as the shared dialog would, made a confirmed
// overwrite replace the species and all its spectra by this one spectrum.
void TFMain::Button5Click(TComponent*) {
    const QString proposal = SpectrumFileName(Edit17.Text());
    QString fileName;
    if (!ChooseSpectrumFile(SaveDialog1, lastFolder_.isEmpty() ? proposal : lastFolder_ + QLatin1Char('/') + proposal,
                            fileName)) {
        return;
    }
    CommitSpectrum();
    WriteSpectrumFile(fileName, CurrentEntry().Spectra.at(FISpectrum));
    lastSpectrumFile_ = fileName;
}

bool TFMain::RunFileDialog(TFileDialog& dialog) {
    const bool chosen = dynamic_cast<TSaveDialog*>(&dialog) ? platform_->RunSaveDialog(dialog)
                                                            : platform_->RunOpenDialog(dialog);
    if (chosen) lastFolder_ = QFileInfo(dialog.FileName).absolutePath();
    return chosen;
}

bool TFMain::ChooseSpectrumFile(TFileDialog& dialog, const QString& fallback, QString& chosen) {
    const QString speciesFile = dialog.FileName;
    dialog.FileName = lastSpectrumFile_.isEmpty() ? fallback : lastSpectrumFile_;
    const bool ok = RunFileDialog(dialog);
    chosen = dialog.FileName;
    dialog.FileName = speciesFile;
    return ok;
}

QString TFMain::SpectrumFileName(const QString& title) {
    QString name = StripTags(title).trimmed();
    for (QChar& c : name) {
        // Refused by some file system, or a folder separator: the name must stay one file.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || QStringView(u"/\\:*?\"<>|").contains(c)) c = u'_';
    }
    if (name.isEmpty()) return QStringLiteral("spectrum.json");
    // File systems take names of up to 255 bytes; a long title is cut well within that, between
    // whole characters.
    constexpr qsizetype maxBytes = 200;
    if (name.toUtf8().size() > maxBytes) {
        qsizetype bytes = 0, end = 0;
        while (end < name.size()) {
            const qsizetype next = end + (name[end].isHighSurrogate() && end + 1 < name.size() ? 2 : 1);
            bytes += name.sliced(end, next - end).toUtf8().size();
            if (bytes > maxBytes) break;
            end = next;
        }
        name.truncate(end);
        name = name.trimmed();
    }
    return name + QStringLiteral(".json");
}

// Paste spectrum: text that is no JSON is ignored without a word.
void TFMain::Button15Click(TComponent*) {
    if (!platform_->HasClipboard()) return;
    const ClipboardValue value = platform_->ReadClipboard();
    const QString* text = std::get_if<QString>(&value);
    if (!text) return;
    std::optional<TSpectrum> spectrum = SpectrumFromClipboardText(*text);
    if (!spectrum) return;
    TSpectrum& current = CurrentEntry().Spectra.at(FISpectrum);
    current = std::move(*spectrum);
    ShowSpectrum(current);
}

void TFMain::Button16Click(TComponent*) {
    if (!platform_->HasClipboard()) return;
    CommitSpectrum();
    platform_->WriteClipboardText(SpectrumClipboardText(CurrentEntry().Spectra.at(FISpectrum)));
}

bool TFMain::AskDiscardChanges() {
    if (TControl* focused = Focused()) focused->CompleteEdit();
    if (!FSpeciesChanged) return true;
    return platform_->Confirm(QStringLiteral("The species has unsaved changes. Discard them?"));
}

bool TFMain::FormCloseQuery(TComponent*) {
    if (!FSpeciesChanged) return true;
    // Yes keeps the window open so that the user can save.
    return !platform_->Confirm(QStringLiteral("Do you want to save the species first?"));
}

void TFMain::LoadSpecies(const QString& fileName) { ShowLoadedSpecies(ReadSpeciesFile(fileName)); }

void TFMain::ShowLoadedSpecies(TSpeciesEntry entry) {
    TSpeciesEntry& current = CurrentEntry();
    FISpectrum = 0;
    current.Species = std::move(entry.Species);
    // A file without spectra leaves the entry's spectra as they were.
    if (!entry.Spectra.empty()) current.Spectra = std::move(entry.Spectra);
    ListBox1.SetItem(FISpecies, DatabaseLabel(current.Species));
    const bool pictureShown = ShowSpecies(current.Species);
    ShowSpectrum(current.Spectra[0]);
    UpdateSpectrumButtons();
    // A species whose picture could not be shown differs from its file: keep the flag set.
    if (pictureShown) SetDBChanged(false);
}

void TFMain::SaveSpecies(const QString& fileName) {
    TSpeciesEntry& current = CurrentEntry();
    current.Species = ReadSpeciesFromForm();
    current.Spectra.at(FISpectrum) = ReadSpectrumFromForm();
    WriteSpeciesFile(fileName, current);
    SetDBChanged(false);
}

void TFMain::LoadSpectrum(const QString& fileName) {
    TSpectrum spectrum = ReadSpectrumFile(fileName);
    TSpectrum& current = CurrentEntry().Spectra.at(FISpectrum);
    current = std::move(spectrum);
    ShowSpectrum(current);
}
