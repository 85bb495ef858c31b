/*
 * Builds the meta types that the Lua tests bind, and implements the fixture's helpers. The first
 * GetTypes call constructs one static Owner, which creates the types, registers them with
 * meta::Instance and notes their pointers in a Types table that later calls return again. Order
 * matters in that constructor: a member's type or a base has to exist before the struct that
 * refers to it. The fixture asks for the types before it makes a Lua state, and its readers each
 * fetch one global and pop it again.
 */
#include "Tests/Core/LuaTestTypes.h"

namespace LuaTest
{
namespace
{
// Measures the distance in bytes from a real object to its member. This also works for structs
// such as Sample, whose std::string and vector members put them outside what offsetof is
// guaranteed to support.
template <class S, class M> unsigned OffsetOf(M S::*member)
{
    static const S probe{};
    return static_cast<unsigned>(reinterpret_cast<const char*>(&(probe.*member)) -
                                 reinterpret_cast<const char*>(&probe));
}

// A basic type that is already registered is used as it is; otherwise one with the Lua pair only.
template <class T> const meta::Type* Value(const char* name, std::vector<std::unique_ptr<meta::Type>>& owned)
{
    if (const meta::Type* registered = meta::Instance::Get<T>())
        return registered;
    auto* type = new meta::Type(name, sizeof(T), {Lua::ValuePushToLua<T>, Lua::ValueSetFromLua<T>});
    // Only a type made here is owned; one found in the registry is returned without being added.
    owned.emplace_back(type);
    meta::Instance::Set<T>(type);
    return type;
}

// S has to be the struct that owner describes: the offset is measured in S, and nothing checks
// that the two match.
template <class S, class M>
void Add(meta::StructType* owner, const char* name, M S::*member, const meta::Type* type,
         bool serialized = true)
{
    owner->AddMember(new meta::Member(name, OffsetOf(member), owner, type, serialized));
}

// Owns the types for the life of the program, so that nothing is reported as leaked.
struct Owner
{
    // Zeroed at the start, so a field used before its assignment in the constructor would be null.
    Types types{};
    // Members are destroyed in reverse order, so these basic types outlive the struct, enum and
    // array types built on them.
    std::vector<std::unique_ptr<meta::Type>> values;
    std::vector<std::unique_ptr<meta::StructType>> structs;
    std::unique_ptr<meta::EnumType> mood;
    std::unique_ptr<meta::ArrayType> list;

    template <class T> meta::StructType* Struct(const char* name, const meta::StructType* base = nullptr)
    {
        auto* type = new meta::StructType(name, sizeof(T), Lua::StructLuaGetter<T>, Lua::StructLuaSetter<T>,
                                          meta::TypeCallbacks{}, base);
        structs.emplace_back(type);
        meta::Instance::Set<T>(type);
        return type;
    }

