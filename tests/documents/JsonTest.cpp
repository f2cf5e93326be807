// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/Json.h"
#include "records/NumberText.h"
#include "records/Records.h"
#include "support/TestSupport.h"

#include <QStringDecoder>

#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cstring>
#include <random>

namespace {

// Restores the decimal separator that a test changed.
class SeparatorGuard {
public:
    // Saves the current separator before setting the new one, so the destructor restores it even
    // when an ASSERT leaves the test early.
    explicit SeparatorGuard(QChar separator) : saved_(DecimalSeparator()) { SetDecimalSeparator(separator); }
    ~SeparatorGuard() { SetDecimalSeparator(saved_); }

private:
    // The separator in force before the guard was made.
    QChar saved_;
};

// Every byte-order mark becomes U+FEFF, unlike QString::fromUtf8, which drops the first.
QString Utf8Text(const QByteArray& bytes) {
    // Keeping the initial mark lets the text parser see it, as the byte parser does, so both can
    // be held to the same grammar cases.
    return QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom)(bytes);
}

// A failed parse is recorded, and a null document is returned so the caller can still call Root()
// without a crash.
JsonDocument Parsed(const QString& text) {
    auto document = ParseJSON(text);
    EXPECT_TRUE(document.has_value()) << text.toStdString();
    return document ? std::move(*document) : JsonBuilder().Null().Finish();
}

// One round of parse and format, used to check that formatted text is a fixed point.
QString Formatted(const QString& text) { return FormatJSON(Parsed(text).Root()); }

// Expected layout: each container's items go on their own lines, indented four spaces per level.
// An empty object or array still opens and closes on two lines, lines end in CRLF, and no line
// break follows the closing brace.
TEST(JsonFormat, LaysOutNestedContainersWithFourSpacesAndCrLf) {
    JsonBuilder b;
    b.BeginObject();
    b.Name(u"a").BeginArray().Integer(1).BeginObject().EndObject().BeginArray().EndArray().EndArray();
    b.Name(u"b").BeginObject().Name(u"c").Bool(true).Name(u"d").Null().EndObject();
    b.Name(u"e").String(u"");
    b.EndObject();
    EXPECT_EQ(FormatJSON(b.Finish().Root()),
              QStringLiteral("{\r\n"
                             "    \"a\": [\r\n"
                             "        1,\r\n"
                             "        {\r\n"
                             "        },\r\n"
                             "        [\r\n"
                             "        ]\r\n"
                             "    ],\r\n"
                             "    \"b\": {\r\n"
                             "        \"c\": true,\r\n"
                             "        \"d\": null\r\n"
                             "    },\r\n"
                             "    \"e\": \"\"\r\n"
                             "}"));
    // An empty top-level object alone gives just the two brace lines.
    EXPECT_EQ(FormatJSON(JsonBuilder().BeginObject().EndObject().Finish().Root()), QStringLiteral("{\r\n}"));
}

// The eight are quotation mark, backslash, slash, BS, TAB, LF, FF and CR. The other controls
// (0x01, 0x0B, 0x7F) and non-ASCII characters, a surrogate pair included, must stay raw.
TEST(JsonFormat, EscapesExactlyTheEightCharacters) {
    const QString text = QStringLiteral("\"\\/\b\t\n\f\r") + QChar(1) + QChar(0x0B) + QChar(0x7F) +
                         QStringLiteral("\u00E9") + QString::fromUtf8("\xF0\x9F\x98\x80");
    JsonBuilder b;
    b.BeginObject().Name(text).String(text).EndObject();
    const JsonDocument document = b.Finish();
    // The expected text replaces each of the eight with its backslash form and copies every other
    // character unchanged, then adds the closing quotation mark.
    const QString escaped = QStringLiteral("\"\\\"\\\\\\/\\b\\t\\n\\f\\r") + QChar(1) + QChar(0x0B) + QChar(0x7F) +
                            QStringLiteral("\u00E9") + QString::fromUtf8("\xF0\x9F\x98\x80") + QLatin1Char('"');
    EXPECT_EQ(FormatJSON(document.Root()), QStringLiteral("{\r\n    ") + escaped + QStringLiteral(": ") + escaped +
                                               QStringLiteral("\r\n}"));
    // Reading the text back gives the same characters, raw control characters included.
    const JsonDocument back = Parsed(FormatJSON(document.Root()));
    // Both the member name and its string value must read back to the original characters.
    EXPECT_EQ(back.Root().Members()[0].Name(), text);
    EXPECT_EQ(back.Root().Members()[0].Value().Text(), text);
}

