// SPDX-License-Identifier: GPL-3.0-or-later
// Documents read straight from their bytes into records: the records of the tree readers for
// the documents the program writes, the tree readers' verdict for everything unusual, and an
// error of the file, never a crash, when another program shortens a mapped file.

#include "documents/DirectRead.h"
#include "documents/FileBytes.h"
#include "support/InputSources.h"
#include "support/TempFiles.h"
#include "support/TestSupport.h"

#include <QDir>

#include <functional>
#include <variant>

#include <unistd.h>

namespace {

class DirectRead : public TempFilesTest {};

TSpectrum PointsSpectrum(int points, int kind) {
    TSpectrum spectrum;
    spectrum.Title = QStringLiteral("Spectrum \u00c5 \U0001F600");
    spectrum.FurtherRefs = QStringLiteral("line one\r\nline \"two\"\t\\");
    spectrum.Source = QStringLiteral("He I");
    spectrum.Resolution = QStringLiteral("25 meV");
    spectrum.SpectType = kind;
    spectrum.LineSpectrum = kind == SIMULATION_KIND;
    // Numbers that their 15-digit text gives back exactly, so that a file read gives the records written.
    for (int i = 0; i < points; ++i) {
        spectrum.XData.push_back(8.5 + i / 1024.0);
        spectrum.YData.push_back((i % 7) * 0.25 + i / 4096.0);
    }
    return spectrum;
}

TSpeciesEntry Entry(int spectra) {
    TSpeciesEntry entry;
    entry.Species.Name = QStringLiteral("Benzene");
    entry.Species.Formula = QStringLiteral("C<sub>6</sub>H<sub>6</sub>");
    entry.Species.Mass = 78.11184;
    entry.Species.CAS = QStringLiteral("71-43-2");
    entry.Species.AIE_Comment = QString(QChar(0xD800));  // a lone surrogate, written as \ud800
    for (int k = 0; k < spectra; ++k) entry.Spectra.push_back(PointsSpectrum(50 + k, k % 6));
    return entry;
}

TEST_F(DirectRead, TakesWhatTheProgramWritesWithTheTreeReadersRecords) {
    const TSpeciesEntry entry = Entry(3);
    const std::vector<TSpeciesEntry> entries{Entry(2), Entry(0), Entry(6)};
    WriteSpeciesFile(Path("species.json"), entry);
    WriteSpectrumFile(Path("spectrum.json"), entry.Spectra[2]);
    WriteDatabaseFile(Path("database.json"), entries, QStringLiteral("PES database"), QStringLiteral("2.1"),
                      QStringLiteral("2026-01-15"));
    for (const bool guessed : {false, true}) {
        SCOPED_TRACE(guessed ? "kind by the document's Type" : "kind given");
        auto read = [&](const char* name, DocumentKind kind) {
            DirectRecords records;
            EXPECT_TRUE(ReadRecordsDirect(Read(Path(name)), guessed ? std::nullopt : std::optional(kind), true, records))
                << name;
            EXPECT_EQ(records.kind, kind);
            return records;
        };
        EXPECT_EQ(read("species.json", DocumentKind::Species).species, entry);
        EXPECT_EQ(read("spectrum.json", DocumentKind::Spectrum).spectrum, entry.Spectra[2]);
        const DirectRecords database = read("database.json", DocumentKind::Database);
        EXPECT_EQ(database.entries, entries);
        ASSERT_TRUE(database.header.has_value());
        EXPECT_EQ(database.header->Title, QStringLiteral("PES database"));
        EXPECT_EQ(database.header->Version, QStringLiteral("2.1"));
    }
    // And through the file readers, from a mapped file.
    EXPECT_EQ(ReadSpeciesFile(Path("species.json")), entry);
    EXPECT_EQ(ReadSpectrumFile(Path("spectrum.json")), entry.Spectra[2]);
    EXPECT_EQ(ReadDatabaseFile(Path("database.json")), entries);
}

// The file readers' outcome: the records, or the message and whether it was the wrong type.
using Outcome = std::variant<TSpeciesEntry, TSpectrum, std::vector<TSpeciesEntry>, QString>;

template <class Read>
Outcome OutcomeOf(Read&& read) {
    try {
        return read();
    } catch (const WrongDocumentType& failure) {
        return QStringLiteral("wrong type: ") + failure.Message();
    } catch (const Failure& failure) {
        return failure.Message();
    }
}

// UTF-16 LE with its byte-order mark.
QByteArray Utf16(const QByteArray& utf8) {
    const QString text = QString::fromUtf8(utf8);
    return "\xFF\xFE" + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

TEST_F(DirectRead, LeavesTheUnusualToTheTreeReaders) {
    const QByteArray mark = "\xEF\xBB\xBF";
    const QByteArray species = R"({"Name": "A", "Aliases": "", "Mass": 1, "Formula": "", "InChI": "", "CAS": "",
        "PubChem": "", "StructuralFormula": "", "AIE": "", "VIE": "", "AIE_Comment": "", "VIE_Comment": ""})";
    auto spectrum = [](const QByteArray& points, const QByteArray& type = "0") {
        return R"({"Title": "t", "Uploader": "", "DOI": "", "SpectType": )" + type +
               R"(, "FurtherRefs": "", "T": "", "FurtherComments": "", "FacilityDate": "", "CreatedDate": "",
               "LineSpectrum": false, "Source": "", "Resolution": "", "Normalization": "", "Spectrum": )" + points + "}";
    };
    const QByteArray points = R"([{"E": 9.5, "I": 2}])";
    struct Case {
        const char* what;
        QByteArray bytes;
        DocumentKind kind;
    };
    const Case cases[] = {
        // Windows-1252 without a byte-order mark: "é" is the byte E9, not UTF-8.
        {"a species file in Windows-1252",
         "{\"Type\": \"Species v1\", \"Species\": " + QByteArray(species).replace("\"A\"", "\"caf\xE9\"") + "}",
         DocumentKind::Species},
        {"a species file in UTF-16", Utf16("{\"Type\": \"Species v1\", \"Species\": " + species + "}"),
         DocumentKind::Species},
        {"a member name with an escape",
         mark + "{\"Type\": \"Species v1\", \"Species\": " + QByteArray(species).replace("\"Mass\": 1", "\"M\\u0061ss\": 1") + "}",
         DocumentKind::Species},
        {"a point without intensity",
         mark + "{\"Type\": \"Species v1\", \"Species\": " + species + ", \"Dataset1\": " +
             spectrum(R"([{"E": 1, "I": 1}, {"E": 2}])") + "}",
         DocumentKind::Species},
        {"a species of another type", mark + "{\"Type\": \"Spectrum v1\", \"Species\": " + species + "}",
         DocumentKind::Species},
        {"a kind given as hexadecimal text",
         mark + spectrum(points, "\"$4\"").chopped(1) + ", \"LevelOfTheory\": \"B3LYP\", \"ConvolutionFWHM\": \"\", "
                                                        "\"AIE\": \"\", \"Type\": \"Spectrum v1\"}",
         DocumentKind::Spectrum},
        {"numbers of 17 digits and exponents",
         mark + spectrum(R"([{"E": 9.1234567890123456, "I": 1.5e-3}, {"E": 12345678901234, "I": -0.0}])").chopped(1) +
             ", \"Type\": \"Spectrum v1\"}",
         DocumentKind::Spectrum},
        {"entries out of order",
         mark + "{\"Type\": \"Database v1\", \"Entry2\": {\"Species\": " + species + "}, \"Entry1\": {\"Species\": " +
             species + ", \"Dataset1\": " + spectrum(points) + "}}",
         DocumentKind::Database},
        {"a repeated entry, the first counts",
         mark + "{\"Type\": \"Database v1\", \"Entry1\": {\"Species\": " + species + "}, \"Entry1\": 7}",
         DocumentKind::Database},
        {"a database of no species", mark + "{\"Type\": \"Database v1\", \"Header\": {}}", DocumentKind::Database},
        {"bytes after the document", mark + "{\"Type\": \"Database v1\", \"Entry1\": {\"Species\": " + species + "}} {}",
         DocumentKind::Database},
        {"malformed UTF-8", mark + "{\"Type\": \"Database v1\", \"Entry1\": {\"Species\": " +
                                QByteArray(species).replace("\"A\"", "\"\xC0\xAF\"") + "}}",
         DocumentKind::Database},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = Write(QStringLiteral("case.json"), c.bytes);
        switch (c.kind) {
        case DocumentKind::Species:
            EXPECT_EQ(OutcomeOf([&] { return ReadSpeciesFile(path); }), OutcomeOf([&] {
                          return SpeciesFromDocument(ReadJSONDocument(path, JsonEncodingRule::SpeciesFile).Root());
                      }));
            break;
        case DocumentKind::Spectrum:
            EXPECT_EQ(OutcomeOf([&] { return ReadSpectrumFile(path); }), OutcomeOf([&] {
                          return SpectrumFromDocument(ReadJSONDocument(path, JsonEncodingRule::SpeciesFile).Root());
                      }));
            break;
        case DocumentKind::Database:
            EXPECT_EQ(OutcomeOf([&] { return ReadDatabaseFile(path); }), OutcomeOf([&] {
                          return DatabaseFromDocument(ReadJSONDocument(path, JsonEncodingRule::DatabaseFile).Root());
                      }));
            break;
        }
    }
    // The Windows-1252 name is read as such, not as UTF-8.
    const QString path = Write(QStringLiteral("w.json"), cases[0].bytes);
    EXPECT_EQ(ReadSpeciesFile(path).Species.Name, QStringLiteral("caf\u00e9"));
}

