// Text form, block form, compare and copy of the basic values, enums and plain pointers.

#include "Core/MetaSerialization.h"
#include "Tests/Support/TestSupport.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace
{
enum class Tiny : signed char
{
    Low = -1,
    One = 1,
};
// The underlying type is fixed, so int values that match no enumerator, such as 0x1234, are still
// valid.
enum class Wide : int
{
    Zero = 0,
};

// Takes a copy, so that literals have an address to pass on.
template <class T> std::string Text(T value)
{
    return ValueConvertToString<T>(&value);
}

// A start value other than zero lets a test tell a result set to zero from one left alone.
template <class T> T FromText(std::string text, T start = T{})
{
    ValueConvertFromString<T>(&start, text);
    return start;
}

class ValueTextTest : public Testing::CheckedTest
{
};

TEST_F(ValueTextTest, ScalarsWriteTheirDecimalForms)
{
    EXPECT_EQ(Text(-7), "-7");
    EXPECT_EQ(Text(4294967295u), "4294967295");
    EXPECT_EQ(Text<short>(-32768), "-32768");
    EXPECT_EQ(Text<unsigned short>(65535), "65535");
    // A char is written as its number, 65 for A, and not as a letter.
    EXPECT_EQ(Text('A'), "65");
    EXPECT_EQ(Text(static_cast<char>(0xFF)), "-1");
    EXPECT_EQ(Text(true), "1");
    EXPECT_EQ(Text(false), "0");
    EXPECT_EQ(Text(1.5f), "1.500000");
    EXPECT_EQ(Text(-0.25f), "-0.250000");
    // A string on its own is written as it stands, without quotes around commas or braces.
    EXPECT_EQ(Text(std::string("a,b {c}")), "a,b {c}");
}

TEST_F(ValueTextTest, ScalarsReadTheLeadingNumberOfTheirText)
{
    EXPECT_EQ(FromText<int>("12abc"), 12);
    // Text without a number gives 0; the start value 5 is not kept.
    EXPECT_EQ(FromText<int>("abc", 5), 0);
    EXPECT_EQ(FromText<int>("-2147483648"), INT32_MIN);
    // The low bits are kept: 70000 is 0x11170, 321 is 0x141.
    EXPECT_EQ(FromText<short>("70000"), 4464);
    EXPECT_EQ(FromText<short>("-5"), -5);
    EXPECT_EQ(FromText<unsigned short>("65535"), 65535);
    // The low 16 bits of -1 are 0xFFFF, which is 65535.
    EXPECT_EQ(FromText<unsigned short>("-1"), 65535);
    EXPECT_EQ(FromText<char>("321"), 'A');
    EXPECT_EQ(FromText<char>("-1"), static_cast<char>(0xFF));
    EXPECT_FLOAT_EQ(FromText<float>("2.5e1"), 25.0f);
    EXPECT_EQ(FromText<float>("x", 3.0f), 0.0f);
    EXPECT_EQ(FromText<std::string>(" a,b "), " a,b ");
}

TEST_F(ValueTextTest, UnsignedAboveTheSignedRangeSurvivesItsText)
{
    // All three lie above 2147483647, so a conversion limited to the signed range would change
    // them.
    for (unsigned value : {2147483648u, 3000000000u, 4294967295u})
        EXPECT_EQ(FromText<unsigned>(Text(value)), value) << value;
}

TEST_F(ValueTextTest, BoolIsTrueExactlyForAPositiveNumber)
{
    const std::pair<const char*, bool> cases[] = {{"2", true},   {"1", true},     {"0", false},
                                                  {"-1", false}, {"true", false}, {"", false}};
    // Starts from the opposite of the expected value, so a read that changes nothing fails. Empty
    // text does set false here, while it leaves glm values alone.
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(FromText<bool>(text, !expected), expected) << text;
}

TEST_F(ValueTextTest, EnumsAreTheirLowestByteAsASignedNumber)
{
    EXPECT_EQ(Text(Tiny::Low), "-1");
    EXPECT_EQ(FromText<Tiny>("1", Tiny::Low), Tiny::One);
    Tiny low = Tiny::Low;
    // The char body is used on the enum's address and sees the single byte 0xFF, which is -1.
    EXPECT_EQ(ValueConvertToString<char>(&low), "-1");

    // A four-byte enum reads and writes its lowest byte alone.
    EXPECT_EQ(Text(static_cast<Wide>(0x1234)), "52");
    // The -1 becomes the byte 0xFF and the rest of 0x1200 stays, giving 0x12FF. In the check
    // above, the lowest byte of 0x1234 is 0x34, which is 52.
    EXPECT_EQ(FromText<Wide>("-1", static_cast<Wide>(0x1200)), static_cast<Wide>(0x12FF));
}

TEST_F(ValueTextTest, GlmValuesWriteSixDecimalsPerComponent)
{
    EXPECT_EQ(Text(glm::vec2(1.0f, -2.5f)), "1.000000,-2.500000");
    EXPECT_EQ(Text(glm::vec3(1, 2, 3)), "1.000000,2.000000,3.000000");
    EXPECT_EQ(Text(glm::vec4(0.125f, 0, 0, -1)), "0.125000,0.000000,0.000000,-1.000000");
    // The constructor takes w first, but the text puts it last. The identity therefore ends in 1,
    // and quat(4, 1, 2, 3) reads 1, 2, 3, 4.
    EXPECT_EQ(Text(glm::quat(1, 0, 0, 0)), "0.000000,0.000000,0.000000,1.000000");
    EXPECT_EQ(Text(glm::quat(4, 1, 2, 3)), "1.000000,2.000000,3.000000,4.000000");
}

TEST_F(ValueTextTest, GlmTextReplacesTheWholeValue)
{
    EXPECT_EQ(FromText("1,2,3", glm::vec3(9)), glm::vec3(1, 2, 3));

    // The third component becomes 0 and does not keep the old 9. The wrong number of words is
    // reported, yet the value is still set.
    EXPECT_EQ(FromText("1,2", glm::vec3(9)), glm::vec3(1, 2, 0));
    EXPECT_TRUE(Expect("(unsigned)vec.length() == words.size()"));

    // The fourth word is dropped, with the same report.
    EXPECT_EQ(FromText("1,2,3,4", glm::vec3(9)), glm::vec3(1, 2, 3));
    EXPECT_TRUE(Expect("(unsigned)vec.length() == words.size()"));

    // Components without a word take those of the identity.
    const glm::quat q = FromText("0.5", glm::quat(7, 7, 7, 7));
    EXPECT_TRUE(Expect("(unsigned)vec.length() == words.size()"));
    // The only word goes to x, the first component in the text, and w takes the identity's 1.
    EXPECT_EQ(q, glm::quat(1, 0.5f, 0, 0));

    // An empty text is no value: nothing changes and nothing is reported.
    EXPECT_EQ(FromText("", glm::vec4(1, 2, 3, 4)), glm::vec4(1, 2, 3, 4));
    EXPECT_EQ(FromText("", glm::quat(1, 2, 3, 4)), glm::quat(1, 2, 3, 4));
}

TEST_F(ValueTextTest, GlmHelpersServeOtherCode)
{
    std::vector<std::string> words{"first"};
    // The words are appended; what the list already holds stays in front.
    VectorToWords(glm::vec2(0.5f, 2), words);
    EXPECT_EQ(words, (std::vector<std::string>{"first", "0.500000", "2.000000"}));

    glm::vec4 scratch(5, 6, 7, 8);
    // Changes the vector passed in and returns its value. Components without a word keep 7 and 8
    // here, where the conversion above gives zeros.
    EXPECT_EQ(TextToVector("1,2", scratch), glm::vec4(1, 2, 7, 8));
    EXPECT_EQ(scratch, glm::vec4(1, 2, 7, 8));
    EXPECT_TRUE(Expect("(unsigned)vec.length() == words.size()"));
}

TEST_F(ValueTextTest, CompareAndAssignFollowEachKind)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    float f1 = nan, f2 = nan, zero = 0.0f, negZero = -0.0f;
    // Floats compare by value and not by bits: NaN differs from itself, and 0 equals -0.
    EXPECT_FALSE(ValueCompare<float>(&f1, &f2));
    EXPECT_TRUE(ValueCompare<float>(&zero, &negZero));
    // The first argument is the source and the second the target, so zero takes the NaN.
    ValueAssign<float>(&f1, &zero);
    EXPECT_TRUE(std::isnan(zero));

    glm::vec4 a(1, 2, 3, nan), b(1, 2, 3, nan);
    // One NaN component is enough to make the whole vectors differ.
    EXPECT_FALSE(ValueCompare<glm::vec4>(&a, &b));
    glm::quat q1(1, 2, 3, 4), q2(1, 2, 3, 4);
    EXPECT_TRUE(ValueCompare<glm::quat>(&q1, &q2));
    q2.w = 0;
    EXPECT_FALSE(ValueCompare<glm::quat>(&q1, &q2));
    ValueAssign<glm::quat>(&q1, &q2);
    EXPECT_EQ(q2, q1);

    std::string s1 = "abc", s2 = "abd";
    EXPECT_FALSE(ValueCompare<std::string>(&s1, &s2));
    ValueAssign<std::string>(&s1, &s2);
    EXPECT_EQ(s2, "abc");

    // Enums compare all of their own width: four bytes for a four-byte enum.
    Wide w1 = static_cast<Wide>(0x1201), w2 = static_cast<Wide>(0x1301);
    // Both values end in the byte 0x01, so comparing only the byte used for text would wrongly
    // call them equal.
    EXPECT_FALSE(ValueCompare<Wide>(&w1, &w2));
    ValueAssign<Wide>(&w1, &w2);
    EXPECT_EQ(w2, w1);

    // Pointers compare and copy whole, also when they differ above the low 32 bits.
    void* p1 = reinterpret_cast<void*>(std::uintptr_t{0x100000010});
    // Neither address is ever dereferenced. The braces reject a constant that does not fit, so
    // this compiles only where uintptr_t is wider than 32 bits.
    void* p2 = reinterpret_cast<void*>(std::uintptr_t{0x200000010});
    EXPECT_FALSE(ValueCompare<void*>(&p1, &p2));
    ValueAssign<void*>(&p1, &p2);
    EXPECT_EQ(p2, p1);
}

