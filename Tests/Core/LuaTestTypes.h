#pragma once
// Hand-built meta types and a fixture with a fresh Lua state, shared by the Lua binding tests.

#include "Core/AnyType.h"
#include "Core/LuaBinding.h"
#include "Core/LuaStateManager.h"
#include "Core/MetaTypes.h"
#include "Tests/Support/TestSupport.h"

#include <glm/glm.hpp>
#include <lua5.2/lua.hpp>
#include <memory>
#include <string>
#include <vector>

namespace LuaTest
{
enum class Mood : signed char
{
    Sad = -1,
    Calm = 0,
    Glad = 2,
};

struct Inner
{
    int value = 0;
};

struct Sample
{
    int count = 0;
    unsigned flags = 0;
    short small = 0;
    float speed = 0.0f;
    bool alive = false;
    std::string name;
    glm::vec3 position{0.0f};
    Mood mood = Mood::Calm;
    Inner inner;
    std::vector<int> list;
    Sample* next = nullptr;
    /// Registered as not serialized: Lua still sees it.
    int hidden = 0;
};

/// A type with a base, and one unrelated to both.
struct Shape
{
    int sides = 0;
};
struct Square : Shape
{
    float size = 0.0f;
};
struct Other
{
    int x = 0;
};

/// The types above and the basic types they use, built once per test program.
struct Types
{
    const meta::Type* intType;
    const meta::Type* unsignedType;
    const meta::Type* shortType;
    const meta::Type* unsignedShortType;
    const meta::Type* charType;
    const meta::Type* boolType;
    const meta::Type* floatType;
    const meta::Type* stringType;
    const meta::Type* vec2Type;
    const meta::Type* vec3Type;
    const meta::Type* vec4Type;
    const meta::Type* quatType;
    const meta::EnumType* moodType;
    const meta::StructType* innerType;
    const meta::ArrayType* intListType;
    const meta::Type* samplePointerType;
    const meta::StructType* sampleType;
    const meta::StructType* shapeType;
    const meta::StructType* squareType;
    const meta::StructType* otherType;
};
const Types& GetTypes();

/// A fresh working folder holding a minimal "Scripts/Vector.lua", and a state made in it.
class LuaFixture : public Testing::CheckedTest
{
protected:
    LuaFixture();

    lua_State* L() const { return m_lua->GetLuaState(); }
    /// Runs a chunk; fails the test on a Lua error.
    void Exec(const std::string& code) const;
    /// The value of a global as a number, text or boolean.
    double Number(const char* global) const;
    std::string Text(const char* global) const;
    bool Flag(const char* global) const;

    Testing::ScratchDir m_dir;
    std::unique_ptr<Lua::LuaStateManager> m_lua;
};
} // namespace LuaTest
