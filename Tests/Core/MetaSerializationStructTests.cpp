// Text form, block form, compare and copy of structs and arrays, with meta types built by hand.

#include "Core/MetaRegistration.h"
#include "Tests/Support/TestSupport.h"

#include <cstddef>
#include <gtest/gtest.h>
#include <memory>

namespace
{
// Serves only as the target of a pointer: Probe* gets a meta type, Probe itself does not.
struct Probe
{
    int unused = 0;
};

struct Sample
{
    int a = 0;
    float b = 0;
    bool c = false;
    int hidden = 0; ///< reflected, not serialized
};

struct Hidden
{
    int x = 0;
    float y = 0;
};

// Each member is awkward as text: pos holds commas of its own, name may contain separators, and
// big may exceed the signed range.
struct Inner
{
    glm::vec3 pos{0};
    std::string name;
    unsigned big = 0;
};

struct Outer
{
    Inner inner;
    std::vector<Inner> list;
    std::vector<bool> flags;
    float ratio = 0;
};

struct Holder
{
    int count = 0;
    Probe* link = nullptr;
};

// Left out of HandBuiltTypes, so a look-up of its meta type finds nothing.
struct Unregistered
{
    int a = 0;
};

/// Builds and owns the meta types the tests use, and makes Instance::Get<T>() find them.
class HandBuiltTypes
{
public:
    // The order matters. Array and the Member calls read Get<T>() at once, so element and member
    // types must be published before they are used: Inner comes before vector<Inner>, and both
    // come before Outer.
    HandBuiltTypes()
    {
        Value<int>("int");
        Value<unsigned>("unsigned");
        Value<bool>("bool");
        Value<float>("float");
        Value<std::string>("string");
        Value<glm::vec3>("glm::vec3");
        // Needs the pointer callbacks, while Value would install those for plain values.
        Own(m_types, new meta::Type("Probe *", sizeof(Probe*), meta::PointerFamily<Probe*>()));
        Publish<Probe*>(m_types.back().get());

        Array<int>("vector<int>");
        Array<unsigned>("vector<unsigned>");
        Array<bool>("vector<bool>");
        Array<float>("vector<float>");
        Array<std::string>("vector<string>");

        meta::StructType* sample = Struct<Sample>("Sample");
        Member(sample, "a", offsetof(Sample, a), Get<int>(), true);
        // Registered between a and b although it is declared last, so a member that is not
        // serialized has to be skipped in the middle of the list.
        Member(sample, "hidden", offsetof(Sample, hidden), Get<int>(), false);
        Member(sample, "b", offsetof(Sample, b), Get<float>(), true);
        Member(sample, "c", offsetof(Sample, c), Get<bool>(), true);

        // Neither member is serialized, which gives a struct type whose text has no items at all.
        meta::StructType* hidden = Struct<Hidden>("Hidden");
        Member(hidden, "x", offsetof(Hidden, x), Get<int>(), false);
        Member(hidden, "y", offsetof(Hidden, y), Get<float>(), false);

        meta::StructType* inner = Struct<Inner>("Inner");
        Member(inner, "pos", offsetof(Inner, pos), Get<glm::vec3>(), true);
        Member(inner, "name", offsetof(Inner, name), Get<std::string>(), true);
        Member(inner, "big", offsetof(Inner, big), Get<unsigned>(), true);
        Array<Inner>("vector<Inner>");

        meta::StructType* outer = Struct<Outer>("Outer");
        Member(outer, "inner", offsetof(Outer, inner), Get<Inner>(), true);
        Member(outer, "list", offsetof(Outer, list), Get<std::vector<Inner>>(), true);
        Member(outer, "flags", offsetof(Outer, flags), Get<std::vector<bool>>(), true);
        Member(outer, "ratio", offsetof(Outer, ratio), Get<float>(), true);

        meta::StructType* holder = Struct<Holder>("Holder");
        Member(holder, "count", offsetof(Holder, count), Get<int>(), true);
        Member(holder, "link", offsetof(Holder, link), Get<Probe*>(), true);
    }

