// SPDX-License-Identifier: GPL-3.0-or-later
// The PubChem lookup against a local server that answers as PubChem does: the requests it makes,
// the values it proposes, its failures in the user's words, and its bounds.

#include "support/FakePubChem.h"
#include "support/TestSupport.h"

#include "molecule/Molecule.h"
#include "records/Failure.h"
#include "web/PubChem.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace std::chrono_literals;

// The benzene InChI; a query given as this InChI is sent to PubChem as kBenzeneKey, as the cases
// below expect.
const QString kBenzeneInChI = QStringLiteral("InChI=1S/C6H6/c1-2-4-6-5-3-1/h1-6H");
const QString kBenzeneKey = QStringLiteral("UHOVQNZJYSORNB-UHFFFAOYSA-N");
// Path of the property request for CID 241, both as the tests expect it and as the key that
// server.Answer uses to replace the fake's answer to that request.
const QByteArray kBenzeneProperties = "/compound/cid/241/property/Title,IUPACName,MolecularFormula,InChI,InChIKey/JSON";

// What a failed call reported, and whether it failed as PubChemNotFound rather than as another
// Failure.
struct Outcome {
    QString message;
    bool notFound = false;
};

// Runs the call and returns its failure, or nullopt if it returned normally; an exception of
// neither caught type passes out of it.
template <typename Call>
std::optional<Outcome> FailureOf(Call call) {
    try {
        call();
    } catch (const PubChemNotFound& failure) {
        return Outcome{failure.Message(), true};
    } catch (const Failure& failure) {
        return Outcome{failure.Message(), false};
    }
    return std::nullopt;
}

// Each test gets a fresh FakePubChem, so the requests it records and the answers it is told to
// give belong to that test alone.
class PubChemLookupTest : public ::testing::Test {
protected:
    FakePubChem server;

    // Unpaced, so that the tests of everything but the pace run at once.
    PubChemLimits Limits() const {
        PubChemLimits limits;
        // Points every lookup at the local fake instead of the real service.
        limits.base = server.Base();
        limits.spacing = 0ms;
        return limits;
    }

    // Each recorded request as "METHOD path", in arrival order, for example "GET
    // /compound/cid/241/synonyms/JSON"; request bodies are left out and are checked through
    // server.Requests() instead.
    QList<QByteArray> Seen() const {
        QList<QByteArray> seen;
        for (const FakePubChemRequest& request : server.Requests()) seen << request.method + " " + request.path;
        return seen;
    }
};

