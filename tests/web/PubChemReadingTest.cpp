// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a PubChem query, PubChem's answers, and the names and CAS number among its synonyms.

#include "support/FailureOf.h"
#include "support/TestSupport.h"

#include "records/Failure.h"
#include "web/PubChem.h"
#include "web/PubChemAnswers.h"
#include "web/PubChemNames.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// The InChI whose key is kBenzeneKey; as a query it is read as that key.
const QString kBenzeneInChI = QStringLiteral("InChI=1S/C6H6/c1-2-4-6-5-3-1/h1-6H");
const QString kBenzeneKey = QStringLiteral("UHOVQNZJYSORNB-UHFFFAOYSA-N");

// Reads a stored PubChem answer from the test data under pubchem/.
QByteArray AnswerFile(const char* name) { return TestDataBytes(QStringLiteral("pubchem/") + QString::fromLatin1(name)); }

TEST(PubChemQuery, TellsCidsKeysInChIsAndNamesApart) {
    using Kind = PubChemQuery::Kind;
    struct Case {
        QString text;
        Kind kind;
        QString asked;
    };
    // Only a positive integer is a CID, and leading zeros and spaces are dropped. A key must be
    // upper case and have all three blocks. A CAS number is sent as a name, and a slash stays in
    // the name.
    const Case cases[] = {
        {"241", Kind::Cid, "241"},
        {" 0241 ", Kind::Cid, "241"},
        {"0", Kind::Name, "0"},
        {"-241", Kind::Name, "-241"},
        {"241.0", Kind::Name, "241.0"},
        {kBenzeneKey, Kind::InChIKey, kBenzeneKey},
        {kBenzeneKey.toLower(), Kind::Name, kBenzeneKey.toLower()},
        {"UHOVQNZJYSORNB-UHFFFAOYSA", Kind::Name, "UHOVQNZJYSORNB-UHFFFAOYSA"},
        {kBenzeneInChI, Kind::InChIKey, kBenzeneKey},
        {"71-43-2", Kind::Name, "71-43-2"},
        {"  benzene\n", Kind::Name, "benzene"},
        {"1,3-butadiene/ethylene", Kind::Name, "1,3-butadiene/ethylene"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const PubChemQuery query = ReadPubChemQuery(c.text);
        EXPECT_EQ(query.kind, c.kind);
        EXPECT_EQ(query.text, c.asked);
        EXPECT_EQ(query.problem, QString());
    }
    // An unreadable InChI, an InChI with nothing after the prefix, and blank text each give a
    // problem instead of a query.
    for (const QString& text : {QStringLiteral("InChI=1S/garbage"), QStringLiteral("InChI="),
                               QStringLiteral("  ")}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(ReadPubChemQuery(text).problem.isEmpty());
    }
}

TEST(PubChemQuery, IsPrefilledFromTheFirstFieldThatNamesTheCompound) {
    struct Case {
        QString cid, inchi, cas, name;
        QString query;
    };
    // The fields are tried in the order CID, InChI, CAS, name. A CID of "0" or "24x", text that is
    // not a valid InChI, and a CAS number whose check digit fails are each skipped.
    const Case cases[] = {
        {"241", kBenzeneInChI, "71-43-2", "benzene", "241"},
        {"", kBenzeneInChI, "71-43-2", "benzene", kBenzeneKey},
        {"0", kBenzeneInChI, "", "benzene", kBenzeneKey},
        {"24x", "InChI=1S/garbage", "71-43-2", "benzene", "71-43-2"},
        {"", "c1ccccc1", "", "benzene", "benzene"},
        {"", "", "71-43-3", "benzene", "benzene"},
        {"", "", "", " benzene ", "benzene"},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.cid + "|" + c.inchi + "|" + c.cas + "|" + c.name).toStdString());
        // 71-43-2 passes the check: from the right, 3×1 + 4×2 + 1×3 + 7×4 = 42, and 42 mod 10 = 2,
        // the last digit; 71-43-3 fails.
        EXPECT_EQ(PrefilledPubChemQuery(c.cid, c.inchi, c.cas, c.name), c.query);
    }
}

