#pragma once
// The binding of free functions to Lua through the reflection registry: for a function F the
// invoker (calls F with a meta::Arguments pack) and the Lua C function (builds that pack from the
// Lua stack, calls the invoker and pushes the result), and the registration row that makes F a
// meta::Function under one function type per signature.
//
//     PT_SCRIPT_FUNCTION_REGISTRAR("LogString", LogString)
//
// Parameters may be const char*, float, int, unsigned, bool, a one-byte enum or a pointer to a
// reflected class (const or not); the result void, int, unsigned or such a pointer. Script functions never
// raise Lua errors: every argument is read with a permissive conversion.

#include "Core/AnyType.h"
#include "Core/CoreAPI.h"
#include "Core/LuaBinding.h"
#include "Core/MetaCreator.h"
#include "Core/MetaRegistration.h"
#include "Core/MetaTypes.h"

#include <cstdint>
#include <lua5.2/lua.hpp>
#include <type_traits>
#include <utility>

namespace meta
{
namespace ScriptDetail
{
/// The type a value of T is tagged with: a pointer to const U travels as "U *".
template <class T> struct CanonicalOf
{
    using type = T;
};
template <class U> struct CanonicalOf<U*>
{
    using type = std::remove_const_t<U>*;
};
template <class T> using Canonical = typename CanonicalOf<T>::type;

template <class T> Canonical<T> ToCanonical(T value)
{
    if constexpr (std::is_pointer_v<T>)
        return const_cast<Canonical<T>>(value);
    else
        return value;
}

/// The object of the engine pointer userdata at index when its type is expected or derives from
/// it and its entity is still there; nil, no value and an object whose entity is gone give null;
/// anything else is reported and gives null.
CORE_API void* ReadPointerArgument(lua_State* L, int index, const StructType* expected);
/// A string, or a number converted to one; any other value reads as "".
CORE_API const char* ReadStringArgument(lua_State* L, int index);

/// Lua stack index as parameter type P, by Lua's permissive conversions.
template <class P> P ReadArgument(lua_State* L, int index)
{
    if constexpr (std::is_same_v<Canonical<P>, char*>)
        return ReadStringArgument(L, index);
    else if constexpr (std::is_pointer_v<P>)
        return static_cast<P>(ReadPointerArgument(L, index, Lua::StructTypeOf<std::remove_pointer_t<P>>()));
    else if constexpr (std::is_same_v<P, float>)
        return static_cast<float>(lua_tonumber(L, index));
    else if constexpr (std::is_same_v<P, bool>)
        return lua_toboolean(L, index) != 0;
    else if constexpr (std::is_same_v<P, int> || std::is_same_v<P, unsigned>)
        return static_cast<P>(Lua::ToTruncatedBits(L, index));
    else if constexpr (std::is_enum_v<P> && sizeof(P) == 1)
        return static_cast<P>(static_cast<std::uint8_t>(Lua::ToTruncatedBits(L, index)));
    else
        static_assert(!sizeof(P), "no script argument of this type");
}

/// Argument i of the pack as parameter type P, after the tag check of its typed accessor.
template <class P> P ArgumentAs(const Arguments& args, int index)
{
    return static_cast<P>(args[index].template GetValue<Canonical<P>>());
}

template <auto F> struct Binding;

template <class R, class... P, R (*F)(P...)> struct Binding<F>
{
    static void Invoke(Arguments& args)
    {
        [&args]<std::size_t... I>(std::index_sequence<I...>)
        {
            if constexpr (std::is_void_v<R>)
                F(ArgumentAs<P>(args, static_cast<int>(I))...);
            else
                args.SetReturnValue(Any(ToCanonical<R>(F(ArgumentAs<P>(args, static_cast<int>(I))...))));
        }
        (std::index_sequence_for<P...>{});
    }

    static int LuaFunction(lua_State* L)
    {
        Arguments args(static_cast<int>(sizeof...(P)));
        [&args, L ]<std::size_t... I>(std::index_sequence<I...>)
        {
            (args.Push(Any(ToCanonical<P>(ReadArgument<P>(L, static_cast<int>(I) + 1)))), ...);
        }
        (std::index_sequence_for<P...>{});
        Invoke(args);
        if (!args.HasReturnValue())
            return 0;
        const Any& result = args.GetReturnValue();
        Lua::PushValue(L, result.GetMetaData(), result.GetData());
        return 1;
    }
};
} // namespace ScriptDetail

/// The invoker of F: reads each argument as its parameter type, calls F, stores its result.
template <auto F> void ScriptInvoker(Arguments& args)
{
    ScriptDetail::Binding<F>::Invoke(args);
}

/// The Lua C function of F: reads Lua arguments 1..n, calls the invoker, pushes the one result.
template <auto F> int ScriptLuaFunction(lua_State* L)
{
    return ScriptDetail::Binding<F>::LuaFunction(L);
}
} // namespace meta

/// The two registrars of one script function, in load order: its signature's function type, then
/// the function itself under the name Lua calls it by.
#define PT_SCRIPT_FUNCTION_REGISTRAR(name, function)                                                         \
    static const ::meta::FunctionTypeCreator<decltype(&function)> PT_REGISTRAR_OBJECT;                       \
    static const ::meta::FunctionCreator PT_REGISTRAR_OBJECT(                                                \
        name, ::meta::FunctionTypeOf<decltype(&function)>(), ::meta::ScriptInvoker<&function>,               \
        ::meta::ScriptLuaFunction<&function>);