TEST_F(ValueTextTest, PlainPointersHaveNoTextForm)
{
    int target = 0;
    int* pointer = &target;
    std::string text = "12";
    PointerConvertFromString(&pointer, text);
    EXPECT_TRUE(Expect("!\"Pointer types should not be converted from strings\""));
    // The call only reports; the pointer keeps its target.
    EXPECT_EQ(pointer, &target);

    EXPECT_EQ(PointerConvertToString(&pointer), "");
    EXPECT_TRUE(Expect("!\"Pointer types should not be converted to strings\""));
}

/// Every basic kind at once, with values that stress their block forms.
struct Values
{
    int i = -123456;
    unsigned u = 4294967295u;
    short s = -32768;
    unsigned short us = 65535;
    char c = static_cast<char>(0xFF);
    bool b = true;
    // Has no exact binary form, so it shows whether the block keeps all bits of a float.
    float f = 0.1f;
    // Quotes, braces, a comma and a final backslash would each break a stored form that did not
    // escape them.
    std::string str = "a, \"quoted\" {text}\\";
    // The glm components here are exact in six decimals, so they can be compared with == after the
    // round trip.
    glm::vec2 v2{1.5f, -2.25f};
    glm::vec3 v3{0.5f, -2, 3};
    glm::vec4 v4{-1, 0, 1, 1e6f};
    glm::quat q{0.5f, 0.25f, -0.125f, 0.75f};
    Tiny tiny = Tiny::Low;
    // Must fit in the lowest byte, since that is all the char bodies carry.
    Wide wide = static_cast<Wide>(0x7F);
};