// QString::toUtf8 cannot carry a lone surrogate, so this equality holds only because both
// formatters write lone halves as ASCII escapes.
TEST(JsonFormat, Utf8FormIsTheUtf8OfTheText) {
    // Lone surrogates included: both forms must give the same file bytes.
    const QString texts[] = {QStringLiteral("plain"), QStringLiteral("\u00E9\u20AC\u0001"),
                             QString::fromUtf8("\xF0\x9F\x98\x80"),
                             QString(QChar(0xD800)) + QLatin1Char('a') + QChar(0xDC00) + QChar(0xD83D)};
    for (const QString& text : texts) {
        JsonBuilder b;
        b.BeginArray().String(text).Number(0.5).EndArray();
        const JsonDocument document = b.Finish();
        EXPECT_EQ(FormatJSONUtf8(document.Root()), FormatJSON(document.Root()).toUtf8()) << text.toStdString();
    }
}

// Half a surrogate pair has no UTF-8 form; it is written as an escape so the text reads back.
// Everything else, pairs included, keeps its raw form.
TEST(JsonFormat, EscapesOnlyLoneSurrogates) {
    // One character outside the BMP: a surrogate pair in UTF-16, four bytes in UTF-8.
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    struct Case {
        const char* what;
        QString text;
        const char* written;  // between the quotation marks, as UTF-8
    };
    const Case cases[] = {
        {"lone high", QStringLiteral("Wat") + QChar(0xD800) + QStringLiteral("er"), "Wat\\ud800er"},
        {"lone low", QChar(0xDFFF) + QStringLiteral("x"), "\\udfffx"},
        {"reversed pair", QString(QChar(0xDC00)) + QChar(0xD83D), "\\udc00\\ud83d"},
        {"high at the end", QStringLiteral("a") + QChar(0xDBFF), "a\\udbff"},
        {"high before a pair", QChar(0xD800) + smile, "\\ud800\xF0\x9F\x98\x80"},
        {"pair before a low", smile + QChar(0xDE00), "\xF0\x9F\x98\x80\\ude00"},
        {"pair", smile, "\xF0\x9F\x98\x80"},
        {"a written escape stays text", QStringLiteral("\\ud800"), "\\\\ud800"},
    };
    // Each case goes through both formatters and back through both parsers, so a lone half written
    // as an escape must return as that same half.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JsonBuilder b;
        b.BeginObject().Name(c.text).String(c.text).EndObject();
        const JsonDocument document = b.Finish();
        // The expected bytes put the same quoted form on both sides of the colon, because the name
        // and the value hold the same text.
        const QByteArray quoted = '"' + QByteArray(c.written) + '"';
        const QByteArray expected = "{\r\n    " + quoted + ": " + quoted + "\r\n}";
        EXPECT_EQ(FormatJSONUtf8(document.Root()), expected);
        EXPECT_EQ(FormatJSON(document.Root()), QString::fromUtf8(expected));
        // The text parser reads the formatted QString and the byte parser reads the expected
        // bytes; both must give back the original text.
        for (const auto& back : {ParseJSON(FormatJSON(document.Root())), ParseJSONUtf8(expected)}) {
            ASSERT_TRUE(back.has_value());
            EXPECT_EQ(back->Root().Members()[0].Name(), c.text);
            EXPECT_EQ(back->Root().Members()[0].Value().Text(), c.text);
        }
    }
    // Long texts are written a piece at a time; an escape or a pair at every offset of a piece
    // boundary must come out whole.
    for (int offset = 0; offset < 8; ++offset) {
        // The leading 'a's move every later character by one position per offset, so over eight
        // offsets each pair and each lone high half falls at every position relative to a piece
        // boundary. Every third item is a pair, the rest are lone high halves.
        QString text(offset, QLatin1Char('a'));
        for (int i = 0; i < 3000; ++i) text += i % 3 ? QString(QChar(0xD800)) : smile;
        JsonBuilder b;
        b.BeginArray().String(text).EndArray();
        const JsonDocument document = b.Finish();
        const auto back = ParseJSONUtf8(FormatJSONUtf8(document.Root()));
        ASSERT_TRUE(back.has_value()) << offset;
        EXPECT_EQ(back->Root().Elements()[0].Text(), text) << offset;
        // The piecewise UTF-8 writer must also match a whole-text conversion.
        EXPECT_EQ(FormatJSON(document.Root()).toUtf8(), FormatJSONUtf8(document.Root())) << offset;
    }
}

