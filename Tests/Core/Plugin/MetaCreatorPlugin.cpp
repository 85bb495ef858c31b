// A library loaded after the core library that registers as the gameplay library does: types the
// core library has already, one of them through a native type that only this library knows, and
// types of its own.

#include "Core/MetaRegistration.h"

namespace
{
/// Known to this library only; registered under the core library's name "Entity".
struct LocalEntity
{
    unsigned id;
};

#define PT_FIELDS_PluginPoint(F)                                                                             \
    F(SAVED, int, x, ())                                                                                     \
    F(SAVED, Entity*, owner, (nullptr))
struct PluginPoint
{
    PT_DECLARE_FIELDS(PT_FIELDS_PluginPoint)
};

using PluginSignature = void (*)(PluginPoint*);

#define PT_REGISTRATION_PLUGIN(R)                                                                            \
    R(VALUE, int, int, "int")                                                                                \
    R(POINTER, Entity, Entity*, "Entity *")                                                                  \
    R(CLASS, LocalEntity, LocalEntity, "Entity")                                                             \
    R(STRUCT, PluginPoint, PluginPoint, "PluginPoint")                                                       \
    R(ARRAY, PluginPoint, PluginPoint, "vector<PluginPoint>")
PT_REGISTER_GROUP(PT_REGISTRATION_PLUGIN)

const meta::FunctionTypeCreator<PluginSignature> s_signature;
const meta::FunctionCreator s_function(
    "PluginFunction", meta::FunctionTypeOf<PluginSignature>(), [](meta::Arguments&) {},
    [](lua_State*) { return 0; });
} // namespace

/// What this library's own type pointers hold: "int", "LocalEntity", "PluginPoint" or "signature".
extern "C" __attribute__((visibility("default"))) const meta::Type* PluginTypeOf(const char* which)
{
    const std::string name = which;
    if (name == "int")
        return meta::Instance::Get<int>();
    if (name == "LocalEntity")
        return meta::Instance::Get<LocalEntity>();
    if (name == "PluginPoint")
        return meta::Instance::Get<PluginPoint>();
    if (name == "signature")
        return meta::Instance::Get<PluginSignature>();
    return nullptr;
}