// Every kind of query finds benzene with the requests it needs, and no more.
TEST_F(PubChemLookupTest, FindsBenzeneByNameCasKeyInChIAndCid) {
    // Sent by Propose, so it is the last request in every case below.
    const QByteArray synonyms = "GET /compound/cid/241/synonyms/JSON";
    const QByteArray properties = "GET " + kBenzeneProperties;
    struct Case {
        QString query;
        QList<QByteArray> requests;
        QByteArray form;
    };
    // A name and a CAS number both go to the name endpoint, and the CAS number is trimmed. An
    // InChI is turned into its key before it is sent. A plain number is taken as the CID, so the
    // cids step is skipped. A name holding '/' goes as a POST form field with the slash encoded as
    // %2F.
    const Case cases[] = {
        {"benzene", {"GET /compound/name/benzene/cids/JSON", properties, synonyms}, {}},
        {" 71-43-2 ", {"GET /compound/name/71-43-2/cids/JSON", properties, synonyms}, {}},
        {kBenzeneKey, {"GET /compound/inchikey/" + kBenzeneKey.toLatin1() + "/cids/JSON", properties, synonyms}, {}},
        {kBenzeneInChI, {"GET /compound/inchikey/" + kBenzeneKey.toLatin1() + "/cids/JSON", properties, synonyms}, {}},
        {"241", {properties, synonyms}, {}},
        {"benzene/toluene", {"POST /compound/name/cids/JSON", properties, synonyms}, "name=benzene%2Ftoluene"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        // Without this, Seen() would also hold the requests of the earlier cases.
        server.ClearRequests();
        // A new lookup for each case, so Requests() and MoreCompounds() count from zero.
        PubChemLookup lookup(Limits());
        const std::vector<PubChemCompound> found = lookup.Search(c.query);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(lookup.MoreCompounds(), 0);
        const PubChemCompound& benzene = found[0];
        EXPECT_EQ(benzene.cid, 241);
        EXPECT_EQ(benzene.title, QStringLiteral("Benzene"));
        EXPECT_EQ(benzene.iupacName, QStringLiteral("benzene"));
        EXPECT_EQ(benzene.formula, QStringLiteral("C6H6"));
        EXPECT_EQ(benzene.inchi, kBenzeneInChI);
        EXPECT_EQ(benzene.inchiKey, kBenzeneKey);
        // Only the last request of each case, the synonyms request, comes from this call.
        const PubChemValues values = lookup.Propose(benzene, QStringLiteral("benzene"), {}, false);
        EXPECT_EQ(values.cid, QStringLiteral("241"));
        // The lookup's own count agrees with what the server received.
        EXPECT_EQ(lookup.Requests(), c.requests.size());
        EXPECT_EQ(Seen(), c.requests);
        // The first request carries the form only in the POST case; every GET body is empty.
        EXPECT_EQ(server.Requests().front().body, c.form);
    }
}

TEST_F(PubChemLookupTest, ProposesWhatTheStructureDialogWouldFromPubChemsInChI) {
    PubChemLookup lookup(Limits());
    const std::vector<PubChemCompound> found = lookup.Search(QStringLiteral("benzene"));
    ASSERT_EQ(found.size(), 1u);
    // The species name "Benzene" and the alias "benzol" are passed here so that they are left out
    // of the proposed aliases; true asks for a picture.
    const PubChemValues values = lookup.Propose(found[0], QStringLiteral("Benzene"), {QStringLiteral("benzol")}, true);
    EXPECT_EQ(values.cid, QStringLiteral("241"));
    EXPECT_EQ(values.inchi, kBenzeneInChI);
    // The formula is proposed as HTML with subscripted counts.
    EXPECT_EQ(values.formula, QStringLiteral("C<sub>6</sub>H<sub>6</sub>"));
    EXPECT_EQ(values.mass, QStringLiteral("78.114"));
    EXPECT_EQ(values.cas, QStringLiteral("71-43-2"));
    EXPECT_EQ(values.notes, QStringList());
    ASSERT_FALSE(values.picture.isNull());
    EXPECT_EQ(values.picture.size(), kMoleculePictureSize);
    // The species' name and alias are not proposed again, ignoring case.
    EXPECT_EQ(values.aliases.mid(0, 3), (QStringList{"Benzole", "Cyclohexatriene", "Benzolo"}));
    // The proposal stops at 20 aliases, although PubChem lists more than 70 synonyms for benzene.
    EXPECT_EQ(values.aliases.size(), 20);

    // Without the last argument no picture is drawn, even though the InChI is there.
    EXPECT_TRUE(lookup.Propose(found[0], {}, {}, false).picture.isNull());
}

// A non-standard InChI from PubChem becomes the standard one, and the mass's note comes with it.
TEST_F(PubChemLookupTest, ProposesTheStandardInChIAndTheNotesOfItsMolecule) {
    // The InChI with the isotope layer "/i1+1" is not the standard benzene InChI.
    server.Answer(kBenzeneProperties, 200,
                  R"({"PropertyTable": {"Properties": [{"CID": 241, "Title": "Benzene-13C", "InChI": "InChI=1S/C6H6/c1-2-4-6-5-3-1/h1-6H/i1+1"}]}})");
    PubChemLookup lookup(Limits());
    const std::vector<PubChemCompound> found = lookup.Search(QStringLiteral("241"));
    ASSERT_EQ(found.size(), 1u);
    const PubChemValues values = lookup.Propose(found[0], {}, {}, false);
    // The expected values come from reading the same InChI here, so the test fixes how they relate
    // and not the numbers themselves.
    const Molecule molecule = ReadMolecule(found[0].inchi);
    EXPECT_EQ(values.inchi, molecule.inchi);
    EXPECT_EQ(values.formula, molecule.formula);
    EXPECT_EQ(values.mass.isEmpty(), !molecule.mass.has_value());
    // A mass note is proposed exactly when the molecule reports a problem with its mass.
    EXPECT_EQ(values.notes.contains(molecule.massProblem), !molecule.massProblem.isEmpty());

    // An answer with no InChI and no formula at all.
    server.Answer(kBenzeneProperties, 200, R"({"PropertyTable": {"Properties": [{"CID": 241, "Title": "Benzene"}]}})");
    const PubChemValues bare = lookup.Propose(lookup.Search(QStringLiteral("241")).at(0), {}, {}, true);
    EXPECT_EQ(bare.inchi, QString());
    EXPECT_EQ(bare.formula, QString());
    // No picture, although one is asked for, because there is no structure to draw.
    EXPECT_TRUE(bare.picture.isNull());
    // The CAS number still comes from the synonyms request.
    EXPECT_EQ(bare.cas, QStringLiteral("71-43-2"));
    EXPECT_EQ(bare.notes.size(), 1);
}

TEST_F(PubChemLookupTest, ListsSeveralCompoundsAndProposesTheOneChosen) {
    PubChemLookup lookup(Limits());
    const std::vector<PubChemCompound> found = lookup.Search(QStringLiteral("xylene"));
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(lookup.MoreCompounds(), 0);
    EXPECT_EQ(found[0].cid, 7237);
    EXPECT_EQ(found[1].cid, 7929);
    EXPECT_EQ(found[2].cid, 7809);
    EXPECT_EQ(found[1].title, QStringLiteral("m-Xylene"));
    EXPECT_EQ(found[1].formula, QStringLiteral("C8H10"));
    // The three CIDs are asked for in one request, joined by commas in the order the cids answer
    // gave them.
    EXPECT_EQ(Seen().value(1), "GET /compound/cid/7237,7929,7809/property/Title,IUPACName,MolecularFormula,InChI,InChIKey/JSON");

    const PubChemValues meta = lookup.Propose(found[1], QStringLiteral("xylene"), {}, false);
    EXPECT_EQ(meta.cid, QStringLiteral("7929"));
    EXPECT_EQ(meta.cas, QStringLiteral("108-38-3"));
    EXPECT_EQ(meta.formula, QStringLiteral("C<sub>8</sub>H<sub>10</sub>"));
    // The IUPAC name "1,3-xylene" comes first; the PubChem title "m-Xylene" appears again only in
    // its synonym spelling "m-xylene".
    EXPECT_EQ(meta.aliases, (QStringList{"1,3-xylene", "m-xylene", "1,3-Dimethylbenzene", "m-Xylol"}));

    // PubChem lists no synonyms for the other two: the IUPAC name is the one alias.
    const PubChemValues ortho = lookup.Propose(found[0], QStringLiteral("xylene"), {}, false);
    EXPECT_EQ(ortho.cid, QStringLiteral("7237"));
    EXPECT_EQ(ortho.cas, QString());
    EXPECT_EQ(ortho.aliases, QStringList{"1,2-xylene"});
    EXPECT_EQ(ortho.inchi, QStringLiteral("InChI=1S/C8H10/c1-7-5-3-4-6-8(7)2/h3-6H,1-2H3"));
}

TEST_F(PubChemLookupTest, ListsTwentyCompoundsAndCountsTheRest) {
    PubChemLookup lookup(Limits());
    // The fake knows 23 compounds for "many": 20 are listed and 3 are counted.
    const std::vector<PubChemCompound> found = lookup.Search(QStringLiteral("many"));
    ASSERT_EQ(found.size(), 20u);
    EXPECT_EQ(found.front().cid, 1001);
    EXPECT_EQ(found.back().cid, 1020);
    EXPECT_EQ(lookup.MoreCompounds(), 3);
    EXPECT_TRUE(Seen().value(1).startsWith("GET /compound/cid/1001,1002,"));
    EXPECT_TRUE(Seen().value(1).contains(",1020/property/"));
    // Each search sets the count afresh, so the 3 from the previous search do not carry over.
    lookup.Search(QStringLiteral("benzene"));
    EXPECT_EQ(lookup.MoreCompounds(), 0);
}

// A name goes whole into one path segment, whatever it holds.
TEST_F(PubChemLookupTest, EncodesTheNameAsOnePathSegment) {
    // Holds a space, a comma, '?', a non-ASCII letter, '#' and '%', all of which would change a
    // URL if sent unencoded.
    const QString name = QStringLiteral("1,3,5-tri methyl?benzène#%");
    PubChemLookup lookup(Limits());
    // The fake knows no such compound, so the search fails; only the request it sent matters here.
    EXPECT_TRUE(FailureOf([&] { lookup.Search(name); }));
    ASSERT_EQ(server.Requests().size(), 1u);
    const QByteArray path = server.Requests()[0].path;
    ASSERT_TRUE(path.startsWith("/compound/name/") && path.endsWith("/cids/JSON")) << path.toStdString();
    // 15 is the length of "/compound/name/" and 10 the length of "/cids/JSON", so what remains is
    // the encoded name alone.
    const QByteArray segment = path.mid(15, path.size() - 15 - 10);
    EXPECT_FALSE(segment.contains('/') || segment.contains('?') || segment.contains('#'));
    // Decoding gives back the name exactly, so nothing was trimmed, dropped or encoded twice.
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromPercentEncoding(segment)), name);
}