// The comma separator is set to show that JSON number texts ignore the user's separator. Exponents
// are written with a capital E, no plus sign and no leading zeros, and -0.0 is written as "0".
TEST(JsonFormat, WritesNumberTextsWithFullStop) {
    SeparatorGuard comma(QLatin1Char(','));
    const std::pair<double, const char*> cases[] = {
        {4, "4"}, {-1, "-1"}, {0.5, "0.5"}, {1E-5, "1E-5"}, {1E15, "1E15"}, {-0.0, "0"}, {-2.5E20, "-2.5E20"}};
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(JsonBuilder().Number(value).Finish().Root().NumberText(), text);
    }
    // INT_MIN is written as -2147483647 - 1 because the literal 2147483648 does not fit in an int.
    EXPECT_EQ(JsonBuilder().Integer(-2147483647 - 1).Finish().Root().NumberText(), "-2147483648");
    EXPECT_EQ(JsonBuilder().Integer(4).Finish().Root().NumberText(), "4");
}

// Each text goes to the text parser (after a decode that keeps a leading mark as U+FEFF) and to
// the byte parser; both must give the same verdict.
TEST(JsonParse, AcceptsAndRejectsByTheGrammar) {
    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {"{}", true},
        {" \t\r\n{ } \r\n", true},
        {"\xEF\xBB\xBF{}", true},            // one U+FEFF at the start
        {"\xEF\xBB\xBF\xEF\xBB\xBF{}", false},  // but only one
        {"{\"a\":\"tab\tcr\rlf\n\x01\"}", true},
        {"[\"\\u00e9\\u00C9\\ud83d\\ude00\"]", true},
        {"[\"\\x\"]", false},
        {"[\"\\u12\"]", false},
        {"[\"\\u12G4\"]", false},
        {"[\"abc]", false},
        {"[\"abc\\\"]", false},
        {"[-0, 0.5e+3, 1E-2, -12.75]", true},
        {"[+1]", false},
        {"[.5]", false},
        {"[01]", false},
        {"[1.]", false},
        {"[1e]", false},
        {"[-]", false},
        {"[1,]", false},
        {"{\"a\":1,}", false},
        {"{\"a\" 1}", false},
        {"{1:1}", false},
        {"[true, false, null]", true},
        {"[True]", false},
        {"[nul]", false},
        {"{} {}", false},
        {"{}x", false},
        {"{}\x0B", false},   // vertical tab is no whitespace
        {"", false},
        {"   ", false},
        {"\"text\"", true},  // any value may stand at the top
        {"[\x0C]", false},
    };
    // An invalid case differs from a valid one by a single grammar point, so each row tests one
    // rule of both parsers.
    for (const Case& c : cases) {
        const QByteArray bytes(c.text);
        EXPECT_EQ(ParseJSON(Utf8Text(bytes)).has_value(), c.valid) << c.text;
        EXPECT_EQ(ParseJSONUtf8(bytes).has_value(), c.valid) << c.text;
    }
    // This runs through the byte parser alone, because decoding to text first would turn the cut
    // sequence into a replacement character, which is valid.
    EXPECT_FALSE(ParseJSONUtf8(QByteArray("[\"\xC3\"]")).has_value());
}

