// The pools of the 59 component classes, constructed in id order when the core library loads and
// destroyed in reverse order when it unloads. They take no heap memory until first used.

#include "Components.h"

#define PT_COMPONENT_POOL(name, id, singleton) PT_COMPONENT_DEFINE(name)
PT_COMPONENT_TYPES(PT_COMPONENT_POOL)
#undef PT_COMPONENT_POOL