    ~HandBuiltTypes()
    {
        // Runs before the member vectors are destroyed, so Instance never holds a pointer to a
        // type that is already deleted.
        for (auto& clear : m_unpublish)
            clear();
    }

    template <class T> static const meta::Type* Get() { return meta::Instance::Get<T>(); }

private:
    template <class T, class U> static void Own(std::vector<std::unique_ptr<T>>& owner, U* object)
    {
        owner.emplace_back(object);
    }

    template <class T> void Publish(const meta::Type* type)
    {
        meta::Instance::Set<T>(type);
        // Without a capture the lambda converts to a plain function pointer; T is fixed at compile
        // time. Clearing sets null and does not bring back a pointer that was published earlier.
        m_unpublish.push_back([] { meta::Instance::Set<T>(nullptr); });
    }

    template <class T> void Value(const char* name)
    {
        Own(m_types, new meta::Type(name, sizeof(T), meta::ValueFamily<T>()));
        Publish<T>(m_types.back().get());
    }

    template <class T> void Array(const char* name)
    {
        // The size is that of the vector object, not of its elements. The element type is read
        // here, so it must be published already.
        Own(m_arrays, new meta::ArrayType(name, sizeof(std::vector<T>), Get<T>(), meta::ArrayFamily<T>(),
                                          {ArrayGetSize<T>, ArraySetSize<T>, ArrayGetElement<T>}));
        Publish<std::vector<T>>(m_arrays.back().get());
    }

    template <class T> meta::StructType* Struct(const char* name)
    {
        Own(m_structs, new meta::StructType(name, sizeof(T), nullptr, nullptr, meta::StructFamily<T>(), nullptr));
        Publish<T>(m_structs.back().get());
        // The pointer stays valid when m_structs grows, because only the unique_ptr moves and not
        // the type it owns.
        return m_structs.back().get();
    }

    static void Member(meta::StructType* owner, const char* name, size_t offset, const meta::Type* type,
                       bool serialized)
    {
        // The order of these calls becomes the order of the items in the struct's text.
        owner->AddMember(new meta::Member(name, static_cast<unsigned>(offset), owner, type, serialized));
    }

    // Members are destroyed in reverse order, so structs and arrays go before the basic types they
    // refer to.
    std::vector<std::unique_ptr<meta::Type>> m_types;
    std::vector<std::unique_ptr<meta::ArrayType>> m_arrays;
    std::vector<std::unique_ptr<meta::StructType>> m_structs;
    std::vector<void (*)()> m_unpublish;
};

class StructTextTest : public Testing::CheckedTest
{
protected:
    template <class T> static std::string Text(T& value)
    {
        return HandBuiltTypes::Get<T>()->ConvertToString(&value);
    }

    // Takes the text by value, so callers can pass literals and keep their own string whatever the
    // conversion does with it.
    template <class T> static void Read(T& value, std::string text)
    {
        HandBuiltTypes::Get<T>()->ConvertFromString(&value, text);
    }

    template <class T> static bool Same(T& a, T& b) { return HandBuiltTypes::Get<T>()->Compare(&a, &b); }
    template <class T> static void Copy(T& from, T& to) { HandBuiltTypes::Get<T>()->Assign(&from, &to); }

    /// Writes value under "value" of block "B", saves, reopens and reads it into into.
    template <class T> void RoundTrip(T& value, T& into)
    {
        // Declared first, so the directory outlives both serializers.
        Testing::ScratchDir dir;
        TextSerializer out;
        // A failed ASSERT leaves only this helper. The target then keeps its start value, and the
        // caller's own checks go on to fail.
        ASSERT_TRUE(out.CreateFileA("values.txt"));
        HandBuiltTypes::Get<T>()->Serialize(&value, out, out.GetBlockId("B", true), "value");
        ASSERT_TRUE(out.SaveFile());

        TextSerializer in;
        ASSERT_TRUE(in.OpenFile("values.txt"));
        ASSERT_TRUE(in.GetParseErrors().empty());
        HandBuiltTypes::Get<T>()->Deserialize(&into, in, in.GetBlockId("B", false), "value");
    }