TEST(PubChemAnswers, ReadsTheDocumentedShapes) {
    // Read in the order PubChem listed them.
    const std::vector<qint64> cids = ReadPubChemCids(AnswerFile("xylene-cids.json"));
    EXPECT_EQ(cids, (std::vector<qint64>{7237, 7929, 7809}));
    // Asked in another order, the compounds come in the order asked.
    const std::vector<PubChemCompound> compounds = ReadPubChemProperties(AnswerFile("xylene-properties.json"), {7809, 7237, 7929});
    ASSERT_EQ(compounds.size(), 3u);
    EXPECT_EQ(compounds[0].cid, 7809);
    EXPECT_EQ(compounds[0].title, QStringLiteral("p-Xylene"));
    EXPECT_EQ(compounds[0].iupacName, QStringLiteral("1,4-xylene"));
    EXPECT_EQ(compounds[0].formula, QStringLiteral("C8H10"));
    EXPECT_EQ(compounds[0].inchiKey, QStringLiteral("URLKBWYHVLBVBO-UHFFFAOYSA-N"));
    EXPECT_EQ(compounds[1].cid, 7237);

    // The synonyms of the entry for CID 241; the CID passed must match the one in the answer.
    const QStringList synonyms = ReadPubChemSynonyms(AnswerFile("benzene-synonyms.json"), 241);
    EXPECT_EQ(synonyms.value(0), QStringLiteral("benzene"));
    EXPECT_EQ(synonyms.value(1), QStringLiteral("71-43-2"));
    EXPECT_GT(synonyms.size(), 70);
    // An entry with no Synonym field gives an empty list and not a failure.
    EXPECT_EQ(ReadPubChemSynonyms(R"({"InformationList": {"Information": [{"CID": 5}]}})", 5), QStringList());
    // PubChem's way of saying that an identifier names no compound.
    EXPECT_TRUE(ReadPubChemCids(R"({"IdentifierList": {"CID": [0]}})").empty());
}

// Anything but the shape asked for fails as a whole.
TEST(PubChemAnswers, AnyOtherShapeCannotBeRead) {
    const QString unreadable = QStringLiteral("PubChem's answer could not be read");
    const QByteArray benzeneCids = AnswerFile("benzene-cids.json");
    // A zero is refused among other CIDs, although [0] on its own means that no compound was
    // found; a Fault body is not a CID list for this reader either.
    const QByteArray cidLists[] = {
        benzeneCids.left(benzeneCids.size() - 3),
        AnswerFile("error-page.html"),
        "",
        "[241]",
        R"({"IdentifierList": {"CIDs": [241]}})",
        R"({"IdentifierList": [241]})",
        R"({"IdentifierList": {"CID": []}})",
        R"({"IdentifierList": {"CID": 241}})",
        R"({"IdentifierList": {"CID": ["241"]}})",
        R"({"IdentifierList": {"CID": [241.5]}})",
        R"({"IdentifierList": {"CID": [-241]}})",
        R"({"IdentifierList": {"CID": [241, 0]}})",
        R"({"IdentifierList": {"CID": [1e300]}})",
        R"({"IdentifierList": {"CID": [null]}})",
        R"({"Fault": {"Code": "PUGREST.NotFound", "Message": "No CID found"}})",
    };
    for (const QByteArray& body : cidLists) {
        SCOPED_TRACE(body.left(80).toStdString());
        // This FailureOf, from the test support, compares directly with the failure message.
        EXPECT_EQ(FailureOf([&] { ReadPubChemCids(body); }), unreadable);
    }
    // An extra or repeated CID, no entries at all, a missing or non-numeric CID, and fields of the
    // wrong JSON type each fail the whole answer.
    const QByteArray properties[] = {
        R"({"PropertyTable": {"Properties": [{"CID": 241, "Title": "Benzene"}, {"CID": 242, "Title": "x"}]}})",
        R"({"PropertyTable": {"Properties": [{"CID": 241}, {"CID": 241}]}})",
        R"({"PropertyTable": {"Properties": []}})",
        R"({"PropertyTable": {"Properties": [{"Title": "Benzene"}]}})",
        R"({"PropertyTable": {"Properties": [{"CID": "241"}]}})",
        R"({"PropertyTable": {"Properties": [{"CID": 241, "InChI": 5}]}})",
        R"({"PropertyTable": {"Properties": [{"CID": 241, "MolecularFormula": ["C6H6"]}]}})",
        R"({"PropertyTable": {"Properties": [241]}})",
        R"({"PropertyTable": {}})",
    };
    for (const QByteArray& body : properties) {
        SCOPED_TRACE(body.toStdString());
        EXPECT_EQ(FailureOf([&] { ReadPubChemProperties(body, {241}); }), unreadable);
    }
    // An entry for another CID, a non-string synonym, a bare string in place of the list, no
    // entries, and a repeated entry.
    const QByteArray synonyms[] = {
        R"({"InformationList": {"Information": [{"CID": 242, "Synonym": ["x"]}]}})",
        R"({"InformationList": {"Information": [{"CID": 241, "Synonym": ["x", 5]}]}})",
        R"({"InformationList": {"Information": [{"CID": 241, "Synonym": "x"}]}})",
        R"({"InformationList": {"Information": []}})",
        R"({"InformationList": {"Information": [{"CID": 241}, {"CID": 241}]}})",
    };
    for (const QByteArray& body : synonyms) {
        SCOPED_TRACE(body.toStdString());
        EXPECT_EQ(FailureOf([&] { ReadPubChemSynonyms(body, 241); }), unreadable);
    }
}

