// SPDX-License-Identifier: GPL-3.0-or-later
// Taking the editing state from the control models for a recovery copy, and putting it back.
#include "editor/RecoveryState.h"

#include "editor/TFMain.h"
#include "records/Failure.h"

#include <algorithm>

bool HasUnsavedWork(const TFMain& form) {
    if (form.FSpeciesChanged) return true;
    // Typing in a field raises its OnChange only when the field is left; the flag follows then.
    const auto* field = dynamic_cast<const TTextField*>(form.Focused());
    return form.UserChange && field && field->Modified();
}

RecoveryState CaptureRecoveryState(const TFMain& form) {
    RecoveryState state;
    state.Data = form.Data;
    state.ListItems = form.ListBox1.Items();
    state.ISpecies = form.FISpecies;
    state.ISpectrum = form.FISpectrum;
    state.DatabaseArrangement = form.Panel4.Visible();
    state.BaseTitle = form.BaseTitle;
    state.BaseVersion = form.BaseVersion;
    for (TComponent* component : form.Components()) {
        if (component == &form.Memo4) continue;
        if (const auto* edit = dynamic_cast<const TEdit*>(component)) {
            state.Texts[edit->Name()] = edit->Text();
            state.Colors[edit->Name()] = edit->FontColor();
        } else if (const auto* memo = dynamic_cast<const TMemo*>(component)) {
            state.Texts[memo->Name()] = memo->Text();
            state.Colors[memo->Name()] = memo->FontColor();
        }
    }
    state.DataLines = form.Memo4.Lines();
    state.LineSpectrum = form.CheckBox1.Checked();
    state.Kind = form.ComboBox1.ItemIndex();
    state.CreatedDate = form.Label23.Text();
    state.Picture = form.Image1.Picture();
    const TFMain::FileProposals proposals = form.Proposals();
    state.OpenFile = proposals.OpenFile;
    state.SaveFile = proposals.SaveFile;
    state.Folder = proposals.Folder;
    state.SpectrumFile = proposals.SpectrumFile;
    state.DatabaseFile = proposals.DatabaseFile;
    state.ProposeSpeciesName = proposals.ProposeSpeciesName;
    state.Taken = QDateTime::currentDateTime();
    return state;
}

namespace {

// The current species and spectrum, within what the records hold.
std::pair<int, int> CurrentIndices(const RecoveryState& state) {
    const int species = std::clamp(state.ISpecies, 0, int(state.Data.size()) - 1);
    const int spectra = std::max(1, int(state.Data[species].Spectra.size()));
    return {species, std::clamp(state.ISpectrum, 0, spectra - 1)};
}

}  // namespace

void RestoreRecoveryState(TFMain& form, const RecoveryState& state) {
    if (state.Data.empty()) throw Failure(QStringLiteral("The recovery copy holds no species"));
    const auto [species, spectrum] = CurrentIndices(state);

    // The records and the list, shown as selecting a species shows them.
    form.UserChange = false;
    form.Data = state.Data;
    form.BaseTitle = state.BaseTitle;
    form.BaseVersion = state.BaseVersion;
    form.ListBox1.ClearItems();
    // The list as it was: the species input arrangement may have none, and added species have
    // blank items until a database is opened.
    for (const QString& item : state.ListItems) form.ListBox1.AddItem(item);
    form.FISpecies = -1;
    form.FISpectrum = 0;
    form.SetISpecies(species);

    // Then the panels exactly as they stood, which may differ from the records.
    form.UserChange = false;
    form.SetISpectrum(spectrum);
    form.Image1.SetPicture(state.Picture);
    form.CheckBox1.SetChecked(state.LineSpectrum);
    form.ComboBox1.SetItemIndex(state.Kind);
    for (TComponent* component : form.Components()) {
        const auto text = state.Texts.find(component->Name());
        if (text == state.Texts.end() || component == &form.Memo4) continue;
        if (auto* edit = dynamic_cast<TEdit*>(component))
            edit->SetText(text->second);
        else if (auto* memo = dynamic_cast<TMemo*>(component))
            memo->SetText(text->second);
    }
    form.Label23.SetText(state.CreatedDate);
    form.Memo4.ClearLines();
    form.Memo4.BeginUpdate();
    if (!state.DataLines.isEmpty()) form.Memo4.AddLines(state.DataLines);
    form.Memo4.EndUpdate();
    form.Edit1ChangeTracking(&form.Edit1);
    form.Edit17ChangeTracking(&form.Edit17);
    // The colour cues last: setting a text turns its field black.
    for (TComponent* component : form.Components()) {
        const auto color = state.Colors.find(component->Name());
        if (color == state.Colors.end()) continue;
        if (auto* field = dynamic_cast<TTextField*>(component)) field->SetFontColor(color->second);
    }

    if (state.DatabaseArrangement && !form.Panel4.Visible()) form.ArrangeForDatabase();
    form.UpdateSpeciesButtons();
    form.SetProposals(
        {state.OpenFile, state.SaveFile, state.Folder, state.SpectrumFile, state.DatabaseFile, state.ProposeSpeciesName});
    form.UserChange = true;
    form.SetDBChanged(true);
}

QString RecoveryQuestion(const RecoveryState& state) {
    QString what;
    if (state.DatabaseArrangement) {
        const qsizetype n = qsizetype(state.Data.size());
        what = QStringLiteral("the database \"%1\" (%2 species)").arg(state.BaseTitle, QString::number(n));
    } else {
        const auto name = state.Texts.find(QStringLiteral("Edit1"));
        const int n = state.Data.empty() ? 0 : int(state.Data[CurrentIndices(state).first].Spectra.size());
        // One arg() for all, so that a "%1" in the name stays as it is.
        what = QStringLiteral("the species \"%1\" (%2 %3)")
                   .arg(name == state.Texts.end() ? QString() : name->second, QString::number(n),
                        n == 1 ? QStringLiteral("spectrum") : QStringLiteral("spectra"));
    }
    return QStringLiteral("specedit was closed without saving changes to %1 on %2 at %3. Recover them?")
        .arg(what, state.Taken.toString(QStringLiteral("yyyy-MM-dd")), state.Taken.toString(QStringLiteral("HH:mm")));
}
