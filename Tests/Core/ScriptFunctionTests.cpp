/*
 * Plain C++ functions are registered by name, bound to a Lua state and called from short Lua
 * snippets. They note their arguments in s_received or return a value, which the tests read back
 * from that record or from Lua globals. Before binding, the fixture sets up the pointer and enum
 * types that the signatures need and clears the record, since it is shared by the whole program.
 * The last two tests skip Lua: one calls through tagged arguments, the other compares the function
 * types behind the names.
 */
#include "Core/LuaBinding.h"
#include "Tests/Core/LuaTestTypes.h"
#include "Core/MetaManager.h"
#include "Core/ScriptFunction.h"
#include "Tests/Support/TestSupport.h"

#include <cstdint>
#include <string>

namespace
{
using LuaTest::Shape;
using LuaTest::Square;

// The underlying type is fixed at one byte, so values without an enumerator, such as the 2 used
// below, are still valid.
enum Tone : signed char
{
    e_low = 1,
};

// What the last call received.
struct Received
{
    std::string text;
    // The conversions below give 0 for unreadable arguments, so starting at -1 tells a call that
    // never ran from one that received 0.
    float number = -1.0f;
    int whole = -1;
    unsigned count = 0;
    Tone tone = e_low;
    const Shape* shape = nullptr;
    int calls = 0;
} s_received;

// A std::string must not be assigned a null pointer, and the marker keeps null apart from empty
// text.
void TakeText(const char* text)
{
    s_received.text = text ? text : "<null>";
    ++s_received.calls;
}
// Has the signature of TakeText but is another function, which the test of shared function types
// needs.
void TakeOtherText(const char* text)
{
    TakeText(text);
}
void TakeNumbers(float number, int whole)
{
    s_received.number = number;
    s_received.whole = whole;
}
void TakeCount(unsigned count, Tone tone)
{
    s_received.count = count;
    s_received.tone = tone;
}
// 4000000000 is above the signed 32-bit maximum of 2147483647, so the way Lua receives it shows
// whether it was read as signed.
unsigned Flip(bool flag)
{
    return flag ? 4000000000u : 1u;
}
// Returns -1 for null, which no real shape here has as its number of sides.
int Sides(const Shape* shape)
{
    s_received.shape = shape;
    return shape ? shape->sides : -1;
}
Shape* PassShape(Shape* shape)
{
    return shape;
}

// These names are the keys that meta::GetFunction looks up, and the Lua snippets call the bound
// functions by them. TestTakeOtherText is registered but not bound to Lua.
PT_SCRIPT_FUNCTION_REGISTRAR("TestTakeText", TakeText)
PT_SCRIPT_FUNCTION_REGISTRAR("TestTakeOtherText", TakeOtherText)
PT_SCRIPT_FUNCTION_REGISTRAR("TestTakeNumbers", TakeNumbers)
PT_SCRIPT_FUNCTION_REGISTRAR("TestTakeCount", TakeCount)
PT_SCRIPT_FUNCTION_REGISTRAR("TestFlip", Flip)
PT_SCRIPT_FUNCTION_REGISTRAR("TestSides", Sides)
PT_SCRIPT_FUNCTION_REGISTRAR("TestPassShape", PassShape)

// "Shape *" and the one-byte enum Tone, which the library does not register, made for this program.
struct TestTypes
{
    // The registry is handed raw pointers, so these members have to keep the type objects alive.
    std::unique_ptr<meta::Type> shapePointer;
    std::unique_ptr<meta::EnumType> tone;
    TestTypes()
    {
        // Called only for its effect: the shape types are made before the pointer type that refers
        // to them.
        LuaTest::GetTypes();
        shapePointer = std::make_unique<meta::Type>(
            "Shape *", sizeof(Shape*),
            meta::TypeCallbacks{Lua::PointerPushToLua<Shape>, Lua::PointerSetFromLua<Shape>});
        meta::Instance::Set<Shape*>(shapePointer.get());
        // Size and callbacks both match the one-byte enum; a callback for int would write past it.
        tone = std::make_unique<meta::EnumType>(
            "Tone", 1, meta::TypeCallbacks{Lua::ValuePushToLua<char>, Lua::ValueSetFromLua<char>});
        meta::Instance::Set<Tone>(tone.get());
    }
};

class ScriptFunctionTest : public LuaTest::LuaFixture
{
protected:
    ScriptFunctionTest()
    {
        // Static, so the types are made once, by the first test, and stay valid for the later
        // ones.
        static TestTypes types;
        s_received = Received();
        for (const char* name :
             {"TestTakeText", "TestTakeNumbers", "TestTakeCount", "TestFlip", "TestSides", "TestPassShape"})
            m_lua->BindFunction(meta::GetFunction(name));
        m_lua->BindClass(LuaTest::GetTypes().shapeType);
        m_lua->BindClass(LuaTest::GetTypes().squareType);
        m_square.sides = 4;
        // Lua gets the address of the fixture's own member, so a test can compare the received
        // pointer with &m_square.
        Lua::PushPointer(L(), &m_square, LuaTest::GetTypes().squareType, true);
        lua_setglobal(L(), "square");
        Lua::PushPointer(L(), &m_other, LuaTest::GetTypes().otherType, false);
        lua_setglobal(L(), "other");
    }

