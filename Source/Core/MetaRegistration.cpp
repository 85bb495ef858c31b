// The core library's registration at load: every static registrar of the engine's reflected types
// and the component pools, defined in this one file so that they are constructed in the order of
// the file and not in the order the linker happens to put files in.

#include "Core/MetaRegistration.h"
#include "Core/BTScriptFunctionList.h"
#include "Core/MetaRegistrationList.h"

// Reflection runs in this order:
//   1. the behaviour-tree manager's script functions: for each function, the FunctionTypeCreator
//      of its signature, then its FunctionCreator (they join here, above the head, with the
//      behaviour-tree manager);
//   2. the head: the basic value types, "Component", "Entity" and "EntityDef" and their pointer and
//      array types, "int" to "vector<EntityDef*>";
//   3. the pools of the component classes, in id order;
//   4. the engine's enums, records and component types, "Status" to "EditorWindows".

namespace
{
PT_REGISTER_BT_SCRIPT_FUNCTIONS()
PT_REGISTER_GROUP(PT_REGISTRATION_HEAD)
} // namespace

// The pools are constant-initialised, so they are whole before any registrar runs; what runs here
// is the hand-over of their destruction, which then happens in reverse id order at unload.
#define PT_COMPONENT_POOL(name, id, singleton) PT_COMPONENT_DEFINE(name)
PT_COMPONENT_TYPES(PT_COMPONENT_POOL)
#undef PT_COMPONENT_POOL

namespace
{
// The catalogue, in the order of MetaRegistrationList.h.
PT_REGISTER_GROUP(PT_REGISTRATION_CATALOGUE)
} // namespace
