#pragma once
// One touching pair of the latest physics step, as the caller reads it back in an array. The core
// library includes this header too, so it needs nothing but glm.
// Plain data: written by the physics step, read by the caller between updates.

#include <glm/vec3.hpp>

#include <cstddef>

struct FtCollisionRecord
{
    void* userDataA = nullptr; ///< user data of collider A
    void* userDataB = nullptr; ///< user data of collider B
    bool hasBodyA = false;
    bool hasBodyB = false;
    bool isStaticA = false;
    bool isStaticB = false;
    bool isNewContact = false; ///< the contact of the two bodies was created by the test behind this record
    glm::vec3 contactNormal{0.0f}; ///< normal of the point just added; zero when a side has no body
};

static_assert(offsetof(FtCollisionRecord, userDataB) == sizeof(void*));
static_assert(offsetof(FtCollisionRecord, hasBodyA) == 2 * sizeof(void*));
static_assert(offsetof(FtCollisionRecord, isNewContact) == 2 * sizeof(void*) + 4);
static_assert(offsetof(FtCollisionRecord, contactNormal) == 2 * sizeof(void*) + 8);