// 512 levels parse and 513 do not. The 100000 unclosed arrays and the million braces must be
// rejected by the depth limit rather than by overflowing the stack. The 600 nested objects show
// that objects count toward the same limit.
TEST(JsonParse, LimitsNestingTo512LevelsWithoutExhaustingTheStack) {
    auto nested = [](int depth) { return QString(depth, QLatin1Char('[')) + QString(depth, QLatin1Char(']')); };
    EXPECT_TRUE(ParseJSON(nested(512)).has_value());
    EXPECT_FALSE(ParseJSON(nested(513)).has_value());
    EXPECT_FALSE(ParseJSON(QString(100000, QLatin1Char('['))).has_value());
    EXPECT_FALSE(ParseJSONUtf8(QByteArray(1000000, '{')).has_value());
    QString objects;
    for (int i = 0; i < 600; ++i) objects += QStringLiteral("{\"a\":");
    EXPECT_FALSE(ParseJSON(objects + QStringLiteral("1") + QString(600, QLatin1Char('}'))).has_value());
}

// Repeated names are all kept, in order; Find returns the first match and compares names
// case-sensitively. The number keeps its text exactly as written, with its trailing zero and "+"
// sign.
TEST(JsonParse, KeepsNumberTextsAndRepeatedNames) {
    const JsonDocument document = Parsed(QStringLiteral(R"({"Title": "first", "n": 0.10E+02, "Title": "second"})"));
    const JsonValue& root = document.Root();
    ASSERT_EQ(root.Members().size(), 3u);
    EXPECT_EQ(root.Members()[2].Name(), QStringLiteral("Title"));
    EXPECT_EQ(root.Find(u"Title")->Text(), QStringLiteral("first"));
    EXPECT_EQ(root.Find(u"n")->NumberText(), "0.10E+02");
    EXPECT_EQ(root.Find(u"title"), nullptr);
}

// Formatting the formatted text again, through either parser, must give it unchanged.
TEST(JsonParse, FormattedTextParsesBackToTheSameText) {
    const QString text = QStringLiteral(
        R"({"a":[1,-2.5E-3,{"b":"\u20ac\/\"","c":[]},true,null],"d":{},"":"","e":"\ud83d\ude00"})");
    const QString formatted = Formatted(text);
    EXPECT_EQ(Formatted(formatted), formatted);
    EXPECT_EQ(FormatJSON(ParseJSONUtf8(formatted.toUtf8())->Root()), formatted);
}

// ---- Member readers ----

