/*
 * Checks the tagged value Any and the argument pack Arguments by comparing type tags by address
 * and payloads by value. The fixture installs a local Type for each value type used, so a tag can
 * be matched against a known object and the earlier registration returns afterwards. Mismatched
 * reads and out-of-range accesses do not stop a test: they leave reports, which a test must take
 * through TakeReport or Expect after the call that caused them. The pack tests reuse the same
 * fixture because the slots of a pack hold Any values.
 */
#include "Core/AnyType.h"
#include "Tests/Support/TestSupport.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace
{
using namespace meta;
using meta::Base; // not the namespace Base

// The one-byte signed base lets e_none test a negative payload, and lets a read from an int show
// that just the low byte is used.
enum class Facing : signed char
{
    e_none = -1,
    e_left = 0,
    e_right = 1,
};

// No ScopedInstance exists for this enum, so an Any built from it gets no tag although its value
// is 5.
enum Unregistered : signed char
{
    e_unregistered = 5,
};

static_assert(!std::is_copy_constructible_v<Arguments> && !std::is_copy_assignable_v<Arguments>,
              "a copied pack would free its array twice");

// Points Instance::Get<T>() at a type of its own while it lives, then puts back what was there.
template <class T> class ScopedInstance
{
public:
    // The old pointer has to be read before Set replaces it. In the other order m_previous would
    // hold &m_type, and the destructor would leave Instance::Get<T>() pointing at a destroyed
    // object.
    explicit ScopedInstance(const char* name)
        : m_type(name, sizeof(T), TypeCallbacks{}),
          m_previous(Instance::Get<T>())
    {
        Instance::Set<T>(&m_type);
    }
    // The body runs before m_type is destroyed, so the registered pointer does not outlive the
    // type it names.
    ~ScopedInstance() { Instance::Set<T>(m_previous); }
    const Type* Get() const { return &m_type; }

private:
    Type m_type;
    const Type* m_previous;
};

// Registers the value types an Any can hold.
class MetaAny : public Testing::CheckedTest
{
protected:
    // GoogleTest builds a new fixture for each test, so these types are in place before the body
    // starts and withdrawn after it. There is no entry for double, because a double is stored as a
    // float.
    ScopedInstance<char> m_char{"char"};
    ScopedInstance<int> m_int{"int"};
    ScopedInstance<unsigned> m_unsigned{"unsigned"};
    ScopedInstance<short> m_short{"short"};
    ScopedInstance<unsigned short> m_unsignedShort{"unsigned short"};
    ScopedInstance<float> m_float{"float"};
    ScopedInstance<bool> m_bool{"bool"};
    ScopedInstance<Facing> m_facing{"Facing"};
    ScopedInstance<int*> m_intPointer{"int *"};

    /// The one report made since the last call, as "text@line"; empty when none.
    std::string TakeReport()
    {
        if (m_asserts.Reports().empty())
            return "";
        // An EXPECT is used because the ASSERT macros cannot return from a function with a result.
        // With several reports the test fails here, but the first is still returned and all are
        // cleared, so the next call starts empty.
        EXPECT_EQ(m_asserts.Reports().size(), 1u);
        const auto& report = m_asserts.Reports().front();
        EXPECT_EQ(report.file, "AnyType");
        std::string text = report.expression + "@" + std::to_string(report.line);
        m_asserts.Clear();
        return text;
    }
};

int* HighPointer()
{
    // The address is only compared, never dereferenced. Both 32-bit halves are non-zero, so a
    // payload cut to 32 bits would come back as a different pointer.
    return reinterpret_cast<int*>(std::uintptr_t{0xDEADBEEF12345678});
}

TEST_F(MetaAny, EachTypedValueIsTaggedWithItsRegisteredTypeAndReadsBackUnreported)
{
    struct Case
    {
        const char* name;
        Any value;
        const Type* tag;
        std::function<bool(const Any&)> readsBack;
    };
    // The values sit where a wrong width or sign would show: -1 as a char, 65535 as an unsigned
    // short, all bits set as an unsigned. 2.5 is exact in a float, so the double row can compare
    // for equality.
    const Case cases[] = {
        {"char", Any('A'), m_char.Get(), [](const Any& a) { return a.GetValue<char>() == 'A'; }},
        {"negative char", Any(char(-1)), m_char.Get(), [](const Any& a) { return a.GetValue<char>() == -1; }},
        {"int", Any(-123456), m_int.Get(), [](const Any& a) { return a.GetValue<int>() == -123456; }},
        {"unsigned", Any(0xFFFFFFFFu), m_unsigned.Get(),
         [](const Any& a) { return a.GetValue<unsigned>() == 0xFFFFFFFFu; }},
        {"short", Any(short(-300)), m_short.Get(), [](const Any& a) { return a.GetValue<short>() == -300; }},
        {"unsigned short", Any(static_cast<unsigned short>(65535)), m_unsignedShort.Get(),
         [](const Any& a) { return a.GetValue<unsigned short>() == 65535; }},
        {"float", Any(0.1f), m_float.Get(), [](const Any& a) { return a.GetValue<float>() == 0.1f; }},
        {"double as float", Any(2.5), m_float.Get(),
         [](const Any& a) { return a.GetValue<float>() == 2.5f; }},
        {"bool", Any(true), m_bool.Get(), [](const Any& a) { return a.GetValue<bool>(); }},
        {"enum", Any(Facing::e_none), m_facing.Get(),
         [](const Any& a) { return a.GetValue<Facing>() == Facing::e_none; }},
        {"pointer", Any(HighPointer()), m_intPointer.Get(),
         [](const Any& a) { return a.GetValue<int*>() == HighPointer(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.GetMetaData(), c.tag);
        EXPECT_FALSE(c.value.IsVoid());
        // The read comes before TakeReport, so an empty result there proves that a read with the
        // matching tag reports nothing.
        EXPECT_TRUE(c.readsBack(c.value));
        EXPECT_EQ(TakeReport(), "");
    }
}

TEST_F(MetaAny, AssignmentFromAValueDoesWhatTheConstructorDoes)
{
    Any value;
    value = 7;
    // Equality covers tag and payload, so one comparison with a freshly constructed Any checks
    // both.
    EXPECT_EQ(value, Any(7));
    value = 1.5f;
    EXPECT_EQ(value, Any(1.5f));
    value = static_cast<unsigned short>(9);
    EXPECT_EQ(value, Any(static_cast<unsigned short>(9)));
    value = false;
    EXPECT_EQ(value, Any(false));
    EXPECT_NE(value, Any(0)) << "same payload, other tag";
}

TEST_F(MetaAny, AMismatchedReadIsReportedAndStillReturnsThePayload)
{
    struct Case
    {
        const char* name;
        std::function<bool()> read; // true when the returned payload is the expected one
        // Text and line of the failed check inside AnyType. Moving those checks in their source
        // changes the numbers expected here.
        const char* report;
    };
    const Any fromTrue(true);
    // Four different bytes show which part a narrower read returns: char and the enum give 0x04,
    // short gives 0x0304.
    const Any fromInt(0x01020304);
    const Any fromChar('x');
    const Any fromPointer(HighPointer());
    const Case cases[] = {
        {"int from bool", [&] { return fromTrue.GetValue<int>() == 1; },
         "Instance::Get<int>() == m_meta@182"},
        {"enum from int", [&] { return fromInt.GetValue<Facing>() == static_cast<Facing>(0x04); },
         "Instance::Get<T>() == m_meta@168"},
        {"char from int", [&] { return fromInt.GetValue<char>() == 0x04; },
         "Instance::Get<char>() == m_meta@175"},
        {"unsigned from int", [&] { return fromInt.GetValue<unsigned>() == 0x01020304u; },
         "Instance::Get<unsigned>() == m_meta@188"},
        {"short from int", [&] { return fromInt.GetValue<short>() == 0x0304; },
         "Instance::Get<short>() == m_meta@195"},
        {"unsigned short from char", [&] { return fromChar.GetValue<unsigned short>() == 'x'; },
         "Instance::Get<unsigned short>() == m_meta@202"},
        {"bool from char", [&] { return fromChar.GetValue<bool>(); }, "Instance::Get<bool>() == m_meta@209"},
        {"float from int", [&] { return fromInt.GetValue<float>() == std::bit_cast<float>(0x01020304); },
         "Instance::Get<float>() == m_meta@216"},
        {"pointer from char",
         [&] { return fromChar.GetValue<int*>() == reinterpret_cast<int*>(std::uintptr_t{'x'}); },
         "Instance::Get<T>() == m_meta@231"},
        {"int from pointer", [&] { return fromPointer.GetValue<int>() == 0x12345678; },
         "Instance::Get<int>() == m_meta@182"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The read makes the report that the next line takes, so the two cannot be swapped.
        EXPECT_TRUE(c.read());
        EXPECT_EQ(TakeReport(), c.report);
    }
}

TEST_F(MetaAny, APointerWithHighBitsSetIsHeldWhole)
{
    Any value(HighPointer());
    int* viaData = nullptr;
    std::memcpy(&viaData, value.GetData(), sizeof viaData);
    EXPECT_EQ(viaData, HighPointer());

    // Callers write pointers through the payload's address too.
    int* other = reinterpret_cast<int*>(std::uintptr_t{0xFFFF800000000010});
    // Only the payload bytes change; the tag stays that of int *, so the typed read below still
    // matches. The copy made afterwards must carry these bytes as well.
    std::memcpy(value.GetData(), &other, sizeof other);
    EXPECT_EQ(value.GetValue<int*>(), other);

    Any copy(value);
    EXPECT_EQ(copy.GetValue<int*>(), other);
    EXPECT_EQ(copy, value);
}

TEST_F(MetaAny, ANarrowerValueOverAWideOneLeavesNoStaleBytes)
{
    Any value(HighPointer());
    value = 'x';
    EXPECT_EQ(value, Any('x'));
    // 'x' is 0x78, which is also the lowest byte of HighPointer(). If the assignment wrote one
    // byte only, this read would return the whole old pointer, so the upper bytes must have been
    // zeroed.
    EXPECT_EQ(value.GetValue<int*>(), reinterpret_cast<int*>(std::uintptr_t{'x'}));
    EXPECT_EQ(TakeReport(), "Instance::Get<T>() == m_meta@231");

    // The payload is filled again so that the bool has wide bytes to replace. A one-byte write
    // would leave 0x12345601 for the int read instead of 1.
    value = Any(HighPointer());
    value = true;
    EXPECT_EQ(value.GetValue<int>(), 1);
    EXPECT_EQ(TakeReport(), "Instance::Get<int>() == m_meta@182");
}

TEST_F(MetaAny, VoidValues)
{
    // Three ways to a void value: default construction, the shared constant, and a value whose
    // type has no registration.
    const Any cases[] = {Any(), Any::VoidAny, Any(e_unregistered)};
    for (const Any& value : cases)
    {
        EXPECT_TRUE(value.IsVoid());
        EXPECT_EQ(value.GetMetaData(), nullptr);
    }
    Any cleared(HighPointer());
    cleared.Clear();
    EXPECT_TRUE(cleared.IsVoid());
    EXPECT_EQ(cleared, Any()) << "the payload is zeroed too";
}

TEST_F(MetaAny, CopiesKeepTagAndPayloadAndSelfAssignmentChangesNothing)
{
    Any value(Facing::e_right);
    Any copy;
    copy = value;
    EXPECT_EQ(copy.GetMetaData(), m_facing.Get());
    EXPECT_EQ(copy.GetValue<Facing>(), Facing::e_right);
    // Source and target are the same object here. An assignment that cleared its target before
    // copying would lose the tag and payload, and the comparison with value would fail.
    Any& alias = copy;
    copy = alias;
    EXPECT_EQ(copy, value);
}

// Inherits the registered types, without which the values pushed below would be void.
class MetaArguments : public MetaAny
{
};

TEST_F(MetaArguments, SizeIsTheCapacityAndPushesFillSlotsInOrder)
{
    Arguments args(3);
    EXPECT_EQ(args.Size(), 3);
    // Push returns the pack, so calls can be chained. Two of three slots are now filled, yet
    // Size() stays 3 and the last slot reads as void.
    args.Push(Any(1)).Push(Any(2.5f));
    EXPECT_EQ(args.Size(), 3);
    EXPECT_EQ(args[0], Any(1));
    EXPECT_EQ(args[1], Any(2.5f));
    EXPECT_TRUE(args[2].IsVoid());
    const Arguments& view = args;
    EXPECT_EQ(view[1].GetValue<float>(), 2.5f);

    args.Push(Any(HighPointer()));
    EXPECT_EQ(args[2].GetValue<int*>(), HighPointer());

    // A full pack is reported and keeps its values.
    args.Push(Any(4));
    EXPECT_TRUE(Expect("!\"Argument pack is full\""));
    // Slot 0 is checked because a push that wrapped round to the start would overwrite it with 4.
    EXPECT_EQ(args[0], Any(1));
}

TEST_F(MetaArguments, SlotsOutsideTheCapacityAreReportedAndReadAsVoid)
{
    struct Case
    {
        int capacity;
        int index;
    };
    // Packs with no slots at all, then the index one past the end and the one before the start.
    const Case cases[] = {{0, 0}, {-2, 0}, {3, 3}, {3, -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.capacity) + "/" + std::to_string(c.index));
        Arguments args(c.capacity);
        // Size() returns the number given to the constructor even when it is negative, as with -2,
        // so it cannot be taken for a slot count without a check.
        EXPECT_EQ(args.Size(), c.capacity);
        // The index operator still yields an Any that can be assigned to. The 9 must not show up
        // in the next access, which reports again and so needs an Expect of its own.
        args[c.index] = Any(9);
        EXPECT_TRUE(Expect("!\"Argument index out of range\""));
        EXPECT_TRUE(args[c.index].IsVoid()) << "a write out of range is not kept";
        EXPECT_TRUE(Expect("!\"Argument index out of range\""));
    }
    Arguments empty(0);
    empty.Push(Any(1));
    EXPECT_TRUE(Expect("!\"Argument pack is full\""));
}

TEST_F(MetaArguments, APackBuiltFromValuesCopiesThemAllAsPushed)
{
    Any values[] = {Any(1), Any('c'), Any(true)};
    Arguments args(values, 3);
    // Changing the source after construction shows that the pack holds copies: args[0] is still 1.
    values[0] = 5;
    EXPECT_EQ(args.Size(), 3);
    EXPECT_EQ(args[0], Any(1));
    EXPECT_EQ(args[1], Any('c'));
    EXPECT_EQ(args[2], Any(true));
    // The three copied values count as pushed, so no slot is left for a fourth.
    args.Push(Any(2));
    EXPECT_TRUE(Expect("!\"Argument pack is full\""));

    Arguments none(values, 0);
    EXPECT_EQ(none.Size(), 0);
}

TEST_F(MetaArguments, TheReturnValueIsACopyAndALaterOneReplacesIt)
{
    Arguments args(1);
    EXPECT_FALSE(args.HasReturnValue());
    // Reading before a value is set makes a report and gives a void Any, which is why
    // HasReturnValue() is asked first elsewhere.
    EXPECT_TRUE(args.GetReturnValue().IsVoid());
    EXPECT_TRUE(Expect("m_returnValue != nullptr"));

    Any result(4);
    args.SetReturnValue(result);
    result = 8;
    ASSERT_TRUE(args.HasReturnValue());
    EXPECT_EQ(args.GetReturnValue(), Any(4));
    // The argument is a temporary that ends with this statement, so the pack must keep a copy for
    // the read below.
    args.SetReturnValue(Any(HighPointer()));
    EXPECT_EQ(args.GetReturnValue().GetValue<int*>(), HighPointer());
    EXPECT_TRUE(args[0].IsVoid()) << "the return value has a slot of its own";
}

TEST_F(MetaArguments, TheCallerIsTheObjectOfAMemberFunctionCall)
{
    Arguments args(2);
    EXPECT_FALSE(args.HasCaller());
    EXPECT_EQ(args.GetCaller(), nullptr);
    int object = 0;
    // The pack hands back the same address it was given; before this call it is null and
    // HasCaller() is false.
    args.SetCaller(&object);
    EXPECT_TRUE(args.HasCaller());
    EXPECT_EQ(args.GetCaller(), &object);
}
} // namespace