TEST(PubChemNames, TellsRegistryCodesFromNames) {
    // Spelled with or without a prefix, space or hyphen, and including bare numbers, keys, InChIs
    // and catalogue or grade entries.
    for (const char* code : {"71-43-2", "CAS-71-43-2", "200-753-7", "EINECS 200-753-7", "EC 200-753-7", "UNII-J64922108F",
                             "J64922108F", "CHEBI:16716", "DTXSID3039242", "DTXCID30183", "NSC 67315", "NSC-67315",
                             "CHEMBL277500", "BRN 0969212", "HSDB 35", "UN 1114", "UN1114", "RCRA waste number U019",
                             "Rcra waste number U019", "Caswell No. 077", "UHOVQNZJYSORNB-UHFFFAOYSA-N",
                             "InChI=1S/C6H6/c1-2-4-6-5-3-1/h1-6H", "81", "AKOS000269004", "NCI-C55276", "BIDD:ER0120",
                             "Tox21_300138", "WLN: R", "Benzene, ACS reagent, >=99.0%", "RTECS CY1400000"}) {
        EXPECT_TRUE(IsRegistryCode(QString::fromUtf8(code))) << code;
    }
    // Names stay names even when they carry a bracketed code, a suffix, a digit or upper case.
    for (const char* name : {"benzene", "BENZENE", "Phenyl hydride", "[6]Annulene", "1,3,5-Cyclohexatriene", "Benzol 90",
                             "Benzene [UN1114] [Flammable liquid]", "BENZENE (IARC)", "CYCLOHEXATRIENE", "m-Xylol",
                             "2-methylpropan-1-ol", "Benzene-d0"}) {
        EXPECT_FALSE(IsRegistryCode(QString::fromUtf8(name))) << name;
    }
}

// Benzene's synonyms, names and codes mixed as PubChem lists them.
TEST(PubChemNames, ProposesTheNamesAmongTheSynonymsInPubChemsOrder) {
    const QStringList synonyms = ReadPubChemSynonyms(AnswerFile("benzene-synonyms.json"), 241);
    const QStringList names = {
        "Benzol", "Benzole", "Cyclohexatriene", "Benzolo", "Pyrobenzol", "Coal naphtha", "Phenyl hydride", "Pyrobenzole",
        "Benzeen", "Fenzen", "Benzen", "Mineral naphtha", "Motor benzol", "Benzolene", "Carbon oil", "Benzine", "Benzol 90",
        "Annulene", "[6]Annulene", "Benzin", "Bicarburet of hydrogen", "BENZENE, ACS", "Benzene, pure", "Benzolo [Italian]",
        "Benzen [Polish]", "Benzeen [Dutch]", "Fenzen [Czech]", "Benzene [UN1114] [Flammable liquid]",
        "1,3,5-Cyclohexatriene", "benzene-ring", "Frenzen", "Benzene-d0", "BENZENE (IARC)"};
    // With a limit of 1000 all 33 names are kept; "benzene" is missing because it is also the
    // species name.
    EXPECT_EQ(ProposedAliases("benzene", synonyms, "benzene", {}, 1000), names);
    // The default limit keeps the first 20; the species name matches the IUPAC name when case is
    // ignored.
    EXPECT_EQ(ProposedAliases("benzene", synonyms, "Benzene", {}), names.mid(0, 20));

    // The species' own name and aliases are left out, ignoring case; the IUPAC name comes first.
    const QStringList own = ProposedAliases("benzene", synonyms, "Phenyl hydride", {"BENZOL", "pyrobenzol"}, 4);
    EXPECT_EQ(own, (QStringList{"benzene", "Benzole", "Cyclohexatriene", "Benzolo"}));
    // Spellings that differ only in case or surrounding spaces keep the first one; the CAS number
    // is dropped, and an empty IUPAC name adds nothing.
    EXPECT_EQ(ProposedAliases("", {"Ethanol", "ethanol", " ETHANOL ", "64-17-5"}, "", {}), QStringList{"Ethanol"});
}

TEST(PubChemNames, TakesTheFirstCasNumberWhoseCheckDigitFits) {
    const QStringList synonyms = ReadPubChemSynonyms(AnswerFile("benzene-synonyms.json"), 241);
    EXPECT_EQ(CasFromSynonyms(synonyms), QStringLiteral("71-43-2"));
    // 71-43-3 fails the check, the prefixed form is not taken, and 54682-86-5 sums to 149, not
    // ending in 5. 7732-18-5 sums to 8 + 2 + 6 + 12 + 35 + 42 = 105, ending in 5, so it wins over
    // the later 71-43-2.
    EXPECT_EQ(CasFromSynonyms({"benzene", "71-43-3", "CAS-71-43-2", "54682-86-5", "7732-18-5", "71-43-2"}),
              QStringLiteral("7732-18-5"));
    // Neither candidate's check digit fits, so no CAS number is found and the result is empty.
    EXPECT_EQ(CasFromSynonyms({"benzene", "200-753-7", "71-43-3"}), QString());
}

}  // namespace