TEST(JsonMembers, NumberMembersReadAsLocaleNumberText) {
    // dotText and commaText are the member texts expected under each separator.
    struct Case {
        const char* number;
        const char* dotText;    // with "." as the user's separator
        const char* commaText;  // with ","
    };
    // At most 15 significant digits are shown for fractions: 0.1234567890123456789 rounds to
    // 0.123456789012346. Integer texts keep every digit, as 123456789012345678 shows. 1e3 expands
    // to 1000 while 1E-5 stays in exponent form, and 1E-400 underflows to 0.
    const Case cases[] = {
        {"12.5", "12.5", "12,5"},
        {"4", "4", "4"},
        {"-0", "0", "0"},
        {"1e3", "1000", "1000"},
        {"1E-5", "1E-5", "1E-5"},
        {"0.1234567890123456789", "0.123456789012346", "0,123456789012346"},
        {"123456789012345678", "123456789012345678", "123456789012345678"},  // all digits kept
        {"-123456789012", "-123456789012", "-123456789012"},
        {"12345678901", "12345678901", "12345678901"},
        {"1.79769313486232E308", "1.79769313486232E308", "1,79769313486232E308"},
        {"1E-400", "0", "0"},
    };
    for (const Case& c : cases) {
        const QString text = QStringLiteral("{\"n\": %1}").arg(QLatin1String(c.number));
        const JsonDocument document = Parsed(text);
        {
            SeparatorGuard dot(QLatin1Char('.'));
            EXPECT_EQ(MemberText(document.Root(), u"n"), QLatin1String(c.dotText)) << c.number;
        }
        SeparatorGuard comma(QLatin1Char(','));
        EXPECT_EQ(MemberText(document.Root(), u"n"), QLatin1String(c.commaText)) << c.number;
        // Under the comma separator, the direct float read must equal converting the member's
        // locale text.
        EXPECT_EQ(MemberFloat(document.Root(), u"n"), TextToFloat(MemberText(document.Root(), u"n"))) << c.number;
    }
}

// Holds members of every kind, plus numbers that do not convert: 1E400 is beyond the double range,
// and the other two are rejected with an integer message.
TEST(JsonMembers, FailuresOfTheMemberReaders) {
    const JsonDocument document = Parsed(QStringLiteral(
        R"({"s": "text", "b": true, "bs": "true", "n": 1, "a": [], "o": {}, "z": null,
            "big": 1E400, "exp": 12345678901E5, "long": 123456789012345678901})"));
    const JsonValue& o = document.Root();
    // Returns the failure's message, or a fixed text when nothing throws, so a missing throw shows
    // as a mismatch.
    auto message = [](auto&& read) -> QString {
        try {
            read();
        } catch (const Failure& failure) {
            return failure.Message();
        }
        return QStringLiteral("(no failure)");
    };
    // A member of another kind, or whose number does not read, is named after the text.
    auto typecast = [](const char* name) { return QStringLiteral("Invalid class typecast: ") + QLatin1String(name); };
    const QString missing = QStringLiteral("Member \"x\" not found");
    EXPECT_EQ(message([&] { MemberText(o, u"x"); }), missing);
    EXPECT_EQ(message([&] { MemberText(o, u"b"); }), typecast("b"));
    EXPECT_EQ(message([&] { MemberText(o, u"a"); }), typecast("a"));
    EXPECT_EQ(message([&] { MemberText(o, u"z"); }), typecast("z"));
    EXPECT_EQ(message([&] { MemberFloat(o, u"o"); }), typecast("o"));
    EXPECT_EQ(message([&] { MemberBool(o, u"x"); }), missing);
    EXPECT_EQ(message([&] { MemberBool(o, u"bs"); }), typecast("bs"));
    EXPECT_EQ(message([&] { MemberArray(o, u"x"); }), missing);
    EXPECT_EQ(message([&] { MemberArray(o, u"o"); }), typecast("o"));
    EXPECT_EQ(message([&] { MemberObject(o, u"a"); }), typecast("a"));
    // AsObject has no member name to report, so its message ends without one.
    EXPECT_EQ(message([&] { AsObject(*o.Find(u"a")); }), QStringLiteral("Invalid class typecast"));
    EXPECT_EQ(message([&] { MemberText(o, u"big"); }), QStringLiteral("'1E400' is not a valid floating point value: big"));
    EXPECT_EQ(message([&] { MemberFloat(o, u"big"); }), QStringLiteral("'1E400' is not a valid floating point value: big"));
    EXPECT_EQ(message([&] { MemberText(o, u"exp"); }), QStringLiteral("'12345678901E5' is not a valid integer value: exp"));
    EXPECT_EQ(message([&] { MemberFloat(o, u"long"); }),
              QStringLiteral("'123456789012345678901' is not a valid integer value: long"));

    EXPECT_EQ(MemberText(o, u"s"), QStringLiteral("text"));
    EXPECT_EQ(MemberText(o, u"n"), QStringLiteral("1"));
    EXPECT_TRUE(MemberBool(o, u"b"));
    // Unlike the other readers, MemberObject gives nullptr for a missing member. For a present one
    // it gives the same pointer Find returns.
    EXPECT_EQ(MemberObject(o, u"x"), nullptr);
    EXPECT_EQ(MemberObject(o, u"o"), o.Find(u"o"));
    // A string that is not a number gives NO_VALUE rather than a failure.
    EXPECT_EQ(MemberFloat(o, u"s"), NO_VALUE);
}