TEST_F(DirectRead, AFileShortenedWhileItIsReadIsAnErrorOfThatFile) {
    // Large enough that the reading reports its progress several times before it ends.
    TSpectrum spectrum = PointsSpectrum(60000, 0);
    const QString path = Path(QStringLiteral("shrinking.json"));
    WriteSpectrumFile(path, spectrum);
    for (const qint64 keep : {qint64(0), qint64(4096), qint64(1 << 20)}) {
        SCOPED_TRACE(keep);
        WriteSpectrumFile(path, spectrum);
        FileBytes file(path);
        ASSERT_TRUE(file.Mapped());
        ASSERT_GT(file.View().size(), 3 * (1 << 20));
        struct Shrink {
            FileBytes* file;
            QByteArray name;
            qint64 keep;
            bool done = false;
        } shrink{&file, QFile::encodeName(path), keep};
        const ReadProgress progress{[](void* context, const char* position) {
                                        auto* shrink = static_cast<Shrink*>(context);
                                        if (!shrink->done) {
                                            ASSERT_EQ(::truncate(shrink->name.constData(), shrink->keep), 0);
                                        }
                                        shrink->done = true;
                                        shrink->file->Consumed(position);
                                    },
                                    &shrink};
        DirectRecords records;
        try {
            file.Guard([&] { ReadRecordsDirect(file.View(), DocumentKind::Spectrum, false, records, progress); });
            ADD_FAILURE() << "the shortened file read to its end";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.Message(),
                      QStringLiteral("Cannot read file \"%1\". The file was shortened while it was being read")
                          .arg(QDir::toNativeSeparators(path)));
        }
        EXPECT_TRUE(shrink.done);
        // A copy of the bytes meets the same end.
        EXPECT_THROW(file.Bytes(), Failure);
    }
    // The file readers go on working: the next file reads as usual.
    WriteSpectrumFile(path, spectrum);
    EXPECT_EQ(ReadSpectrumFile(path), spectrum);
}

TEST_F(DirectRead, PipesAndDevicesKeepTheBoundedRead) {
    const TSpeciesEntry entry = Entry(2);
    WriteSpeciesFile(Path("species.json"), entry);
    {
        PipeSource pipe = PipeSource::Of(Read(Path("species.json")));
        EXPECT_EQ(ReadSpeciesFile(pipe.Path()), entry);
    }
    const ScopedFileReadLimit limit(100000);
    PipeSource endless = PipeSource::Endless();
    for (const QString& path : {endless.Path(), QStringLiteral("/dev/zero")}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(OutcomeOf([&] { return ReadDatabaseFile(path); }),
                  Outcome(QStringLiteral("Cannot open file \"%1\". File too large")
                              .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()))));
    }
    // A regular file beyond the limit is refused before it is mapped.
    const QString large = Write(QStringLiteral("large.json"), QByteArray(100001, ' '));
    EXPECT_EQ(OutcomeOf([&] { return ReadSpeciesFile(large); }),
              Outcome(QStringLiteral("Cannot open file \"%1\". File too large").arg(QDir::toNativeSeparators(large))));
}

}  // namespace
