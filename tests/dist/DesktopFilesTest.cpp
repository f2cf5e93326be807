// SPDX-License-Identifier: GPL-3.0-or-later
// What an installation tells the desktop: the MIME package recognises the files the editor writes,
// and the desktop entry, the MIME package and the metainfo name the same types and the same id.

#include "documents/Documents.h"
#include "support/TempFiles.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>

namespace {

const QString kDist = QStringLiteral(SPECEDIT_DIST);
const QString kAppId = QStringLiteral("io.github.specedit.SpecEdit");
const QString kSpeciesMime = QStringLiteral("application/x-specedit-species+json");
const QString kDatabaseMime = QStringLiteral("application/x-specedit-database+json");

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// The values of every element `name` in an XML file (attribute `attribute`, or the text).
QStringList XmlValues(const QString& path, const QString& name, const QString& attribute = QString()) {
    QXmlStreamReader xml(ReadAll(path));
    QStringList values;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == name)
            values << (attribute.isEmpty() ? xml.readElementText() : xml.attributes().value(attribute).toString());
    }
    EXPECT_FALSE(xml.hasError()) << path.toStdString() << ": " << xml.errorString().toStdString();
    return values;
}

// The keys of a desktop entry's main group. (QSettings would take each ";" for a comment.)
std::map<QString, QString> DesktopEntry(const QString& path) {
    std::map<QString, QString> keys;
    bool inMain = false;
    for (const QByteArray& line : ReadAll(path).split('\n')) {
        if (line.startsWith('[')) inMain = line == "[Desktop Entry]";
        const qsizetype equals = line.indexOf('=');
        if (inMain && equals > 0 && !line.startsWith('#'))
            keys[QString::fromUtf8(line.left(equals))] = QString::fromUtf8(line.mid(equals + 1));
    }
    return keys;
}

class DesktopFiles : public TempFilesTest {};

}  // namespace

// Installed as the package installs it, with the system's own MIME database beside it.
TEST_F(DesktopFiles, TheMimePackageTellsSpeciesAndDatabaseFilesFromOtherJson) {
    const QString mime = Path("share/mime");
    ASSERT_TRUE(QDir().mkpath(mime + "/packages"));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/usr/share/mime/packages/freedesktop.org.xml"),
                            mime + "/packages/freedesktop.org.xml"));
    ASSERT_TRUE(QFile::copy(kDist + "/" + kAppId + ".mime.xml", mime + "/packages/" + kAppId + ".xml"));
    QProcess update;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), Path("share"));
    // Thousands of small files, each synced to disk by default: seconds for nothing here.
    environment.insert(QStringLiteral("PKGSYSTEM_ENABLE_FSYNC"), QStringLiteral("0"));
    update.setProcessEnvironment(environment);
    update.start(QStringLiteral("update-mime-database"), {mime});
    ASSERT_TRUE(update.waitForFinished(60000));
    ASSERT_EQ(update.exitCode(), 0);
    EXPECT_EQ(update.readAllStandardError(), QByteArray()) << "the package has faults";
    qputenv("XDG_DATA_DIRS", Path("share").toLocal8Bit());
    qputenv("XDG_DATA_HOME", Path("home").toLocal8Bit());

    TSpeciesEntry entry;
    entry.Species.Name = QStringLiteral("Water");
    entry.Spectra.resize(1);
    WriteSpeciesFile(Path("water.json"), entry);
    WriteDatabaseFile(Path("db.json"), {entry}, QStringLiteral("T"), QStringLiteral("1"), QStringLiteral("2026-01-15"));
    WriteSpectrumFile(Path("band.json"), entry.Spectra[0]);
    struct Case {
        QString file;
        QString type;
    };
    const Case cases[] = {
        {Path("water.json"), kSpeciesMime},
        {Path("db.json"), kDatabaseMime},
        {Path("band.json"), QStringLiteral("application/json")},  // its tag comes last
        {Write("by-hand.json", "{\n\t\"Type\":\"Species v1\",\n\t\"Species\": {}\n}\n"), kSpeciesMime},
        {Write("plain.json", "{\"Type\": \"something else\"}"), QStringLiteral("application/json")},
        {Write("late.json", "{\"Title\": \"" + QByteArray(80, 'x') + "\", \"Type\": \"Species v1\"}"),
         QStringLiteral("application/json")},
    };
    const QMimeDatabase database;
    for (const Case& c : cases) {
        const QMimeType type = database.mimeTypeForFile(c.file);
        EXPECT_EQ(type.name(), c.type) << c.file.toStdString();
        EXPECT_TRUE(type.inherits(QStringLiteral("application/json"))) << c.file.toStdString();
    }
}

TEST_F(DesktopFiles, EntryMetainfoAndMimePackageAgree) {
    const QString desktop = kDist + "/" + kAppId + ".desktop";
    std::map<QString, QString> entry = DesktopEntry(desktop);
    EXPECT_EQ(entry["Exec"], "specedit %F");
    EXPECT_EQ(entry["Icon"], kAppId);
    EXPECT_TRUE(QFile::exists(kDist + "/" + kAppId + ".svg"));
    EXPECT_EQ(entry["Categories"], "Science;Chemistry;Education;");

    const QStringList packageTypes = XmlValues(kDist + "/" + kAppId + ".mime.xml", "mime-type", "type");
    EXPECT_EQ(packageTypes, (QStringList{kSpeciesMime, kDatabaseMime}));
    EXPECT_EQ(entry["MimeType"], packageTypes.join(u';') + ";application/json;");

    const QString metainfo = kDist + "/" + kAppId + ".metainfo.xml.in";
    EXPECT_EQ(XmlValues(metainfo, "id"), QStringList{kAppId});
    EXPECT_EQ(XmlValues(metainfo, "launchable"), QStringList{kAppId + ".desktop"});
    EXPECT_EQ(XmlValues(metainfo, "mediatype"), packageTypes);
    EXPECT_EQ(XmlValues(metainfo, "project_license"), QStringList{"GPL-3.0-or-later"});
    EXPECT_EQ(XmlValues(metainfo, "release", "version"), QStringList{"@PROJECT_VERSION@"});
}