    Owner()
    {
        Types& t = types;
        t.intType = Value<int>("int", values);
        t.unsignedType = Value<unsigned>("unsigned", values);
        t.shortType = Value<short>("short", values);
        t.unsignedShortType = Value<unsigned short>("unsigned short", values);
        t.charType = Value<char>("char", values);
        t.boolType = Value<bool>("bool", values);
        t.floatType = Value<float>("float", values);
        t.stringType = Value<std::string>("string", values);
        t.vec2Type = Value<glm::vec2>("glm::vec2", values);
        t.vec3Type = Value<glm::vec3>("glm::vec3", values);
        t.vec4Type = Value<glm::vec4>("glm::vec4", values);
        t.quatType = Value<glm::quat>("glm::quat", values);

        // Enums use the pair of "char"
        mood = std::make_unique<meta::EnumType>(
            "Mood", 1, meta::TypeCallbacks{Lua::ValuePushToLua<char>, Lua::ValueSetFromLua<char>});
        // The names and values repeat the Mood enum by hand, gap at 1 included, so a change to one
        // needs the same change in the other.
        mood->AddMember(new meta::MemberEnum("Sad", -1, mood.get()));
        mood->AddMember(new meta::MemberEnum("Calm", 0, mood.get()));
        mood->AddMember(new meta::MemberEnum("Glad", 2, mood.get()));
        meta::Instance::Set<Mood>(mood.get());
        t.moodType = mood.get();

        // Has a size and an element type but empty callbacks, so it brings no Lua push or set
        // function.
        list = std::make_unique<meta::ArrayType>("vector<int>", sizeof(std::vector<int>), t.intType,
                                                 meta::TypeCallbacks{}, meta::ArrayElementCallbacks{});
        t.intListType = list.get();

        meta::StructType* inner = Struct<Inner>("Inner");
        Add(inner, "value", &Inner::value, t.intType);
        t.innerType = inner;

        // Made directly because Value would install the by-value pair, while a pointer needs the
        // pointer pair. It has to precede Sample, whose next member uses it.
        values.emplace_back(new meta::Type("Sample *", sizeof(Sample*),
                                           {Lua::PointerPushToLua<Sample>, Lua::PointerSetFromLua<Sample>}));
        // The vector holds unique_ptrs, so this address stays valid even if the vector grows.
        t.samplePointerType = values.back().get();
        meta::Instance::Set<Sample*>(t.samplePointerType);

        meta::StructType* sample = Struct<Sample>("Sample");
        Add(sample, "count", &Sample::count, t.intType);
        Add(sample, "flags", &Sample::flags, t.unsignedType);
        Add(sample, "small", &Sample::small, t.shortType);
        Add(sample, "speed", &Sample::speed, t.floatType);
        Add(sample, "alive", &Sample::alive, t.boolType);
        Add(sample, "name", &Sample::name, t.stringType);
        Add(sample, "position", &Sample::position, t.vec3Type);
        Add(sample, "mood", &Sample::mood, t.moodType);
        Add(sample, "inner", &Sample::inner, t.innerType);
        Add(sample, "list", &Sample::list, t.intListType);
        Add(sample, "next", &Sample::next, t.samplePointerType);
        Add(sample, "hidden", &Sample::hidden, t.intType, false);
        t.sampleType = sample;

        meta::StructType* shape = Struct<Shape>("Shape");
        Add(shape, "sides", &Shape::sides, t.intType);
        t.shapeType = shape;

        meta::StructType* square = Struct<Square>("Square", shape);
        // Only Square's own field is added; sides belongs to Shape, which is passed as the base.
        Add(square, "size", &Square::size, t.floatType);
        t.squareType = square;

        meta::StructType* other = Struct<Other>("Other");
        Add(other, "x", &Other::x, t.intType);
        t.otherType = other;
    }
};
} // namespace

const Types& GetTypes()
{
    // Constructed on the first call and kept until the program ends, so the returned reference and
    // the pointers in it stay usable across tests.
    static Owner owner;
    return owner.types;
}

LuaFixture::LuaFixture()
{
    GetTypes();
    // The script has to be written before the next line, since the state opens it while being
    // constructed and would otherwise print an error.
    m_dir.Write("Scripts/Vector.lua", "Vector = {}\n");
    m_lua = std::make_unique<Lua::LuaStateManager>();
}

void LuaFixture::Exec(const std::string& code) const
{
    // On failure the message is on top of the stack and is popped after reporting. On success any
    // values the chunk returns would stay there, so chunks should store results in globals.
    if (luaL_dostring(L(), code.c_str()) != LUA_OK)
    {
        ADD_FAILURE() << "Lua error: " << lua_tostring(L(), -1);
        lua_pop(L(), 1);
    }
}

double LuaFixture::Number(const char* global) const
{
    lua_getglobal(L(), global);
    // A missing or non-numeric global reads as 0, so an expected 0 cannot be told from an unset
    // name.
    const double value = lua_tonumber(L(), -1);
    lua_pop(L(), 1);
    return value;
}

std::string LuaFixture::Text(const char* global) const
{
    lua_getglobal(L(), global);
    const char* text = lua_tostring(L(), -1);
    // Copied before the pop, because Lua may free the characters once the value leaves the stack.
    std::string value = text ? text : "<not a string>";
    lua_pop(L(), 1);
    return value;
}

bool LuaFixture::Flag(const char* global) const
{
    lua_getglobal(L(), global);
    // Follows Lua's truth rule: only nil and false give false, so 0 and an empty string count as
    // true and an unset global as false.
    const bool value = lua_toboolean(L(), -1) != 0;
    lua_pop(L(), 1);
    return value;
}
} // namespace LuaTest