/// Applies f(key, serialize, deserialize, address) to every field of v.
template <class F> void ForEachField(Values& v, F&& f)
{
    // A field added to Values needs a line here and one in ExpectSame, or the round trip does not
    // cover it. The key must be unique within the block.
    f("i", ValueSerialize<int>, ValueDeserialize<int>, &v.i);
    f("u", ValueSerialize<unsigned>, ValueDeserialize<unsigned>, &v.u);
    f("s", ValueSerialize<short>, ValueDeserialize<short>, &v.s);
    f("us", ValueSerialize<unsigned short>, ValueDeserialize<unsigned short>, &v.us);
    f("c", ValueSerialize<char>, ValueDeserialize<char>, &v.c);
    f("b", ValueSerialize<bool>, ValueDeserialize<bool>, &v.b);
    f("f", ValueSerialize<float>, ValueDeserialize<float>, &v.f);
    f("str", ValueSerialize<std::string>, ValueDeserialize<std::string>, &v.str);
    f("v2", ValueSerialize<glm::vec2>, ValueDeserialize<glm::vec2>, &v.v2);
    f("v3", ValueSerialize<glm::vec3>, ValueDeserialize<glm::vec3>, &v.v3);
    f("v4", ValueSerialize<glm::vec4>, ValueDeserialize<glm::vec4>, &v.v4);
    f("q", ValueSerialize<glm::quat>, ValueDeserialize<glm::quat>, &v.q);
    // Enums use the char bodies, as their meta types do.
    f("tiny", ValueSerialize<char>, ValueDeserialize<char>, &v.tiny);
    f("wide", ValueSerialize<char>, ValueDeserialize<char>, &v.wide);
}