// PubChem's own message is appended in parentheses when its answer carries one; the HTML answer
// for "busy" has none, so only the short message is shown.
TEST_F(PubChemLookupTest, SaysWhatWentWrongInPubChemsOwnWords) {
    struct Case {
        QString query;
        QString message;
        bool notFound;
        int requests;
    };
    // The same message is shown for an HTML page and for truncated JSON, whatever went wrong in
    // reading them.
    const QString unreadable = QStringLiteral("PubChem's answer could not be read");
    const Case cases[] = {
        {"xyzzy", R"(PubChem knows no compound for "xyzzy" (No CID found))", true, 1},
        {"999999", R"(PubChem knows no compound for "999999" (No CID found))", true, 1},
        {"ZZZZZZZZZZZZZZ-ZZZZZZZZZZ-Z", R"(PubChem knows no compound for "ZZZZZZZZZZZZZZ-ZZZZZZZZZZ-Z" (No CID found))", true, 1},
        {"xyzzy/plugh", R"(PubChem knows no compound for "xyzzy/plugh" (No CID found))", true, 1},
        {"busy", "PubChem is busy; try again in a minute (Too many requests or server too busy)", false, 1},
        {"busy-html", "PubChem is busy; try again in a minute", false, 1},
        {"slow", "PubChem did not answer in time; try again in a minute", false, 1},
        {"bad-request", R"(PubChem cannot look up "bad-request" (Invalid input))", false, 1},
        {"server-error", "PubChem answered with the HTTP status 500", false, 1},
        {"html-page", unreadable, false, 1},
        {"truncated", unreadable, false, 1},
        {"InChI=1S/garbage", ReadMolecule(QStringLiteral("InChI=1S/garbage"), false).problem, true, 0},
        {"   ", "There is nothing to look up in PubChem", true, 0},
    };
    // The last two cases are refused before any request is made, and they count as not-found.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        PubChemLookup lookup(Limits());
        const auto failure = FailureOf([&] { lookup.Search(c.query); });
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->message, c.message);
        EXPECT_EQ(failure->notFound, c.notFound);
        EXPECT_EQ(lookup.Requests(), c.requests);
    }
}

