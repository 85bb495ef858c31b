/*
 * Checks how values and object pointers cross between C++ and Lua, in both directions. Scalars,
 * strings and vectors are pushed and pulled through a typed interface, while objects travel as
 * userdata that carry their type and offer Get and Set for the members. Most tests evaluate a Lua
 * expression or run a short script and then compare both the C++ side and the Lua stack. Rejected
 * conversions raise assertions, which the tests count off one by one. The last test ties userdata
 * to the lifetime of an entity, up to the reuse of its storage.
 */
#include "Core/Design.h"
#include "Core/ScriptFunction.h"
#include "Core/Transform.h"
#include "Tests/Core/LuaTestTypes.h"
#include "Tests/Support/CoreFixtures.h"

#include <cstdint>
#include <limits>

using namespace LuaTest;

// Whether a pointer gets methods in Lua is decided by its type at compile time, so a change to
// either rule stops the build here.
static_assert(!Lua::kPointerHasMethods<Entity>, "an entity pointer reaches Lua without methods");
static_assert(Lua::kPointerHasMethods<Sample>);

namespace
{
// The helpers work on the state of the base fixture and expect an empty stack where they check its
// height.
class LuaBindingTest : public LuaFixture
{
protected:
    /// Pushes the value of a Lua expression.
    void Push(const std::string& expression) const
    {
        // The chunk leaves every value it returns on the stack, so the expression should give
        // exactly one. A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(luaL_dostring(L(), ("return " + expression).c_str()), LUA_OK) << expression;
    }

    /// The value of a Lua expression pulled into a T that starts as initial; the stack is checked
    /// to be as it was.
    template <class T> T Pull(const std::string& expression, T initial = T{}) const
    {
        Push(expression);
        // Lua's own string conversion turns a number on the stack into a string in place.
        // Comparing the type before and after shows that a pull leaves the value as it was.
        const int type = lua_type(L(), -1);
        T value = initial;
        Lua::ValueSetFromLua<T>(L(), &value, -1);
        // Exactly one value means that the pull neither popped its argument nor left anything
        // behind. It also requires that the stack was empty before the call.
        EXPECT_EQ(lua_gettop(L()), 1) << expression;
        EXPECT_EQ(lua_type(L(), -1), type) << expression;
        lua_settop(L(), 0);
        return value;
    }

    /// Pushes a pointer of type T under a global name.
    template <class T> void SetPointer(const char* global, T* object) const
    {
        // The push takes the address of the pointer, not the pointer itself, as it reads the value
        // from where a member would be stored.
        Lua::PointerPushToLua<T>(L(), &object);
        lua_setglobal(L(), global);
    }
};

// A Lua expression and the C++ value it should give.
template <class T> struct PullCase
{
    const char* expression;
    T expected;
};
} // namespace

