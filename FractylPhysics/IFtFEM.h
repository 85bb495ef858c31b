#pragma once
// What the caller may do with a finite-element body: read its render arrays, place it, pin and
// push its nodes, switch stiffness warping. The finite-element manager owns every body; the
// caller never deletes one. Called from the caller's thread between updates only.

#include "FractylPhysics/FtAPI.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

class FT_API IFtFEM
{
public:
    /// One flat normal per render position.
    virtual const glm::vec3* GetNormals(int& count) = 0;
    /// Three positions per surface triangle.
    virtual const glm::vec3* GetPositions(int& count) = 0;
    /// Triangle t is 3t, 3t + 1, 3t + 2.
    virtual const unsigned* GetIndices(int& triangleCount) = 0;
    virtual const glm::vec2* GetTextureCoords(int& count) = 0;
    /// Moves the body so that its centre of mass is at p; velocities are kept.
    virtual void SetPosition(const glm::vec3& p) = 0;
    /// Returns the node's new fixed flag; false, changing nothing, for a node the body lacks.
    virtual bool ToggleNodeFixing(int node) = 0;
    /// Returns the new state.
    virtual bool ToggleStiffnessWarp() = 0;
    /// Acts during the next step only; calls before one step add up. Ignored for a node the body
    /// lacks.
    virtual void ApplyForceToNode(int node, const glm::vec3& force) = 0;

protected:
    virtual ~IFtFEM() = default;
};
