#pragma once

#include "Base/AssertHandler.h"
#include "Base/BaseAPI.h"

// An object with a reference count that starts at 1; whoever drops the last reference calls
// DeleteSelf. The count is not atomic: an object is counted on one thread at a time.
class BASE_API RefCounted
{
public:
    RefCounted() = default;
    /// A copy is a new object with a count of its own.
    RefCounted(const RefCounted&) {}
    RefCounted& operator=(const RefCounted&) { return *this; }
    virtual ~RefCounted() { BASE_ASSERT(m_ref <= 0); }

    /// Deletes the object through its virtual destructor; pooled classes give the storage back instead.
    virtual void DeleteSelf() { delete this; }

    void AddRef() { ++m_ref; }
    /// Drops one reference and gives the count left.
    int RemoveRef() { return --m_ref; }
    int GetRefCount() const { return m_ref; }

protected:
    int m_ref = 1;
};
