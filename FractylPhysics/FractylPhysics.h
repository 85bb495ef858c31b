/*
 * Keeps the exported interface as rows of a macro table, which a second macro turns into code
 * wherever it is passed in as X. The caller starts with CreateFractylPhysics, which replaces a
 * world still alive, and CreateFractylEntity gives null until that world is initialised. A body
 * and a collider are handed to an entity, which deletes both, so DestroyFractylBody and
 * DestroyFractylCollider leave their argument untouched. A new function needs a row here and a
 * definition with the same signature. The parameter list carries its own parentheses, because a
 * bare comma such as the one in FtRayCast would split it into two macro arguments.
 */
#pragma once
// The library's exported functions. The table below is the one list of them: the declarations
// are generated from it, and so is the test that every one is really exported.
// All of them are called from the caller's thread. The arrays of the island surface getters, and
// the island that CreateFractylFemIsland returns, stay valid until the next world update or the
// next CreateFractylFemIsland, whichever comes first.

#include "FractylPhysics/FtAPI.h"
#include "FractylPhysics/FtCollisionRecord.h"
#include "FractylPhysics/FtDebugData.h"
#include "FractylPhysics/IFemIsland.h"
#include "FractylPhysics/IFtBody.h"
#include "FractylPhysics/IFtCloth.h"
#include "FractylPhysics/IFtCollider.h"
#include "FractylPhysics/IFtEntity.h"
#include "FractylPhysics/IFtFEM.h"
#include "FractylPhysics/IFtPhysics.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

// X(return type, name, parameter list)
#define FT_EXPORTED_FUNCTIONS(X)                                                                             \
    X(IFtPhysics*, CreateFractylPhysics, ())                                                                 \
    X(IFtPhysics*, GetFractylPhysics, ())                                                                    \
    X(void, DestroyFractylPhysics, ())                                                                       \
    X(void, DisableFEMBodies, ())                                                                            \
    X(IFtBody*, CreateFractylBody, (bool isStatic))                                                          \
    X(IFtCollider*, CreateFractylCollider, ())                                                               \
    X(IFtEntity*, CreateFractylEntity, ())                                                                   \
    X(void, DestroyFractylEntity, (IFtEntity * entity))                                                      \
    X(void, DestroyFractylBody, (IFtBody * body))                                                            \
    X(void, DestroyFractylCollider, (IFtCollider * collider))                                                \
    X(IFtDebugData, GetFtDebugData, ())                                                                      \
    X(const FtCollisionRecord*, GetFtCollisionRecords, (unsigned& count))                                    \
    X(IFtCollider*, FtRayCast, (const glm::vec3& origin, const glm::vec3& direction))                        \
    X(IFtFEM*, CreateFractylFEM, (const char* meshFile, const char* materialName))                           \
    X(IFtCloth*, CreateFractylCloth, (const char* clothFile, const glm::vec3& position))                     \
    X(IFemIsland*, CreateFractylFemIsland,                                                                   \
      (const char* meshFile, const char* materialName, const glm::vec3& position))                           \
    X(const glm::vec3*, GetFemIslandSurfaceNormals, (int& count))                                            \
    X(const glm::vec3*, GetFemIslandSurfacePoints, (int& count))                                             \
    X(const glm::vec2*, GetFemIslandTextureCoords, (int& count))                                             \
    X(void, ToggleNodeFixing, (int node))                                                                    \
    X(void, ApplyForceToNode, (int node, const glm::vec3& force))                                            \
    X(void, ToggleFemIslandStiffnessWarp, ())                                                                \
    X(bool, GetGlobalStiffnessWarp, ())                                                                      \
    X(void, ToggleFEMFracture, ())                                                                           \
    X(bool, GetFEMFracture, ())                                                                              \
    X(void, ToggleFEMPlasticity, ())                                                                         \
    X(bool, GetFEMPlasticity, ())                                                                            \
    X(void, ToggleFractureStiffnessWarp, ())                                                                 \
    X(bool, GetFractureStiffnessWarp, ())

// C linkage keeps the exported names unmangled, so they can be looked up by their plain name. It
// also rules out overloads: two rows may not share a name. A definition that sees this declaration
// first takes over its linkage, which is why FtExports.cpp needs no extern "C" of its own but must
// include this header.
extern "C"
{
// The semicolon sits inside the macro because the rows of the table follow each other without
// separators. The row for GetFEMFracture, for example, becomes FT_API bool GetFEMFracture (); with
// the parentheses taken from the row itself.
#define FT_DECLARE_EXPORT(ret, name, params) FT_API ret name params;
    // C symbols don't encode parameter types, so after a row's parameters change, callers must be
    // recompiled; an old one would still link.
    FT_EXPORTED_FUNCTIONS(FT_DECLARE_EXPORT)
#undef FT_DECLARE_EXPORT
}
