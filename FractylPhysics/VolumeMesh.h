#pragma once
// A tetrahedral volume mesh as the finite-element code reads it from a Netgen mesh file: points,
// tetrahedra and surface triangles, with 0-based point numbers that are known to be in range.
// Loading runs on the caller's thread; nglib is never entered from two threads at once.

#include "FractylPhysics/Netgen.h"

#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Fractyl
{
struct VolumeMesh
{
    std::vector<glm::vec3> points;
    /// Point numbers in the file's order p1, p2, p3, p4.
    std::vector<std::array<std::int32_t, 4>> tetrahedra;
    std::vector<std::array<std::int32_t, 3>> triangles;
};

/// The mesh of a Netgen volume mesh file, or nothing, with one line in the log saying why: a file
/// that cannot be read, a mesh without points or tetrahedra, or a point number out of range.
/// Elements other than tetrahedra and triangles are not read. nglib's exceptions stay inside.
std::optional<VolumeMesh> LoadVolumeMesh(const std::string& file);
/// The same reading and checks of a mesh that nglib holds; name is what the log calls it.
std::optional<VolumeMesh> ReadVolumeMesh(nglib::Ng_Mesh* mesh, const std::string& name);
} // namespace Fractyl