// Each Within adds one level: the first adds "in point 5", the next adds "of Dataset2". Member()
// keeps the bare name throughout.
TEST(JsonMembers, MissingMemberSaysWhere) {
    const MissingMember inner(QStringLiteral("E"));
    EXPECT_EQ(inner.Message(), QStringLiteral("Member \"E\" not found"));
    const MissingMember outer = inner.Within(QStringLiteral("point 5")).Within(QStringLiteral("Dataset2"));
    EXPECT_EQ(outer.Message(), QStringLiteral("Member \"E\" not found in point 5 of Dataset2"));
    EXPECT_EQ(outer.Member(), QStringLiteral("E"));
}

// MemberFloat skips the text for the usual numbers; it must agree with the text route always.
TEST(JsonMembers, MemberFloatAgreesWithTextToFloatOfMemberText) {
    // A fixed seed makes the 4000 random texts the same on every run.
    std::mt19937_64 random(4242);
    std::uniform_int_distribution<std::uint64_t> bits;
    std::uniform_int_distribution<int> digits(1, 20);
    std::uniform_int_distribution<int> exponent(-330, 330);
    std::vector<std::string> texts = {"0", "-0", "1", "-1", "-1.0", "-1E0", "5e-324", "2.2250738585072014e-308",
                                      "1.7976931348623157e308", "1.79769313486232E308", "123456789012",
                                      "9999999999999999", "0.000099999999999999999", "1e-310"};
    for (int i = 0; i < 4000; ++i) {
        // Random doubles in shortest and 17-digit form, and random decimal texts of many lengths.
        double v;
        // Random 64-bit patterns reinterpreted as doubles cover every exponent. NaN and infinity
        // are skipped because JSON has no text for them.
        const std::uint64_t b = bits(random);
        std::memcpy(&v, &b, sizeof v);
        if (!std::isfinite(v)) continue;
        char buffer[64];
        // to_chars gives the shortest text that reads back to v. The next line gives 17
        // significant digits in scientific form, one digit before the point and 16 after.
        texts.emplace_back(buffer, std::to_chars(buffer, buffer + 64, v).ptr);
        texts.emplace_back(buffer, std::to_chars(buffer, buffer + 64, v, std::chars_format::scientific, 16).ptr);
        const int n = digits(random);
        // The first digit is 1 to 9 because the grammar rejects a leading zero. The point goes at
        // an index from 1 to n-1, never at either end, since "1." is invalid. The exponent range
        // of -330 to 330 reaches past both ends of the double range.
        std::string decimal(1, char('1' + bits(random) % 9));
        for (int k = 1; k < n; ++k) decimal += char('0' + bits(random) % 10);
        if (n > 1 && (bits(random) & 1)) decimal.insert(1 + bits(random) % (n - 1), ".");
        if (bits(random) & 1) decimal += "e" + std::to_string(exponent(random));
        if (bits(random) & 1) decimal.insert(0, "-");
        texts.push_back(decimal);
    }
    // Three separators, one of them non-ASCII, so the direct route cannot depend on the separator
    // when it skips the text.
    for (QChar separator : {QChar(u'.'), QChar(u','), QChar(0x066B)}) {
        SeparatorGuard guard(separator);
        for (const std::string& text : texts) {
            const auto document = ParseJSON(QStringLiteral("{\"n\":%1}").arg(QString::fromStdString(text)));
            ASSERT_TRUE(document.has_value()) << text;
            double viaText;
            // When the text route fails, the direct route must fail too, with a Failure.
            try {
                viaText = TextToFloat(MemberText(document->Root(), u"n"));
            } catch (const Failure&) {
                EXPECT_THROW(MemberFloat(document->Root(), u"n"), Failure) << text;
                continue;
            }
            const double direct = MemberFloat(document->Root(), u"n");
            // Comparing bits instead of values tells -0 from 0 and catches any difference in the
            // last bit.
            ASSERT_EQ(std::memcmp(&direct, &viaText, sizeof direct), 0) << text << " " << direct << " " << viaText;
        }
    }
}