// A later step fails as the first would, and an answer to another question is no answer.
TEST_F(PubChemLookupTest, FailsAtEveryStepWithoutAHalfResult) {
    // The answer holds a compound that was not asked for, so the whole search fails instead of
    // keeping CID 241.
    server.Answer(kBenzeneProperties, 200,
                  R"({"PropertyTable": {"Properties": [{"CID": 241, "Title": "Benzene"}, {"CID": 242, "Title": "x"}]}})");
    PubChemLookup lookup(Limits());
    EXPECT_EQ(FailureOf([&] { lookup.Search(QStringLiteral("benzene")); })->message,
              QStringLiteral("PubChem's answer could not be read"));

    // A fault code with no Message gives the busy message with nothing in parentheses.
    server.Answer(kBenzeneProperties, 503, "{\"Fault\": {\"Code\": \"PUGREST.ServerBusy\"}}");
    EXPECT_EQ(FailureOf([&] { lookup.Search(QStringLiteral("241")); })->message,
              QStringLiteral("PubChem is busy; try again in a minute"));
    // A 404 that is not PubChem's own (a wrong base URL behind a proxy) claims nothing about the compound.
    server.Answer(kBenzeneProperties, 404, "<html>Not Found</html>", "text/html");
    const auto page = FailureOf([&] { lookup.Search(QStringLiteral("241")); });
    EXPECT_EQ(page->message, QStringLiteral("PubChem answered with the HTTP status 404"));
    EXPECT_FALSE(page->notFound);
    // The fault's Message is appended after the status.
    server.Answer(kBenzeneProperties, 502, R"({"Fault": {"Code": "PUGREST.ServerError", "Message": "Bad gateway"}})");
    EXPECT_EQ(FailureOf([&] { lookup.Search(QStringLiteral("241")); })->message,
              QStringLiteral("PubChem answered with the HTTP status 502 (Bad gateway)"));

    // Built by hand so that Propose can run without a Search before it.
    PubChemCompound benzene;
    benzene.cid = 241;
    benzene.inchi = kBenzeneInChI;
    // JSON cut off partway through.
    server.Answer("/compound/cid/241/synonyms/JSON", 200, "{\"InformationList\": {\"Information\": [{\"CID\": 241, ");
    EXPECT_EQ(FailureOf([&] { lookup.Propose(benzene, {}, {}, false); })->message,
              QStringLiteral("PubChem's answer could not be read"));
    // An HTML gateway timeout is reported as PubChem not answering in time, and not as an
    // unreadable answer.
    server.Answer("/compound/cid/241/synonyms/JSON", 504, "<html>Gateway Time-out</html>", "text/html");
    EXPECT_EQ(FailureOf([&] { lookup.Propose(benzene, {}, {}, false); })->message,
              QStringLiteral("PubChem did not answer in time; try again in a minute"));
}

