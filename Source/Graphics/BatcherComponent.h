#pragma once
// The batcher state that the rendering library keeps on the Singleton entity.

#include "Core/Component.h"
#include "Core/MetaTable.h"

#include <array>
#include <cstdint>

using BatcherState = std::array<std::uint32_t, 5>;
#define PT_FIELDS_BatcherComponent(F) F(PLAIN, BatcherState, batcherState, ())

// Five words of the rendering library's batcher, zero by default; opaque to the engine. One
// instance; used by the rendering library on the main thread.
class CORE_API BatcherComponent : public Component
{
    PT_COMPONENT_BODY(BatcherComponent)
    PT_DECLARE_FIELDS(PT_FIELDS_BatcherComponent)
};

#define PT_REGISTRATION_BATCHERCOMPONENT(R)                                                                  \
    R(COMPONENT, BatcherComponent, BatcherComponent, "BatcherComponent")