void ExpectSame(const Values& read, const Values& expected)
{
    EXPECT_EQ(read.i, expected.i);
    EXPECT_EQ(read.u, expected.u);
    EXPECT_EQ(read.s, expected.s);
    EXPECT_EQ(read.us, expected.us);
    EXPECT_EQ(read.c, expected.c);
    EXPECT_EQ(read.b, expected.b);
    // Compared by bits: a single float must come back exactly, not merely to six decimals.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(read.f), std::bit_cast<std::uint32_t>(expected.f));
    EXPECT_EQ(read.str, expected.str);
    EXPECT_EQ(read.v2, expected.v2);
    EXPECT_EQ(read.v3, expected.v3);
    EXPECT_EQ(read.v4, expected.v4);
    EXPECT_EQ(read.q, expected.q);
    EXPECT_EQ(read.tiny, expected.tiny);
    EXPECT_EQ(read.wide, expected.wide);
}

class ValueBlockTest : public Testing::CheckedTest
{
protected:
    /// Saves the file and opens it again in m_read; returns the id of block "Values" there.
    int Reopen(TextSerializer& written)
    {
        // ASSERT cannot be used here, because its bare return does not compile in a function that
        // returns int.
        EXPECT_TRUE(written.SaveFile());
        EXPECT_TRUE(m_read.OpenFile("values.txt"));
        EXPECT_TRUE(m_read.GetParseErrors().empty());
        return m_read.GetBlockId("Values", false);
    }

    // Declared before m_read, so the directory is destroyed after the serializer.
    Testing::ScratchDir m_dir;
    TextSerializer m_read;
};