TEST_F(PubChemLookupTest, RefusesAnAnswerOverItsSizeAndASilentServer) {
    PubChemLimits limits = Limits();
    // With the default limit the message states 1 MiB.
    const auto oversized = FailureOf([&] { PubChemLookup(limits).Search(QStringLiteral("oversized")); });
    ASSERT_TRUE(oversized);
    EXPECT_TRUE(oversized->message.contains(QStringLiteral("larger than 1 MiB"))) << oversized->message.toStdString();

    // 100 bytes is 100 / 1048576 MiB = 9.5367431640625e-05, printed to six significant digits as
    // 9.53674e-05.
    limits.maxBody = 100;
    EXPECT_TRUE(FailureOf([&] { PubChemLookup(limits).Search(QStringLiteral("benzene")); })->message.contains(
        QStringLiteral("larger than 9.53674e-05 MiB")));

    limits = Limits();
    // The fake never answers "silent", so only this 200 ms timeout ends the request; it is
    // reported as 0.2 seconds.
    limits.timeout = 200ms;
    const auto silent = FailureOf([&] { PubChemLookup(limits).Search(QStringLiteral("silent")); });
    ASSERT_TRUE(silent);
    EXPECT_TRUE(silent->message.contains(QStringLiteral("no answer within 0.2 seconds"))) << silent->message.toStdString();
}

