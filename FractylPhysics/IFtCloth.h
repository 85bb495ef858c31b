#pragma once
// What the caller may do with a cloth: pin and free particles, place it, size and load it before a
// build, and read its render arrays. The cloth manager owns every cloth; the caller never deletes
// one. Called from the caller's thread between updates only.

#include "FractylPhysics/FtAPI.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <string>

class FT_API IFtCloth
{
public:
    /// Pins a free particle or frees a pinned one; outside the grid nothing happens.
    virtual void ToggleParticleFixing(int row, int column) = 0;
    /// One normal per particle, that of the last triangle using it.
    virtual const glm::vec3* GetNormals(int& count) = 0;
    virtual const glm::vec3* GetPositions(int& count) = 0;
    /// Three particle indices per triangle.
    virtual const unsigned* GetIndices(int& triangleCount) = 0;
    virtual const glm::vec2* GetTextureCoords(int& count) = 0;
    /// Lays the particles out anew around the centre, at rest.
    virtual void SetPosition(const glm::vec3& centre) = 0;
    /// Takes effect at the next Build.
    virtual void SetSize(int width, int height, float spacing) = 0;
    /// Reads the cloth file; what it leaves out keeps its value. Takes effect at the next Build.
    virtual void Load(const std::string& file) = 0;
    /// Particles, triangles, texture coordinates and constraints from the settings, with the first
    /// column pinned.
    virtual void Build() = 0;

protected:
    ~IFtCloth() = default;
};