    // gtest creates a fixture object per test, so the types are published before each test body
    // and withdrawn after it.
    HandBuiltTypes m_types;
};

TEST_F(StructTextTest, StructTextIsItsSerializedMembersInOrder)
{
    Sample s{3, 0.5f, true, 42};
    EXPECT_EQ(Text(s), "3,0.500000,1");

    // One word for three members: a takes the 7, while b and c keep their values.
    Read(s, "7");
    EXPECT_EQ(s.a, 7);
    EXPECT_EQ(s.b, 0.5f);
    EXPECT_TRUE(s.c);

    // Three words go to a, b and c. No serialized member is left for the 99, so hidden stays 42.
    Read(s, "8,1.5,0,99");
    EXPECT_EQ(s.a, 8);
    EXPECT_EQ(s.b, 1.5f);
    EXPECT_FALSE(s.c);
    EXPECT_EQ(s.hidden, 42);

    // Empty text assigns nothing; a stays 8 and does not become 0.
    Read(s, "");
    EXPECT_EQ(s.a, 8);
}

TEST_F(StructTextTest, CompareAndAssignTouchOnlySerializedMembers)
{
    // The values of hidden differ, 10 and 20, and must not affect the result.
    Sample a{1, 2.0f, true, 10}, b{1, 2.0f, true, 20};
    EXPECT_TRUE(Same(a, b));
    b.c = false;
    EXPECT_FALSE(Same(a, b));
    Copy(a, b);
    EXPECT_TRUE(b.c);
    EXPECT_EQ(b.hidden, 20);

    // A type without serialized members has the empty text, always compares equal, copies nothing.
    Hidden h1{1, 2}, h2{3, 4};
    EXPECT_EQ(Text(h1), "");
    EXPECT_TRUE(Same(h1, h2));
    Copy(h1, h2);
    EXPECT_EQ(h2.x, 3);
    EXPECT_EQ(h2.y, 4);
}

TEST_F(StructTextTest, InnerValuesOfSeveralWordsStayOneItem)
{
    Outer o;
    // The name holds a comma, and 4294967295 does not fit a signed int, so both a plain split at
    // commas and a signed number form would lose data.
    o.inner = {glm::vec3(1, 2, 3), "a, b", 4294967295u};
    o.list = {{glm::vec3(-1, 0, 0.5f), "{x}", 7}, {glm::vec3(0), "", 2147483648u}};
    o.flags = {true, false, true};
    o.ratio = 0.25f;

    Outer read;
    std::string text = Text(o);
    Read(read, text);
    EXPECT_TRUE(Same(o, read)) << text;
    EXPECT_EQ(read.inner.name, "a, b");
    EXPECT_EQ(read.inner.big, 4294967295u);
    ASSERT_EQ(read.list.size(), 2u);
    EXPECT_EQ(read.list[0].pos, glm::vec3(-1, 0, 0.5f));
    EXPECT_EQ(read.list[0].name, "{x}");
    EXPECT_EQ(read.list[1].name, "");
    EXPECT_EQ(read.list[1].big, 2147483648u);
    EXPECT_EQ(read.flags, o.flags);

    // Read again into the filled value: in place, the vector's length already matches.
    Read(read, text);
    EXPECT_TRUE(Same(o, read));
}

TEST_F(StructTextTest, NestedValuesSurviveSaveAndReopen)
{
    Outer o;
    o.inner = {glm::vec3(0.1f, -2, 1e3f), "name, with \"commas\"", 3000000000u};
    o.list = {{glm::vec3(1), "one", 1}, {glm::vec3(2), "two,2", 4294967295u}};
    o.flags = {false, true};
    o.ratio = 1.0f / 3.0f;

    Outer read;
    RoundTrip(o, read);
    EXPECT_EQ(read.inner.name, o.inner.name);
    EXPECT_EQ(read.inner.big, 3000000000u);
    EXPECT_NEAR(read.inner.pos.x, 0.1f, 1e-6f);
    // One third is kept as 0.333333, which is about 0.0000003 off and within the tolerance.
    EXPECT_NEAR(read.ratio, 1.0f / 3.0f, 1e-6f);
    ASSERT_EQ(read.list.size(), 2u);
    EXPECT_EQ(read.list[1].name, "two,2");
    EXPECT_EQ(read.list[1].big, 4294967295u);
    EXPECT_EQ(read.flags, o.flags);

    // Floats keep their six decimals: the value read back writes the same text.
    EXPECT_EQ(Text(read), Text(o));
}

TEST_F(StructTextTest, AMissingKeyKeepsStructsAndArrays)
{
    Testing::ScratchDir dir;
    TextSerializer file;
    ASSERT_TRUE(file.CreateFileA("values.txt"));
    // The block itself exists, so only the key is missing in the reads below.
    const int block = file.GetBlockId("B", true);

    Sample s{1, 2, true, 0};
    std::vector<int> v{4, 5};
    HandBuiltTypes::Get<Sample>()->Deserialize(&s, file, block, "missing");
    HandBuiltTypes::Get<std::vector<int>>()->Deserialize(&v, file, block, "missing");
    EXPECT_EQ(s.a, 1);
    EXPECT_EQ(v, (std::vector<int>{4, 5}));
}

TEST_F(StructTextTest, MemberByMemberReadNullsPlainPointers)
{
    Testing::ScratchDir dir;
    TextSerializer file;
    ASSERT_TRUE(file.CreateFileA("values.txt"));
    const int block = file.GetBlockId("B", true);
    // Only count is stored, so the key of link is absent when the members are read.
    file.SetInt(block, "count", 3);

    Probe probe;
    Holder h{1, &probe};
    // Reads each member under its own key in the block. A missing pointer key sets the pointer to
    // null, where missing keys of structs and arrays keep the old value.
    meta::Cast<meta::StructType>(HandBuiltTypes::Get<Holder>())->DeserializeAllMembers(&h, file, block);
    EXPECT_EQ(h.count, 3);
    EXPECT_EQ(h.link, nullptr);
}

TEST_F(StructTextTest, ArrayTextGivesTheVectorItsLength)
{
    // The start lengths cover growing from 0 and from 2, shrinking from 4, and a length of 3 that
    // already fits.
    std::vector<int> empty, two{8, 9}, three{7, 7, 7}, four{1, 2, 3, 4};
    Read(empty, "1,2,3");
    EXPECT_EQ(empty, (std::vector<int>{1, 2, 3}));

    Read(two, "1,2,3");
    EXPECT_EQ(two, (std::vector<int>{1, 2, 3}));
    Read(four, "5,6");
    EXPECT_EQ(four, (std::vector<int>{5, 6}));

    Read(three, "1,2,3");
    EXPECT_EQ(three, (std::vector<int>{1, 2, 3}));

    // Empty text leaves the vector alone, although an empty vector also writes empty text.
    // Emptiness therefore cannot be read back into a filled vector.
    Read(three, "");
    EXPECT_EQ(three, (std::vector<int>{1, 2, 3}));

    std::vector<int> none;
    EXPECT_EQ(Text(none), "");
    EXPECT_EQ(Text(three), "1,2,3");
}

TEST_F(StructTextTest, ArrayElementsUseTheirOwnTextForms)
{
    std::vector<unsigned> big{4294967295u, 2147483648u}, bigRead;
    Read(bigRead, Text(big));
    EXPECT_EQ(bigRead, big);

    // The empty middle string must stay an item of its own, or only two words would come back.
    std::vector<std::string> words{"a,b", "", "c"}, wordsRead;
    Read(wordsRead, Text(words));
    EXPECT_EQ(wordsRead, words);

    std::vector<float> floats{0.5f, -1.25f};
    EXPECT_EQ(Text(floats), "0.500000,-1.250000");
}

TEST_F(StructTextTest, BoolVectorsHandleEachBitAsABool)
{
    std::vector<bool> bits;
    // An element is true when its leading number is positive: 2 gives true, while -1 and the word
    // true, which has no number, give false.
    Read(bits, "1,0,2,-1,true");
    EXPECT_EQ(bits, (std::vector<bool>{true, false, true, false, false}));
    EXPECT_EQ(Text(bits), "1,0,1,0,0");

    // The length is 5 already, so the old bits are overwritten in place.
    Read(bits, "0,1,0,1,1");
    EXPECT_EQ(bits, (std::vector<bool>{false, true, false, true, true}));

    // Differs from bits in the last element only, so the comparison has to reach the end.
    std::vector<bool> other{false, true, false, true, false};
    EXPECT_FALSE(Same(bits, other));
    other.back() = true;
    EXPECT_TRUE(Same(bits, other));

    std::vector<bool> copy{true};
    Copy(bits, copy);
    EXPECT_EQ(copy, bits);

    const auto* arrayMeta = meta::Cast<meta::ArrayType>(HandBuiltTypes::Get<std::vector<bool>>());
    EXPECT_EQ(arrayMeta->GetArraySize(&bits), 5u);
    // Index 0 is within range, but the bits are packed and there is no bool object to point to, so
    // the call reports and returns null.
    EXPECT_EQ(arrayMeta->GetArrayElement(&bits, 0), nullptr);
    EXPECT_TRUE(Expect("!\"Elements of vector<bool> have no address\""));
}

TEST_F(StructTextTest, ArrayCompareAndAssignFollowTheElements)
{
    std::vector<float> shorter{1}, longer{1, 2, 3}, empty1, empty2;
    // The common first element is equal; the length alone makes the difference.
    EXPECT_FALSE(Same(shorter, longer));
    EXPECT_TRUE(Same(empty1, empty2));
    Copy(longer, shorter);
    EXPECT_EQ(shorter, longer);
    // Assigning an empty vector clears the target, unlike reading an empty text.
    Copy(empty1, shorter);
    EXPECT_TRUE(shorter.empty());

    // The elements differ only in big, 1 against 2, so the comparison must go down into the
    // members.
    std::vector<Inner> a{{glm::vec3(1), "x", 1}}, b{{glm::vec3(1), "x", 2}};
    EXPECT_FALSE(Same(a, b));
    Copy(a, b);
    EXPECT_TRUE(Same(a, b));
}

TEST_F(StructTextTest, ArraySizeAndElementCallbacks)
{
    const auto* arrayMeta = meta::Cast<meta::ArrayType>(HandBuiltTypes::Get<std::vector<Inner>>());
    std::vector<Inner> v;
    arrayMeta->SetArraySize(&v, 2);
    EXPECT_EQ(arrayMeta->GetArraySize(&v), 2u);
    // This is the address inside the vector, so writes through it reach the element, and resizing
    // may make it dangle.
    EXPECT_EQ(arrayMeta->GetArrayElement(&v, 1), &v[1]);

    // Index 2 equals the size and is the first one out of range.
    EXPECT_EQ(arrayMeta->GetArrayElement(&v, 2), nullptr);
    EXPECT_TRUE(Expect("index < vec.size()"));
}

TEST_F(StructTextTest, TypesMissingFromTheRegistryAreReported)
{
    Unregistered u{5};
    std::string text = "1";
    // The free functions are called directly, as there is no meta type to go through. Each looks
    // the type up, reports that it is null and falls back: value unchanged, empty text, or false.
    StructConvertFromString<Unregistered>(&u, text);
    EXPECT_TRUE(Expect("smeta != nullptr"));
    EXPECT_EQ(u.a, 5);
    EXPECT_EQ(StructConvertToString<Unregistered>(&u), "");
    EXPECT_TRUE(Expect("structMeta != nullptr"));
    // Even an object compared with itself gives false, as no members are known.
    EXPECT_FALSE(StructCompare<Unregistered>(&u, &u));
    EXPECT_TRUE(Expect("structMeta != nullptr"));

    std::vector<Unregistered> v;
    EXPECT_EQ(ArrayConvertToString<Unregistered>(&v), "");
    EXPECT_TRUE(Expect("arrayMeta != nullptr"));
    ArrayAssign<Unregistered>(&v, &v);
    EXPECT_TRUE(Expect("arrayMeta != nullptr"));
}
} // namespace