// The run starts at Dataset1 and stops at the first missing number. "dataset3" differs in case, so
// the run ends after 2 and Dataset4 is never reached. Of the two Dataset1 members, the first is
// taken. Dataset01, Dataset and Datasetx are not in the run.
TEST(JsonMembers, NumberedMembersRunFromOneToTheFirstGap) {
    const JsonDocument document = Parsed(QStringLiteral(
        R"({"Dataset2": {"k": 2}, "Dataset1": {"k": 1}, "Dataset01": {}, "Dataset": {}, "Dataset4": {},
            "Dataset1": {"k": "second"}, "dataset3": {}, "Datasetx": {}})"));
    const auto run = NumberedMembers(document.Root(), u"Dataset");
    ASSERT_EQ(run.size(), 2u);
    EXPECT_EQ(MemberText(*run[0], u"k"), QStringLiteral("1"));
    EXPECT_EQ(MemberText(*run[1], u"k"), QStringLiteral("2"));
    // Without a Dataset1, the run is empty even though Dataset2 exists.
    EXPECT_TRUE(NumberedMembers(Parsed(QStringLiteral(R"({"Dataset2": {}})")).Root(), u"Dataset").empty());
    // The number is appended in decimal right after the base name.
    EXPECT_EQ(NumberedName(u"Entry", 12), QStringLiteral("Entry12"));
}

// Accepted: leading spaces but not a tab, a sign, leading zeros, and hex with a "$", "x", "X" or
// "0x" prefix, down to -$80000000 for INT_MIN. Rejected: trailing space, a fraction, an exponent,
// empty text, a bare prefix, values outside 32 bits, and "$000000001".
TEST(JsonMembers, IntegerText) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
    const Case cases[] = {
        {"4", 4}, {"  -12", -12}, {"+7", 7}, {"007", 7}, {"$1A", 26}, {"x1a", 26}, {"X10", 16}, {"0x7FFFFFFF", 2147483647},
        {"-$80000000", -2147483647 - 1}, {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt}, {"$80000000", std::nullopt}, {"$000000001", std::nullopt}, {"4 ", std::nullopt},
        {"4.5", std::nullopt}, {"", std::nullopt}, {" ", std::nullopt}, {"$", std::nullopt}, {"0x", std::nullopt},
        {"1e2", std::nullopt}, {"--1", std::nullopt}, {"\t4", std::nullopt}, {"99999999999999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        if (c.value) {
            EXPECT_EQ(IntegerText(text), *c.value) << c.text;
        } else {
            try {
                IntegerText(text);
                ADD_FAILURE() << c.text << " converted";
            } catch (const Failure& failure) {
                // Every rejected text gives the same message, quoting the input as given.
                EXPECT_EQ(failure.Message(), QStringLiteral("'%1' is not a valid integer value").arg(text));
            }
        }
    }
}

}  // namespace