TEST_F(ValueBlockTest, EveryBasicValueSurvivesSaveAndReopen)
{
    Values written;
    TextSerializer file;
    ASSERT_TRUE(file.CreateFileA("values.txt"));
    const int out = file.GetBlockId("Values", true);
    ForEachField(written,
                 [&](const char* key, auto serialize, auto, void* obj) { serialize(obj, file, out, key); });
    const int in = Reopen(file);
    // Without the block the reads below could not find their keys, so the test stops here.
    ASSERT_GE(in, 0);

    // Start from other values, so that every field must be read to match.
    Values read{0, 0, 0, 0, 0, false, 0, "", {}, {}, {}, {}, Tiny::One, Wide::Zero};
    ForEachField(read, [&](const char* key, auto, auto deserialize, void* obj)
                 { deserialize(obj, m_read, in, key); });

    ExpectSame(read, written);

    // Narrow values are written widened with their own sign.
    EXPECT_EQ(m_read.GetInt(in, "c", 0), -1);
    EXPECT_EQ(m_read.GetInt(in, "tiny", 0), -1);
    EXPECT_EQ(m_read.GetInt(in, "us", 0), 65535);
    // The default of 5 tells a stored 1 from a missing key.
    EXPECT_EQ(m_read.GetInt(in, "b", 5), 1);
    // A glm value is one string under one key, not a key per component.
    EXPECT_EQ(m_read.GetString(in, "v3", ""), "0.500000,-2.000000,3.000000");
}

TEST_F(ValueBlockTest, AMissingKeyKeepsValuesAndNullsPlainPointers)
{
    TextSerializer file;
    ASSERT_TRUE(file.CreateFileA("values.txt"));
    // The block is created but stays empty, so every key looked up below is missing.
    file.GetBlockId("Values", true);
    const int in = Reopen(file);

    Values kept, original;
    ForEachField(kept, [&](const char* key, auto, auto deserialize, void* obj)
                 { deserialize(obj, m_read, in, key); });
    // Both objects start from the same defaults, so any field the reads touched would show.
    ExpectSame(kept, original);

    int target = 0;
    int* pointer = &target;
    // The pointer starts out set, so a missing key must actively clear it, while the values above
    // are kept.
    PointerDeserialize(&pointer, m_read, in, "p");
    EXPECT_EQ(pointer, nullptr);
}

TEST_F(ValueBlockTest, GlmBlockTextFillsMissingComponentsFromTheCurrentValue)
{
    TextSerializer file;
    ASSERT_TRUE(file.CreateFileA("values.txt"));
    const int out = file.GetBlockId("Values", true);
    file.SetString(out, "short", "1,2");
    file.SetString(out, "long", "1,2,3,4");
    file.SetString(out, "empty", "");
    const int in = Reopen(file);

    glm::vec3 v(7, 8, 9);
    ValueDeserialize<glm::vec3>(&v, m_read, in, "short");
    EXPECT_TRUE(Expect("(unsigned)vec.length() == words.size()"));
    // The third component keeps the current 9; the plain text conversion would have made it 0.
    EXPECT_EQ(v, glm::vec3(1, 2, 9));

    glm::vec2 w(7, 8);
    ValueDeserialize<glm::vec2>(&w, m_read, in, "long");
    EXPECT_TRUE(Expect("(unsigned)vec.length() == words.size()"));
    // The two extra words are dropped after the report.
    EXPECT_EQ(w, glm::vec2(1, 2));

    glm::quat q(4, 1, 2, 3);
    // The key exists with an empty value. This counts as no value: the quaternion stays as it was.
    ValueDeserialize<glm::quat>(&q, m_read, in, "empty");
    EXPECT_EQ(q, glm::quat(4, 1, 2, 3));
    EXPECT_EQ(ReadVector(m_read, in, "missing", glm::vec4(1, 2, 3, 4)), glm::vec4(1, 2, 3, 4));
}

TEST_F(ValueBlockTest, PlainPointersAreNotWritten)
{
    TextSerializer file;
    ASSERT_TRUE(file.CreateFileA("values.txt"));
    const int out = file.GetBlockId("Values", true);
    int target = 0;
    int* pointer = &target;
    // Reports and stores nothing, so the key is missing after reopening.
    PointerSerialize(&pointer, file, out, "p");
    EXPECT_TRUE(Expect("!\"Pointer types should not be serialized\""));
    const int in = Reopen(file);
    // The default comes back only if no key was written; an empty stored string would differ from
    // it.
    EXPECT_EQ(m_read.GetString(in, "p", "absent"), "absent");
    EXPECT_EQ(pointer, &target);
}
} // namespace
