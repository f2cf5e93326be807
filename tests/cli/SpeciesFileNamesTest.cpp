// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/SpeciesFileNames.h"
#include "support/TestSupport.h"

#include <QSet>

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>

namespace {

TEST(SpeciesFileNames, SafeOnEveryCommonFileSystem) {
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("C<sub>6</sub>H<sub>6</sub>"), QStringLiteral("C6H6.json")},
        {QStringLiteral("a/b\\c:d*e?f\"g<h>i|j"), QStringLiteral("a_b_c_d_e_f_g_h_i_j.json")},
        {QStringLiteral("tab\there\r\nnew"), QStringLiteral("tab_here__new.json")},
        {QStringLiteral("  .hidden "), QStringLiteral("_hidden.json")},
        {QStringLiteral("-rf"), QStringLiteral("_rf.json")},
        {QStringLiteral("name. . "), QStringLiteral("name.json")},
        {QStringLiteral(".."), QStringLiteral("_.json")},
        {QString(), QStringLiteral("species.json")},
        {QStringLiteral("<sub></sub>"), QStringLiteral("species.json")},
        {QStringLiteral("CON"), QStringLiteral("CON_.json")},
        {QStringLiteral("com1.txt"), QStringLiteral("com1.txt_.json")},
        {QStringLiteral("console"), QStringLiteral("console.json")},
        {QStringLiteral("\u00C5ngstr\u00F6m 1,3-butadiene (E)"), QStringLiteral("\u00C5ngstr\u00F6m 1,3-butadiene (E).json")},
    };
    for (const auto& [name, file] : cases) EXPECT_EQ(SpeciesFileName(name), file) << name.toStdString();

    // Long names are cut to 150 bytes of UTF-8, never inside a character.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    EXPECT_EQ(SpeciesFileName(emoji.repeated(60)), emoji.repeated(37) + QStringLiteral(".json"));
    EXPECT_EQ(SpeciesFileName(QStringLiteral("x").repeated(400)).size(), 150 + 5);
}

TEST(SpeciesFileNames, UniqueWithoutRegardToCase) {
    EXPECT_EQ(UniqueSpeciesFileNames({QStringLiteral("Benzene"), QStringLiteral("benzene"), QStringLiteral("BENZENE"),
                                      QStringLiteral("Benzene (2)"), QStringLiteral("water")}),
              QStringList({QStringLiteral("Benzene.json"), QStringLiteral("benzene (2).json"),
                           QStringLiteral("BENZENE (3).json"), QStringLiteral("Benzene (2) (2).json"),
                           QStringLiteral("water.json")}));
}

TEST(SpeciesFileNames, UniqueNamesAreTheFirstFreeNumber) {
    // Every name is the stem's own name when it is free, else "stem (k)" with the smallest k from
    // 2 that is free, without regard to case, counting names that species carry themselves
    // ("Benzene (3)"). Checked the slow, obvious way on a mix made to collide.
    const QString stems[] = {QStringLiteral("New species"), QStringLiteral("new SPECIES"), QStringLiteral("New species (2)"),
                             QStringLiteral("New species (4)"), QStringLiteral("Benzene"), QStringLiteral("BENZENE (3)"),
                             QStringLiteral("benzene (3) (2)"), QStringLiteral("C<sub>6</sub>H<sub>6</sub>"),
                             QStringLiteral("C6H6")};
    QStringList speciesNames;
    std::uint32_t random = 12345;
    for (int i = 0; i < 1500; ++i) {
        random = random * 1103515245u + 12345u;
        speciesNames << stems[(random >> 16) % std::size(stems)];
    }
    QStringList expected;
    QSet<QString> taken;
    for (const QString& speciesName : speciesNames) {
        const QString stem = SpeciesFileName(speciesName).chopped(5);
        QString name = stem + QStringLiteral(".json");
        for (int k = 2; taken.contains(name.toCaseFolded()); ++k) name = QStringLiteral("%1 (%2).json").arg(stem).arg(k);
        taken.insert(name.toCaseFolded());
        expected << name;
    }
    EXPECT_EQ(UniqueSpeciesFileNames(speciesNames), expected);

    // The database the editor makes of new entries.
    const QStringList names = UniqueSpeciesFileNames(QStringList(8000, QStringLiteral("New species")));
    EXPECT_EQ(names.first(), QStringLiteral("New species.json"));
    EXPECT_EQ(names.last(), QStringLiteral("New species (8000).json"));
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 8000);
}

}  // namespace
