// SPDX-License-Identifier: GPL-3.0-or-later
// Loads from inputs without end or beyond the read limit: one error box that names the file,
// and the window keeps what it had.

#include "documents/Documents.h"
#include "support/InputSources.h"
#include "support/ScriptedPlatform.h"
#include "support/TestSupport.h"

#include <functional>
#include <optional>

namespace {

class EndlessInput : public EditorTest {};

TEST_F(EndlessInput, LoadsStopAtTheReadLimit) {
    Type(form.Edit1, QStringLiteral("Water"));
    Type(form.Edit17, QStringLiteral("kept"));
    form.CommitSpectrum();
    const auto data = form.Data;

    TSpeciesEntry big;
    big.Species.Name = QStringLiteral("Big");
    big.Spectra.resize(1);
    for (int i = 0; i < 4000; ++i) {
        big.Spectra[0].XData.push_back(10 + i * 0.001);
        big.Spectra[0].YData.push_back(i);
    }
    WriteSpeciesFile(Path(QStringLiteral("big.json")), big);
    ASSERT_GT(QFileInfo(Path(QStringLiteral("big.json"))).size(), 100000);
    // Set once the file is written: a save beyond the limit is refused as well.
    const ScopedFileReadLimit limit(100000);

    std::optional<PipeSource> pipe;
    const std::pair<const char*, std::function<QString()>> sources[] = {
        {"/dev/zero", [] { return QStringLiteral("/dev/zero"); }},
        {"a pipe without end", [&] { return pipe.emplace(PipeSource::Endless()).Path(); }},
        {"a species file beyond the limit", [&] { return Path(QStringLiteral("big.json")); }},
    };
    struct Load {
        const char* kind;
        std::function<void()> run;
        bool replacesTheSpecies;  // asks before it discards the unsaved species
    };
    const Load loads[] = {
        {"species", [&] { form.Button6Click(&form.Button6); }, true},
        {"spectrum", [&] { form.Button8Click(&form.Button8); }, false},
        {"database", [&] { form.Button11Click(&form.Button11); }, true},
    };
    for (const auto& [what, source] : sources) {
        for (const auto& [kind, load, replacesTheSpecies] : loads) {
            SCOPED_TRACE(std::string(what) + ", " + kind);
            const QString file = source();
            platform.errors.clear();
            if (replacesTheSpecies) platform.answers = {true};
            platform.Choose(file);
            User(load);
            ASSERT_EQ(platform.errors.size(), 1);
            EXPECT_EQ(platform.errors[0], QStringLiteral("Cannot open file \"%1\". File too large.").arg(file));
            EXPECT_EQ(form.Data, data);
            EXPECT_EQ(form.Edit1.Text(), "Water");
            EXPECT_EQ(form.Edit17.Text(), "kept");
            pipe.reset();
        }
    }
}

}  // namespace