// The budget is the whole lookup's: time spent on one request is not there for the next.
TEST_F(PubChemLookupTest, EndsTheLookupWhenItsBudgetIsSpent) {
    // Answered this way, the properties request does not finish, and the 30 s timeout is far
    // beyond the budget.
    server.Answer(kBenzeneProperties, 0, {});
    PubChemLimits limits = Limits();
    limits.timeout = 30s;
    // Trace: the cids request goes out at about 0 ms, and the properties request is held back
    // until about 600 ms, so it has only about 400 ms of the 1000 ms budget left.
    limits.budget = 1000ms;
    limits.spacing = 600ms;
    HttpWait(limits.spacing, nullptr);  // no earlier request holds the first one back
    QElapsedTimer clock;
    clock.start();
    const auto failure = FailureOf([&] { PubChemLookup(limits).Search(QStringLiteral("benzene")); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message, QStringLiteral("The lookup in PubChem did not end within 1 seconds; try again later"));
    // The cids request and the properties request both arrived; the lookup ended before any
    // synonyms request.
    EXPECT_EQ(server.Requests().size(), 2u);
    // Well under the 30 s timeout, with room for the slow start of a test machine.
    EXPECT_LT(clock.elapsed(), 1500);
}

// No more than five requests a second, within a lookup and from one lookup to the next.
TEST_F(PubChemLookupTest, PacesRequestsAcrossLookups) {
    PubChemLimits limits = Limits();
    // 200 ms apart is five requests a second.
    limits.spacing = 200ms;
    // Two lookups of three requests each, cids, properties and synonyms, make the six below; the
    // spacing between the third and fourth shows that the pace outlives a lookup.
    for (int i = 0; i < 2; ++i) {
        PubChemLookup lookup(limits);
        lookup.Propose(lookup.Search(QStringLiteral("benzene")).at(0), {}, {}, false);
    }
    const std::vector<FakePubChemRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 6u);
    for (std::size_t i = 1; i < requests.size(); ++i) {
        // Arrival, not start: a little of one request's connecting may fall into the next's spacing.
        EXPECT_GE(requests[i].atMs - requests[i - 1].atMs, 180) << i;
    }
}

TEST_F(PubChemLookupTest, AbortEndsARequestOrTheWaitBeforeIt) {
    HttpAbort abort;
    PubChemLimits limits = Limits();
    limits.abort = &abort;
    // Fires while the search is waiting on the "silent" request, which would otherwise last until
    // the timeout.
    QTimer::singleShot(100ms, [&] { abort.Abort(); });
    // An abort comes out as EAbort and not as a lookup failure with a message.
    EXPECT_THROW(PubChemLookup(limits).Search(QStringLiteral("silent")), EAbort);

    // Held back by the pace, the next request is never sent.
    HttpAbort waiting;
    limits.abort = &waiting;
    // The abort test just above sent a request, so the first request of this lookup has to wait
    // for the 10 s spacing.
    limits.spacing = 10s;
    server.ClearRequests();
    PubChemLookup lookup(limits);
    QTimer::singleShot(100ms, [&] { waiting.Abort(); });
    QElapsedTimer clock;
    clock.start();
    EXPECT_THROW(lookup.Search(QStringLiteral("benzene")), EAbort);
    // Far below the 10 s spacing, so the abort ended the wait itself.
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_TRUE(server.Requests().empty());
}

}  // namespace