TEST_F(LuaBindingTest, NumbersFollowTheEnginesRoundingAndNarrowing)
{
    // Halves go to the even neighbour: 2.5 gives 2, but 3.5 gives 4. Large numbers keep their low
    // 32 bits, so 2^32 + 5 gives 5. Values without a usable number give 0 and replace the initial
    // 99.
    for (const auto& c : {PullCase<int>{"2.5", 2},
                          {"3.5", 4},
                          {"-2.5", -2},
                          {"-3.5", -4},
                          {"2.4", 2},
                          {"'7'", 7},
                          {"{}", 0},
                          {"nil", 0},
                          {"2^32 + 5", 5},
                          {"0/0", 0},
                          {"1/0", 0}})
        EXPECT_EQ(Pull<int>(c.expression, 99), c.expected) << c.expression;
    // Unlike int, unsigned cuts off the fraction: 3.9 gives 3, and -1.5 becomes -1, which wraps to
    // 4294967295.
    for (const auto& c : {PullCase<unsigned>{"-1", 4294967295u},
                          {"3.9", 3},
                          {"-1.5", 4294967295u},
                          {"4294967295", 4294967295u},
                          {"2^32 + 1", 1}})
        EXPECT_EQ(Pull<unsigned>(c.expression, 99), c.expected) << c.expression;
    // The fraction is cut off and the low 16 bits remain: 70000 - 65536 = 4464, and -32769 + 65536
    // = 32767.
    for (const auto& c : {PullCase<short>{"2.9", 2}, {"-2.9", -2}, {"70000", 4464}, {"-32769", 32767}})
        EXPECT_EQ(Pull<short>(c.expression, 99), c.expected) << c.expression;
    for (const auto& c : {PullCase<unsigned short>{"-1", 65535}, {"65537", 1}, {"2.9", 2}})
        EXPECT_EQ(Pull<unsigned short>(c.expression, 99), c.expected) << c.expression;
    // A char rounds halves like int and then keeps the low byte, so 255 arrives as -1 and 257 as
    // 1.
    for (const auto& c :
         {PullCase<char>{"65", 'A'}, {"2.5", 2}, {"3.5", 4}, {"255", -1}, {"-1", -1}, {"257", 1}})
        EXPECT_EQ(Pull<char>(c.expression, 99), c.expected) << c.expression;
    // A string that reads as a number is converted; a table or a boolean gives 0.
    for (const auto& c : {PullCase<float>{"1.5", 1.5f}, {"'2.25'", 2.25f}, {"{}", 0.0f}, {"true", 0.0f}})
        EXPECT_EQ(Pull<float>(c.expression, 99.0f), c.expected) << c.expression;
    // Follows Lua's idea of truth: only nil and false are false, while 0 and the empty string are
    // true. The pull starts from the opposite value, so a target left untouched would fail.
    for (const auto& c : {PullCase<bool>{"0", true},
                          {"''", true},
                          {"{}", true},
                          {"true", true},
                          {"nil", false},
                          {"false", false}})
        EXPECT_EQ(Pull<bool>(c.expression, !c.expected), c.expected) << c.expression;
}

TEST_F(LuaBindingTest, StringsPullFromStringsAndNumbersOnly)
{
    // A string ends at its first zero byte, so 'a\0b' arrives as "a". Anything that is neither
    // string nor number leaves the target alone, unlike the numeric pulls, which set it to 0.
    for (const auto& c : {PullCase<const char*>{"'abc'", "abc"},
                          {"12", "12"},
                          {"'a\\0b'", "a"},
                          {"{}", "keep"},
                          {"nil", "keep"},
                          {"true", "keep"},
                          {"print", "keep"}})
        EXPECT_EQ(Pull<std::string>(c.expression, "keep"), c.expected) << c.expression;
}

TEST_F(LuaBindingTest, PushedScalarsTakeTheirLuaForm)
{
    // The largest unsigned value reaches Lua as -1, since it is pushed as a signed number. Pulling
    // -1 gives the same bits back, so the round trip loses nothing.
    const unsigned big = 4294967295u;
    Lua::ValuePushToLua<unsigned>(L(), &big);
    EXPECT_EQ(lua_tonumber(L(), -1), -1);
    lua_pop(L(), 1);
    EXPECT_EQ(Pull<unsigned>("-1"), big);

    const short negative = -2;
    // An unsigned short keeps its positive value in Lua, in contrast to the unsigned above.
    const unsigned short wide = 65535;
    const char byte = static_cast<char>(0xFF);
    const bool yes = true;
    const float half = 0.5f;
    const std::string text("a\0b", 3);
    Lua::ValuePushToLua<short>(L(), &negative);
    Lua::ValuePushToLua<unsigned short>(L(), &wide);
    Lua::ValuePushToLua<char>(L(), &byte);
    Lua::ValuePushToLua<bool>(L(), &yes);
    Lua::ValuePushToLua<float>(L(), &half);
    Lua::ValuePushToLua<std::string>(L(), &text);
    // One slot for each push, so the indices below follow the order of the pushes.
    ASSERT_EQ(lua_gettop(L()), 6);
    EXPECT_EQ(lua_tonumber(L(), 1), -2);
    EXPECT_EQ(lua_tonumber(L(), 2), 65535);
    EXPECT_EQ(lua_tonumber(L(), 3), -1);
    EXPECT_TRUE(lua_isboolean(L(), 4) && lua_toboolean(L(), 4));
    EXPECT_EQ(lua_tonumber(L(), 5), 0.5);
    EXPECT_STREQ(lua_tostring(L(), 6), "a");
}