    Square m_square;
    LuaTest::Other m_other;
};

TEST_F(ScriptFunctionTest, ResultIsExactlyOneValueAndNilForANullPointer)
{
    // select('#') counts values, so it tells a returned nil, which counts as one, from no result
    // at all.
    Exec("n = select('#', TestPassShape(nil)); isNil = TestPassShape(nil) == nil");
    EXPECT_EQ(Number("n"), 1);
    EXPECT_TRUE(Flag("isNil"));
    Exec("back = TestPassShape(square):Get('sides'); n0 = select('#', TestTakeText('x'))");
    EXPECT_EQ(Number("back"), 4);
    // A void function returns no value, not even nil.
    EXPECT_EQ(Number("n0"), 0);
}

TEST_F(ScriptFunctionTest, ExtraArgumentsAreIgnored)
{
    Exec("TestTakeText('one', 'two', 3)");
    EXPECT_EQ(s_received.text, "one");
    EXPECT_EQ(s_received.calls, 1);
}

TEST_F(ScriptFunctionTest, DerivedPointerIsAcceptedWhereItsBaseIsExpected)
{
    Exec("sides = TestSides(square)");
    EXPECT_EQ(Number("sides"), 4);
    // The parameter is a Shape pointer, yet it refers to the very Square that was pushed, not to a
    // copy.
    EXPECT_EQ(s_received.shape, &m_square);
}

TEST_F(ScriptFunctionTest, AnythingElseWhereAPointerIsExpectedIsReportedAndNull)
{
    for (const char* value : {"other", "12", "'text'", "{}", "print"})
    {
        SCOPED_TRACE(value);
        // Filled before each call, so the null found afterwards proves that the function ran and
        // was given null.
        s_received.shape = &m_square;
        Exec(std::string("sides = TestSides(") + value + ")");
        EXPECT_TRUE(Expect("!\"Pointer types are not compatible!\""));
        EXPECT_EQ(s_received.shape, nullptr);
        // The mismatch does not stop the call: Sides runs with null and its -1 comes back to Lua.
        EXPECT_EQ(Number("sides"), -1);
    }
    // Nil and a missing argument are null without a report
    Exec("a = TestSides(nil); b = TestSides()");
    EXPECT_EQ(Number("a"), -1);
    EXPECT_EQ(Number("b"), -1);
}

TEST_F(ScriptFunctionTest, NumbersReadWithLuasConversions)
{
    struct Case
    {
        // Numeric strings are converted, while tables and nil give 0. Fractions are cut toward
        // zero: 2.7 gives 2 and -2.7 gives -2, where rounding down would give -3.
        const char* call;
        float number;
        int whole;
    } cases[] = {
        {"TestTakeNumbers('2.5', '7')", 2.5f, 7},
        {"TestTakeNumbers({}, {})", 0.0f, 0},
        {"TestTakeNumbers(0.25, 2.7)", 0.25f, 2},
        {"TestTakeNumbers(nil, -2.7)", 0.0f, -2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        Exec(c.call);
        EXPECT_EQ(s_received.number, c.number);
        EXPECT_EQ(s_received.whole, c.whole);
    }
    // Lua's truth: only nil and false are false; an unsigned result goes back as its 32 bits read
    // as signed
    Exec("a = TestFlip(0); b = TestFlip(nil); c = TestFlip(false)");
    // 4000000000 - 4294967296 = -294967296. Flip(0) takes the large branch because 0 is true in
    // Lua.
    EXPECT_EQ(Number("a"), static_cast<double>(static_cast<std::int32_t>(4000000000u)));
    EXPECT_EQ(Number("b"), 1);
    EXPECT_EQ(Number("c"), 1);
    // -1 wraps to 4294967295 as an unsigned value, and 258 is 256 + 2, so its low byte leaves 2 in
    // the enum.
    Exec("TestTakeCount(-1, 258)");
    EXPECT_EQ(s_received.count, 4294967295u);
    EXPECT_EQ(s_received.tone, static_cast<Tone>(2));
}

TEST_F(ScriptFunctionTest, StringsFromStringsAndNumbersOnly)
{
    struct Case
    {
        // Arguments that are neither strings nor numbers arrive as empty text, not as null, which
        // TakeText would have recorded as "<null>". Booleans are not turned into text.
        const char* call;
        const char* text;
    } cases[] = {
        {"TestTakeText('word')", "word"}, {"TestTakeText(12)", "12"}, {"TestTakeText({})", ""},
        {"TestTakeText(nil)", ""},        {"TestTakeText()", ""},     {"TestTakeText(true)", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        Exec(c.call);
        EXPECT_EQ(s_received.text, c.text);
    }
}

TEST_F(ScriptFunctionTest, InvokerReadsTaggedArgumentsAndStoresATaggedResult)
{
    meta::Arguments args(1);
    // The cast gives the value the static type Shape*, the one registered for the parameter; this
    // path does no search for base classes as Lua's does.
    args.Push(meta::Any(static_cast<Shape*>(&m_square)));
    meta::GetFunction("TestSides")->Call(args);
    ASSERT_TRUE(args.HasReturnValue());
    EXPECT_EQ(args.GetReturnValue().GetMetaData(), meta::Instance::Get<int>());
    EXPECT_EQ(args.GetReturnValue().GetValue<int>(), 4);

    // A value of another type is reported by the typed accessor
    meta::Arguments wrong(2);
    // The second parameter is an int but gets a float. The first still arrives as 1.5; what the
    // second receives is left unchecked.
    wrong.Push(meta::Any(1.5f)).Push(meta::Any(2.0f));
    meta::GetFunction("TestTakeNumbers")->Call(wrong);
    EXPECT_TRUE(Expect("Instance::Get<int>() == m_meta"));
    EXPECT_EQ(s_received.number, 1.5f);
}

TEST_F(ScriptFunctionTest, OneFunctionTypePerSignature)
{
    const meta::FunctionType* text = meta::GetFunction("TestTakeText")->GetFunctionType();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(meta::GetFunction("TestTakeOtherText")->GetFunctionType(), text);
    EXPECT_NE(meta::GetFunction("TestTakeNumbers")->GetFunctionType(), text);
    // The text of typeid names differs between compilers, so the expected name is computed here,
    // not written out.
    EXPECT_STREQ(text->GetName(), typeid(void (*)(const char*)).name());
    // The function type can also be found by that name, and the lookup gives the same object.
    EXPECT_EQ(meta::Cast<meta::FunctionType>(meta::GetName(text->GetName())), text);
    EXPECT_EQ(text->GetSize(), sizeof(void (*)()));
}
} // namespace
