#pragma once
// Field and enumerator tables: every reflected type is declared once, as a table, and the table
// yields both the C++ declaration and the member table that registration walks.
//
//     #define PT_FIELDS_TransitionSettings(F)  (rows continue the line with a backslash)
//         F(LUA, GameState, toState, (e_menu))
//         F(LUA, std::string, stringData, ("LevelA"))
//         F(SAVED, float, timer, (-1.0f))
//         F(PLAIN, Entity*, owner, (nullptr))
//
//     class CORE_API TransitionSettings : public Component
//     {
//         PT_COMPONENT_BODY(TransitionSettings)
//         PT_DECLARE_FIELDS(PT_FIELDS_TransitionSettings)
//     };
//
// A field row is F(kind, type, name, (initialiser…)): SAVED fields are reflected and serialized,
// LUA fields are reflected only (visible to Lua, never in files), PLAIN fields exist in the class
// only. The initialiser is brace-initialisation of the field; () value-initialises it. A type
// holding a comma needs an alias first.
//
//     #define PT_VALUES_GameState(V) V(e_splashscreen, 0) V(e_menu, 1)
//     PT_DECLARE_ENUM(GameState, signed char, PT_VALUES_GameState)

#include <cstddef>

#define PT_UNPAREN(...) __VA_ARGS__

// Declaration side.
#define PT_DECLARE_FIELD(kind, type, name, init) type name{PT_UNPAREN init};
#define PT_DECLARE_FIELDS(TABLE) TABLE(PT_DECLARE_FIELD)

#define PT_DECLARE_ENUMERATOR(name, value) name = value,
#define PT_DECLARE_ENUM(Name, Width, TABLE)                                                                  \
    enum Name : Width                                                                                        \
    {                                                                                                        \
        TABLE(PT_DECLARE_ENUMERATOR)                                                                         \
    };

// Registration side. Inside a function that has `Self` (the described type) and a callable
// `addMember(const char* name, unsigned offset, const meta::Type* type, bool serialized)` in
// scope, PT_REGISTER_FIELDS(TABLE) adds the reflected rows in table order.
#define PT_FIELD_OFFSET(T, name)                                                                             \
    ([]() {                                                                                                  \
        _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"") return       \
            static_cast<unsigned>(offsetof(T, name));                                                        \
        _Pragma("GCC diagnostic pop")                                                                        \
    }())
#define PT_REGISTER_FIELD_SAVED(type, name)                                                                  \
    addMember(#name, PT_FIELD_OFFSET(Self, name), meta::Instance::Get<type>(), true);
#define PT_REGISTER_FIELD_LUA(type, name)                                                                    \
    addMember(#name, PT_FIELD_OFFSET(Self, name), meta::Instance::Get<type>(), false);
#define PT_REGISTER_FIELD_PLAIN(type, name)
#define PT_REGISTER_FIELD(kind, type, name, init) PT_REGISTER_FIELD_##kind(type, name)
#define PT_REGISTER_FIELDS(TABLE) TABLE(PT_REGISTER_FIELD)

// Inside a function that has `addEnumerator(const char* name, char value)` in scope.
#define PT_REGISTER_ENUMERATOR(name, value) addEnumerator(#name, static_cast<char>(value));
#define PT_REGISTER_ENUMERATORS(TABLE) TABLE(PT_REGISTER_ENUMERATOR)

// Naming, so that registration finds a type's tables from its name: the field table of class or
// struct X is PT_FIELDS_X (an empty table is `#define PT_FIELDS_X(F)`), the enumerator table of
// enum X is PT_VALUES_X. Each group header lists its types' registrations, in load order, as
//
//     #define PT_REGISTRATION_SETTINGS(R)
//         R(ENUM, Status, BT::Status, "Status")
//         R(COMPONENT, GameSettings, GameSettings, "GameSettings")
//         R(STRUCT, CameraBehavior, CameraBehavior, "CameraBehavior")
//         R(ARRAY, BGM_Event, BGM_Event, "vector<BGM_Event>")
//
// with rows R(kind, token, C++ type, registered name): the token names the tables, the C++ type
// is the described type (the element type for ARRAY), and the registration unit expands the
// groups in order, each row into its registrar runs (below).

// The registrar runs of one row, in order, each given to RUN(kind, token, C++ type, name): a VALUE
// row registers its type and then "name *", a CLASS, STRUCT or COMPONENT row "name *" first.
#define PT_ROW_RUNS_VALUE(RUN, token, type, name)                                                            \
    RUN(VALUE, token, type, name) RUN(POINTER, token, type*, name " *")
#define PT_ROW_RUNS_CLASS(RUN, token, type, name)                                                            \
    RUN(POINTER, token, type*, name " *") RUN(CLASS, token, type, name)
#define PT_ROW_RUNS_STRUCT(RUN, token, type, name)                                                           \
    RUN(POINTER, token, type*, name " *") RUN(STRUCT, token, type, name)
#define PT_ROW_RUNS_COMPONENT(RUN, token, type, name)                                                        \
    RUN(POINTER, token, type*, name " *") RUN(COMPONENT, token, type, name)
#define PT_ROW_RUNS_ENUM(RUN, token, type, name) RUN(ENUM, token, type, name)
#define PT_ROW_RUNS_ARRAY(RUN, token, type, name) RUN(ARRAY, token, type, name)
#define PT_ROW_RUNS_POINTER(RUN, token, type, name) RUN(POINTER, token, type, name)
#define PT_ROW_RUNS(RUN, kind, token, type, name) PT_ROW_RUNS_##kind(RUN, token, type, name)