TEST_F(LuaBindingTest, EnumsTravelAsTheirFirstByte)
{
    // Enums use the char conversion on their own address, so a single byte is read or written: Sad
    // goes out as -1, and 2 comes in as Glad.
    Mood mood = Mood::Sad;
    Lua::ValuePushToLua<char>(L(), &mood);
    EXPECT_EQ(lua_tonumber(L(), -1), -1);
    lua_pop(L(), 1);
    Push("2");
    Lua::ValueSetFromLua<char>(L(), &mood, -1);
    lua_pop(L(), 1);
    EXPECT_EQ(mood, Mood::Glad);

    // A four-byte enum keeps its upper bytes
    std::int32_t status = 0x01020300;
    Push("2");
    Lua::ValueSetFromLua<char>(L(), &status, -1);
    lua_pop(L(), 1);
    // Only the byte at the lowest address changes. On a little-endian machine that is the low
    // byte, so 0x01020300 becomes 0x01020302.
    EXPECT_EQ(status, 0x01020302);
    Lua::ValuePushToLua<char>(L(), &status);
    EXPECT_EQ(lua_tonumber(L(), -1), 2);
}

TEST_F(LuaBindingTest, GlmValuesAreTablesWithTheVectorMetatable)
{
    const glm::vec3 v(1.0f, 2.0f, 3.0f);
    Lua::ValuePushToLua<glm::vec3>(L(), &v);
    lua_setglobal(L(), "v");
    // Components are stored under 1, 2, 3 as in any Lua list, and the global table Vector serves
    // as metatable.
    Exec("ok = v[1] == 1 and v[2] == 2 and v[3] == 3 and v[4] == nil and getmetatable(v) == Vector");
    EXPECT_TRUE(Flag("ok"));

    // A missing element becomes 0; the 9 the target held before does not survive.
    EXPECT_EQ(Pull<glm::vec3>("{1, 2}", glm::vec3(9.0f)), glm::vec3(1.0f, 2.0f, 0.0f));
    // A table of three numbers leaves w at 0. It does not fall back to the identity rotation, as a
    // value that is no table does.
    const glm::quat zero = Pull<glm::quat>("{0, 0, 0}", glm::quat(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_TRUE(zero.x == 0 && zero.y == 0 && zero.z == 0 && zero.w == 0);
    const glm::quat q = Pull<glm::quat>("{1, 2, 3, 4}");
    EXPECT_TRUE(q.x == 1 && q.y == 2 && q.z == 3 && q.w == 4);
    // An element that is not a number counts as 0, and the elements after it are still read.
    EXPECT_EQ(Pull<glm::vec2>("{'x', 5}", glm::vec2(9.0f)), glm::vec2(0.0f, 5.0f));

    // Round trips, read back at index -1
    const glm::vec2 v2(1, -2);
    const glm::vec4 v4(1, 2, 3, 4);
    glm::quat q4;
    // Set by member name, because glm's constructor takes w first while the Lua table starts with
    // x.
    q4.x = 1, q4.y = 2, q4.z = 3, q4.w = 4;
    glm::vec2 b2;
    glm::vec4 b4;
    glm::quat bq;
    Lua::ValuePushToLua<glm::vec2>(L(), &v2);
    Lua::ValueSetFromLua<glm::vec2>(L(), &b2, -1);
    Lua::ValuePushToLua<glm::vec4>(L(), &v4);
    Lua::ValueSetFromLua<glm::vec4>(L(), &b4, -1);
    Lua::ValuePushToLua<glm::quat>(L(), &q4);
    // Puts the first element on top of the stack; it has to be popped again before the pull below
    // reads the table at index -1.
    lua_rawgeti(L(), -1, 1);
    EXPECT_EQ(lua_tonumber(L(), -1), 1); // x first
    lua_pop(L(), 1);
    Lua::ValueSetFromLua<glm::quat>(L(), &bq, -1);
    // The three pushed tables are still there, as pulling does not remove them.
    EXPECT_EQ(lua_gettop(L()), 3);
    EXPECT_EQ(b2, v2);
    EXPECT_EQ(b4, v4);
    EXPECT_EQ(bq, q4);
}

TEST_F(LuaBindingTest, GlmPullOfANonTableGivesZeroAndIsReported)
{
    EXPECT_EQ(Pull<glm::vec2>("5", glm::vec2(9.0f)), glm::vec2(0.0f));
    // Here a quaternion becomes the identity with w = 1, whereas the vector above becomes all
    // zeros.
    const glm::quat identity = Pull<glm::quat>("'text'", glm::quat(2.0f, 2.0f, 2.0f, 2.0f));
    EXPECT_TRUE(identity.x == 0 && identity.y == 0 && identity.z == 0 && identity.w == 1);
    // One report for each of the two pulls.
    EXPECT_TRUE(Expect("lua_istable(L, index)"));
    EXPECT_TRUE(Expect("lua_istable(L, index)"));

    // A "Vector" that is not a table leaves the pushed table without a metatable
    Exec("Vector = 5");
    const glm::vec2 v(1, 2);
    Lua::ValuePushToLua<glm::vec2>(L(), &v);
    EXPECT_TRUE(Expect("lua_istable(L, -1)"));
    // The unusable Vector must have been taken off the stack again, leaving just the new table.
    ASSERT_EQ(lua_gettop(L()), 1);
    EXPECT_TRUE(lua_istable(L(), -1));
    EXPECT_FALSE(lua_getmetatable(L(), -1));
}

TEST_F(LuaBindingTest, PointersBecomeNewUserdataWithThePointerMetatable)
{
    m_lua->BindClass(GetTypes().sampleType);
    Sample sample;
    // The same object pushed twice gives two different userdata, so scripts can't use == to tell
    // whether two pointers mean the same object.
    SetPointer<Sample>("a", &sample);
    SetPointer<Sample>("b", &sample);
    SetPointer<Sample>("none", nullptr);
    Exec("local P = debug.getregistry()['Velmor.pGetSample']"
         " ok = type(a) == 'userdata' and getmetatable(a) == P and a ~= b and none == nil");
    EXPECT_TRUE(Flag("ok"));

    // Without methods (as an entity pointer goes), and of a class not bound in this state
    Lua::PushPointer(L(), &sample, GetTypes().sampleType, false);
    // The class is bound in this state, so it is the last argument, false, that keeps the
    // metatable away.
    EXPECT_FALSE(lua_getmetatable(L(), -1));
    Other other;
    SetPointer<Other>("o", &other);
    EXPECT_TRUE(Expect("lua_istable(L, -1)"));
    Exec("ok = type(o) == 'userdata' and getmetatable(o) == nil");
    EXPECT_TRUE(Flag("ok"));
    // Only the userdata pushed directly is left. Pushing a pointer of an unbound class leaves no
    // extra value behind, even though it was reported.
    EXPECT_EQ(lua_gettop(L()), 1);
}

TEST_F(LuaBindingTest, PointerPullAcceptsTheTypeAndItsDerivedTypesOnly)
{
    Square square;
    Shape shape;
    Other other;
    SetPointer<Square>("square", &square);
    SetPointer<Shape>("shape", &shape);
    SetPointer<Other>("other", &other);
    // Pushing pointers of unbound classes raised assertions that would disturb the checks below.
    m_asserts.Clear(); // the classes are not bound here

    // Pulls into a pointer that starts as initial and returns it afterwards. Getting initial back
    // means the value was refused, and null means it was taken as nil.
    auto pull = [this](const char* expression, auto* initial)
    {
        Push(expression);
        auto* target = initial;
        Lua::PointerSetFromLua<std::remove_pointer_t<decltype(initial)>>(L(), &target, -1);
        EXPECT_EQ(lua_gettop(L()), 1);
        lua_settop(L(), 0);
        return target;
    };
    Shape keep;
    // A Square is accepted where a Shape is wanted; the cast makes the expected address that of
    // the base part.
    EXPECT_EQ(pull("square", &keep), static_cast<Shape*>(&square));
    EXPECT_EQ(pull("shape", &keep), &shape);
    EXPECT_EQ(pull("nil", &keep), nullptr);
    EXPECT_FALSE(m_asserts.Fired("!\"Pointer types do not match\""));

    Square keepSquare;
    // The other direction is refused: a Shape is not a Square, and the target keeps its old
    // pointer.
    EXPECT_EQ(pull("shape", &keepSquare), &keepSquare);
    for (const char* foreign : {"other", "io.stdout", "3", "'square'", "{}"})
        EXPECT_EQ(pull(foreign, &keep), &keep) << foreign;
    // The address is that of a real Square, but light userdata carry no type, so it is refused as
    // well.
    lua_pushlightuserdata(L(), &square);
    Shape* target = &keep;
    Lua::PointerSetFromLua<Shape>(L(), &target, -1);
    EXPECT_EQ(target, &keep);
    // Seven refusals: the Shape pulled as Square, the five foreign values and the light userdata.
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(Expect("!\"Pointer types do not match\""));

    // An index above the top reads as nil
    Lua::PointerSetFromLua<Shape>(L(), &target, 5);
    EXPECT_EQ(target, nullptr);
}

TEST_F(LuaBindingTest, GetAndSetReachEveryMemberWithALuaForm)
{
    m_lua->BindClass(GetTypes().sampleType);
    Sample sample, next;
    next.count = 11;
    sample.next = &next;
    SetPointer<Sample>("s", &sample);
    // The members follow the conversions tested above: count 2.5 becomes 2, small -2.9 becomes -2,
    // and alive is true because 0 is true in Lua. The flags are set from -1 and read as -1 again,
    // although the member holds 4294967295.
    Exec("s:Set('count', 2.5) s:Set('flags', -1) s:Set('small', -2.9) s:Set('speed', 0.25)"
         " s:Set('alive', 0) s:Set('name', 'Ayla') s:Set('position', {1, 2, 3}) s:Set('mood', -1)"
         " s:Set('hidden', 6)"
         " count, flags, small, speed = s:Get('count'), s:Get('flags'), s:Get('small'), s:Get('speed')"
         " alive, name, mood, hidden = s:Get('alive'), s:Get('name'), s:Get('mood'), s:Get('hidden')"
         " local p = s:Get('position') ok = getmetatable(p) == Vector and p[1] == 1 and p[3] == 3"
         " nextCount = s:Get('next'):Get('count')");
    EXPECT_EQ(sample.count, 2);
    EXPECT_EQ(sample.flags, 4294967295u);
    EXPECT_EQ(sample.small, -2);
    EXPECT_EQ(sample.speed, 0.25f);
    EXPECT_TRUE(sample.alive);
    EXPECT_EQ(sample.name, "Ayla");
    EXPECT_EQ(sample.position, glm::vec3(1, 2, 3));
    EXPECT_EQ(sample.mood, Mood::Sad);
    EXPECT_EQ(sample.hidden, 6);
    EXPECT_EQ(Number("count"), 2);
    EXPECT_EQ(Number("flags"), -1);
    EXPECT_EQ(Number("small"), -2);
    EXPECT_EQ(Number("speed"), 0.25);
    EXPECT_TRUE(Flag("alive"));
    EXPECT_EQ(Text("name"), "Ayla");
    EXPECT_EQ(Number("mood"), -1);
    EXPECT_EQ(Number("hidden"), 6);
    EXPECT_TRUE(Flag("ok"));
    EXPECT_EQ(Number("nextCount"), 11);

    // A pointer member is set from a pointer userdata, and to null from nil
    Exec("s:Set('next', s) same = s:Get('next'):Get('count') s:Set('next', nil)");
    // For a moment the sample was its own successor, so the count read through next is its own 2.
    EXPECT_EQ(Number("same"), 2);
    EXPECT_EQ(sample.next, nullptr);
}

TEST_F(LuaBindingTest, GetAndSetIgnoreUnknownNamesAndMembersWithoutLuaForm)
{
    m_lua->BindClass(GetTypes().sampleType);
    Sample sample;
    sample.inner.value = 4;
    sample.list = {1, 2};
    sample.count = 3;
    SetPointer<Sample>("s", &sample);
    // The call s.Get('count') with a dot passes the name in place of the object, so no object is
    // found and the result is nil.
    Exec("s:Set('nothing', 1) s:Set(1, 1) s:Set({}, 1)"
         " ok = s:Get('nothing') == nil and s:Get(1) == nil and s:Get({}) == nil and s.Get('count') == nil");
    EXPECT_TRUE(Flag("ok"));
    EXPECT_EQ(sample.count, 3);

    Exec("inner, list = s:Get('inner'), s:Get('list') s:Set('inner', {value = 9}) s:Set('list', {5})");
    Exec("ok = inner == nil and list == nil");
    EXPECT_TRUE(Flag("ok"));
    EXPECT_EQ(sample.inner.value, 4);
    EXPECT_EQ(sample.list, (std::vector<int>{1, 2}));
    // Two reads and two writes, each of a member whose type Lua can't represent.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Expect("!\"Type has no Lua conversion\""));
}

TEST_F(LuaBindingTest, GetAndSetRefuseUserdataThatIsNotAPointerOfTheirType)
{
    m_lua->BindClass(GetTypes().sampleType);
    m_lua->BindClass(GetTypes().shapeType);
    m_lua->BindClass(GetTypes().squareType);
    Sample sample;
    sample.count = 3;
    Square square;
    square.sides = 4;
    Other other;
    SetPointer<Sample>("s", &sample);
    SetPointer<Square>("q", &square);
    SetPointer<Other>("o", &other);
    EXPECT_TRUE(Expect("lua_istable(L, -1)")); // Other is not bound
    // It holds the address of a real Sample, so only the kind of userdata can give it away.
    lua_pushlightuserdata(L(), &sample);
    lua_setglobal(L(), "light");

    // Calling the functions through the metatable's __index hands them objects that their own
    // class would never offer them to.
    Exec("local T = getmetatable(s).__index"
         " a, b, c = T.Get(io.stdout, 'count'), T.Get(light, 'count'), T.Get(o, 'count')"
         " T.Set(io.stdout, 'count', 1) T.Set(light, 'count', 1) T.Set(q, 'count', 1)"
         " ok = a == nil and b == nil and c == nil");
    EXPECT_TRUE(Flag("ok"));
    EXPECT_EQ(sample.count, 3);
    // Three reads and three writes, each refused separately.
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(Expect("!\"Pointer types do not match\""));

    // A derived pointer reaches its base's members, also through the base's own getter
    Exec("q:Set('sides', 6) q:Set('size', 1.5) sides = q:Get('sides')"
         " viaBase = debug.getregistry()['Velmor.pGetShape'].__index.Get(q, 'sides')");
    EXPECT_EQ(square.sides, 6);
    EXPECT_EQ(square.size, 1.5f);
    EXPECT_EQ(Number("sides"), 6);
    EXPECT_EQ(Number("viaBase"), 6);
}

TEST_F(LuaBindingTest, BasicPointersAreLightUserdata)
{
    int value = 0;
    int* address = &value;
    // A null basic pointer becomes a light userdata holding null, whereas a null object pointer
    // becomes nil.
    int* none = nullptr;
    Lua::BasicPointerPushToLua(L(), &address);
    Lua::BasicPointerPushToLua(L(), &none);
    EXPECT_EQ(lua_type(L(), 1), LUA_TLIGHTUSERDATA);
    EXPECT_EQ(lua_type(L(), 2), LUA_TLIGHTUSERDATA);

    int* back = nullptr;
    Lua::BasicPointerSetFromLua(L(), &back, 1);
    EXPECT_EQ(back, &value);
    Lua::BasicPointerSetFromLua(L(), &back, 2);
    EXPECT_EQ(back, nullptr);
    back = &value;
    lua_pushnumber(L(), 3);
    Lua::BasicPointerSetFromLua(L(), &back, -1);
    // A value of the wrong kind sets a basic pointer to null; an object pointer would have kept
    // its old value.
    EXPECT_EQ(back, nullptr);
}

TEST_F(LuaBindingTest, CallFunctionHandsPointersToScripts)
{
    m_lua->BindClass(GetTypes().sampleType);
    Exec("function Bump(s, n) s:Set('count', s:Get('count') + n) return s:Get('count') end");
    Sample sample;
    sample.count = 1;
    meta::Arguments args(2);
    // The object arrives in the script with its methods, so Bump can work on the C++ sample
    // itself: 1 + 4 = 5.
    args.Push(meta::Any(&sample)).Push(meta::Any(4));
    m_lua->CallFunction("Bump", args, true);
    // The return value of the script stays on the stack, where the caller finds it.
    ASSERT_EQ(lua_gettop(L()), 1);
    EXPECT_EQ(lua_tonumber(L(), -1), 5);
    EXPECT_EQ(sample.count, 5);
}

TEST_F(LuaBindingTest, ValuesWithoutLuaFormGoAsNil)
{
    Sample sample;
    // Each of the three pushes must leave a value, nil at least, or the values after it would move
    // to other positions.
    Lua::PushValue(L(), GetTypes().sampleType, &sample);
    Lua::PushValue(L(), GetTypes().intListType, &sample.list);
    Lua::PushValue(L(), nullptr, &sample);
    ASSERT_EQ(lua_gettop(L()), 3);
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(lua_isnil(L(), i));
    lua_pushnumber(L(), 5);
    Lua::PullValue(L(), GetTypes().sampleType, &sample, -1);
    Lua::PullValue(L(), nullptr, &sample, -1);
    // Three pushes and two pulls, each reported once; a null type is reported like one without a
    // conversion.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(Expect("!\"Type has no Lua conversion\""));
}

namespace
{
TEST_F(LuaBindingTest, PointersIntoAnEntityReachNothingOnceItsStorageIsReleased)
{
    Design design;
    // Only Transform is bound, because an entity pointer has no methods in Lua. The entity is
    // therefore checked through the two C++ readers below, the component through scripts.
    m_lua->BindClass(Lua::StructTypeOf<Transform>());
    EntityDef* definition = design.CreateEntityDef();
    Entity* entity = design.CloneEntity(definition);
    Transform* transform = entity->GetComponent<Transform>();
    transform->scale = glm::vec3(2.0f);
    SetPointer<Entity>("e", entity);
    SetPointer<Transform>("t", transform);
    auto argument = [this]()
    {
        lua_getglobal(L(), "e");
        // Reads the userdata the way a script function receives an object argument, which differs
        // from a pull once the entity is being destroyed.
        void* object = meta::ScriptDetail::ReadPointerArgument(L(), -1, Lua::StructTypeOf<Entity>());
        lua_pop(L(), 1);
        return object;
    };
    auto pulled = [this]()
    {
        lua_getglobal(L(), "e");
        // The start value is neither null nor a real entity, so a pull that leaves its target
        // alone can be told from one that writes null.
        Entity* object = reinterpret_cast<Entity*>(0x1);
        Lua::PointerSetFromLua<Entity>(L(), &object, -1);
        lua_pop(L(), 1);
        return object;
    };
    EXPECT_EQ(argument(), entity);
    EXPECT_EQ(pulled(), entity);
    Exec("scale = t:Get('scale')[1]");
    EXPECT_EQ(Number("scale"), 2.0);

    // Being destroyed, it is still there for its last calls, but no member may keep it
    design.MarkEntityDestroy(entity);
    EXPECT_EQ(argument(), entity);
    EXPECT_EQ(pulled(), nullptr);
    Exec("t:Set('scale', {3, 3, 3})");
    EXPECT_EQ(transform->scale, glm::vec3(3.0f));

    // Released, and its slots taken by the next clone: the old userdata reach neither
    ReleaseFlaggedGameObjs();
    Entity* next = design.CloneEntity(definition);
    // The rest of the test depends on this reuse. In a fresh slot, the old userdata would say
    // nothing about telling two entities at one address apart.
    ASSERT_EQ(next, entity) << "the pools hand the freed slots out first";
    ASSERT_EQ(next->GetComponent<Transform>(), transform);
    // A live entity stands at the very address the userdata holds, so the address alone can't
    // decide whether the pointer is still good.
    EXPECT_EQ(argument(), nullptr);
    EXPECT_EQ(pulled(), nullptr);
    Exec("t:Set('scale', {5, 5, 5}) gone = t:Get('scale') == nil");
    EXPECT_TRUE(Flag("gone"));
    // The new clone has its own scale of 1: neither the 3 written before the release nor the 5
    // from the old userdata.
    EXPECT_EQ(transform->scale, glm::vec3(1.0f));
    // Removes the second clone while the local design it belongs to still exists.
    Testing::DestroyLiveEntities(design);
}
} // namespace
