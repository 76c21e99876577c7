// The JSON reader and writer: what round-trips, what is refused and where, and the writer's form.
#include "base/json.h"

#include <gtest/gtest.h>

#include <cmath>

namespace poku::json {
namespace {

// Parses short JSON texts, inspects the resulting values and writes them out again. parse returns
// a Result whose message gives the reason for a refusal, and write turns a Value back into text,
// so the two are checked against each other as well as against fixed strings. Values are reached
// through find and the typed accessors.
TEST(Json, ReadsEveryKindAndWritesItBack) {
    // In the raw string the backslashes reach the parser untouched, so it is the JSON escapes that
    // are tested, not those of C++.
    const char* text = R"({"format": "pokuimg-project", "version": 1, "bk": true, "none": null,
        "curve": [0, 0.5, 1e-3, -2.25], "name": "A \"q\" \\ \u00e9 \ud83d\ude00 tab\t",
        "nested": {"list": [{"a": []}, {}]}})";
    const Result<Value> v = parse(text);
    ASSERT_TRUE(v) << v.message;
    EXPECT_EQ(v->find("format")->asString(), "pokuimg-project");
    EXPECT_EQ(v->find("version")->asInteger(), 1);
    EXPECT_TRUE(v->find("bk")->asBool());
    EXPECT_TRUE(v->find("none")->isNull());
    EXPECT_EQ(v->find("curve")->asArray()[2].asNumber(), 0.001);
    // The surrogate pair d83d de00 joins into the single code point U+1F600, which takes four
    // bytes in UTF-8.
    EXPECT_EQ(v->find("name")->asString(), "A \"q\" \\ \xC3\xA9 \xF0\x9F\x98\x80 tab\t");
    // An absent key gives a null pointer, unlike a key whose value is null.
    EXPECT_EQ(v->find("missing"), nullptr);
    // The written text reads back as the same value, and writing it again gives the same text.
    const std::string written = write(*v);
    const Result<Value> again = parse(written);
    ASSERT_TRUE(again) << again.message;
    EXPECT_EQ(*again, *v);
    // Equal values could still be written differently, so the text is compared too.
    EXPECT_EQ(write(*again), written);
}

TEST(Json, NumbersInShortestRoundTripForm) {
    for (double d : {0.1, 1.0 / 3.0, 255.0, -0.0, 1e300, 5e-324, 123456789.125}) {
        const std::string text = write(Value(d));
        const Result<Value> back = parse(text);
        ASSERT_TRUE(back) << text;
        // -0.0 == 0.0 holds, so the comparison of values below would not notice a lost sign.
        EXPECT_EQ(std::signbit(back->asNumber()), std::signbit(d));
        EXPECT_EQ(back->asNumber(), d) << text;
    }
    EXPECT_EQ(write(Value(0.1)), "0.1\n");
    EXPECT_EQ(write(Value(255)), "255\n");
    // A fraction is not rounded; there is simply no integer.
    EXPECT_EQ(Value(2.5).asInteger(), std::nullopt);
}

TEST(Json, WriterKeepsKeyOrderAndOneMemberALine) {
    Value v;
    v.set("format", "pokuimg-project");
    v.set("version", 1);
    v.set("curve", Value::Array{0, 0.5});
    v.set("version", 2); // replaced in place
    EXPECT_EQ(write(v), "{\n  \"format\": \"pokuimg-project\",\n  \"version\": 2,\n"
                        "  \"curve\": [0, 0.5]\n}\n");
}

TEST(Json, RefusalsSayWhatAndWhere) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Messages are matched in part, so a case may leave out the position. Lines and columns count
    // from 1: in the second case the closing brace is the ninth character. The byte C3 lacks its
    // continuation byte, and C0 80 is an overlong form.
    const Case cases[] = {
        {"", "a value expected at line 1, column 1"},
        {"{\"a\": 1,}", "a key expected at line 1, column 9"},
        {"{\"a\": 1 \"b\": 2}", "',' or '}' expected"},
        {"{\"a\": 1, \"a\": 2}", "a key given twice"},
        {"[1, 2", "',' or ']' expected"},
        {"\"open", "a string that does not end"},
        {"\"\\x\"", "an unknown escape"},
        {"\"\\ud800\"", "a lone surrogate"},
        {"\"\xC3\"", "text that is not UTF-8"},
        {"\"\xC0\x80\"", "text that is not UTF-8"},
        {"01", "a number with a leading 0"},
        {"1e999", "a number out of range"},
        {"tru", "unknown word"},
        {"1 2", "text after the value"},
        {"{\n  \"a\": [\n    nope\n  ]\n}", "unknown word at line 3, column 5"},
    };
    for (const Case& c : cases) {
        const Result<Value> v = parse(c.text);
        EXPECT_FALSE(v) << c.text;
        EXPECT_NE(v.message.find(c.message), std::string::npos) << c.text << " -> " << v.message;
    }
    std::string deep(kMaxDepth + 2, '[');
    // The brackets are closed again, so that depth is the only thing wrong with the text.
    deep += std::string(kMaxDepth + 2, ']');
    EXPECT_NE(parse(deep).message.find("too deeply nested"), std::string::npos);
}

} // namespace
} // namespace poku::json
