#pragma once
// Tetrahedral meshes for the finite-element tests and benchmarks, made in memory and written as
// Netgen volume mesh files through nglib, or handed over as such a file reads: one tetrahedron, a
// cube of five, beams of such cubes, and nglib's own mesh of an STL file. Free of GoogleTest, so
// the benchmarks use them too.

#include "FractylPhysics/Netgen.h"
#include "FractylPhysics/VolumeMesh.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

namespace MeshFixtures
{
/// Points and right-handed tetrahedra (det[b - a, c - a, d - a] > 0), 0-based.
struct Mesh
{
    std::vector<glm::vec3> points;
    std::vector<std::array<int, 4>> tetrahedra;

    /// Appends a tetrahedron of existing points, turned right-handed.
    void Add(int a, int b, int c, int d)
    {
        const glm::vec3 pa = points[a];
        if (glm::dot(points[b] - pa, glm::cross(points[c] - pa, points[d] - pa)) < 0.0f)
            std::swap(c, d);
        tetrahedra.push_back({a, b, c, d});
    }
};

/// The faces used by one tetrahedron only, turned to face away from it.
inline std::vector<std::array<int, 3>> Surface(const Mesh& mesh)
{
    std::map<std::array<int, 3>, std::pair<int, std::array<int, 3>>> faces; // sorted -> uses, oriented
    for (const std::array<int, 4>& t : mesh.tetrahedra)
    {
        // Each face seen from outside, counter-clockwise, for a right-handed tetrahedron.
        const std::array<std::array<int, 3>, 4> own = {
            {{t[1], t[2], t[3]}, {t[0], t[3], t[2]}, {t[0], t[1], t[3]}, {t[0], t[2], t[1]}}};
        for (const std::array<int, 3>& f : own)
        {
            std::array<int, 3> key = f;
            std::sort(key.begin(), key.end());
            auto& entry = faces[key];
            ++entry.first;
            entry.second = f;
        }
    }
    std::vector<std::array<int, 3>> surface;
    for (const auto& [key, entry] : faces)
        if (entry.first == 1)
            surface.push_back(entry.second);
    return surface;
}

/// Writes the mesh as nglib writes its own: 1-based, with Netgen's turn of the tetrahedra (the
/// first point on the other side of the last three).
inline void Save(const Mesh& mesh, const std::string& path)
{
    nglib::Ng_Mesh* ng = nglib::Ng_NewMesh();
    for (const glm::vec3& p : mesh.points)
    {
        double x[3] = {p.x, p.y, p.z};
        nglib::Ng_AddPoint(ng, x);
    }
    for (const std::array<int, 4>& t : mesh.tetrahedra)
    {
        int numbers[NG_VOLUME_ELEMENT_MAXPOINTS] = {t[0] + 1, t[2] + 1, t[1] + 1, t[3] + 1};
        nglib::Ng_AddVolumeElement(ng, nglib::NG_TET, numbers);
    }
    for (const std::array<int, 3>& f : Surface(mesh))
    {
        int numbers[NG_SURFACE_ELEMENT_MAXPOINTS] = {f[0] + 1, f[1] + 1, f[2] + 1};
        nglib::Ng_AddSurfaceElement(ng, nglib::NG_TRIG, numbers);
    }
    nglib::Ng_SaveMesh(ng, path.c_str());
    nglib::Ng_DeleteMesh(ng);
}

/// The mesh as a volume mesh file gives it back: Netgen's turn of the tetrahedra (see Save) and
/// the outward surface, without a file.
inline Fractyl::VolumeMesh ToVolumeMesh(const Mesh& mesh)
{
    Fractyl::VolumeMesh out;
    out.points = mesh.points;
    for (const std::array<int, 4>& t : mesh.tetrahedra)
        out.tetrahedra.push_back({t[0], t[2], t[1], t[3]});
    for (const std::array<int, 3>& f : Surface(mesh))
        out.triangles.push_back({f[0], f[1], f[2]});
    return out;
}

inline Mesh Tetrahedron()
{
    Mesh mesh;
    mesh.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    mesh.Add(0, 1, 2, 3);
    return mesh;
}

/// nx x ny x nz cubes of side cell from the origin, each split into five tetrahedra; neighbouring
/// cubes are split mirrored, so their shared faces match.
inline Mesh Beam(int nx, int ny, int nz, float cell)
{
    Mesh mesh;
    const auto at = [&](int i, int j, int k) { return i + (nx + 1) * (j + (ny + 1) * k); };
    for (int k = 0; k <= nz; ++k)
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i)
                mesh.points.push_back(cell * glm::vec3(i, j, k));
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i)
            {
                // Corner c of the cube: bit 0 along x, bit 1 along y, bit 2 along z.
                int v[8];
                for (int c = 0; c < 8; ++c)
                    v[c] = at(i + (c & 1), j + ((c >> 1) & 1), k + ((c >> 2) & 1));
                const bool even = (i + j + k) % 2 == 0;
                const int centre[4] = {even ? 1 : 0, even ? 2 : 3, even ? 4 : 5, even ? 7 : 6};
                // Each corner outside the centre tetrahedron with its three neighbours.
                for (int corner : even ? std::array<int, 4>{0, 3, 5, 6} : std::array<int, 4>{1, 2, 4, 7})
                    mesh.Add(v[corner], v[corner ^ 1], v[corner ^ 2], v[corner ^ 4]);
                mesh.Add(v[centre[0]], v[centre[1]], v[centre[2]], v[centre[3]]);
            }
    return mesh;
}

inline Mesh CubeOfFive()
{
    return Beam(1, 1, 1, 1.0f);
}

/// nglib's volume mesh of an STL file with elements of at most maxSize, written to path; false
/// when nglib fails. nglib has no call that frees the STL geometry, so it stays allocated.
inline bool MeshStl(const std::string& stl, double maxSize, const std::string& path)
{
    nglib::Ng_STL_Geometry* geometry = nglib::Ng_STL_LoadGeometry(stl.c_str());
    if (!geometry || nglib::Ng_STL_InitSTLGeometry(geometry) != nglib::NG_OK)
        return false;
    nglib::Ng_Meshing_Parameters parameters;
    parameters.maxh = maxSize;
    parameters.fineness = 0.0;
    nglib::Ng_Mesh* mesh = nglib::Ng_NewMesh();
    const bool made = nglib::Ng_STL_MakeEdges(geometry, mesh, &parameters) == nglib::NG_OK &&
                      nglib::Ng_STL_GenerateSurfaceMesh(geometry, mesh, &parameters) == nglib::NG_OK &&
                      nglib::Ng_GenerateVolumeMesh(mesh, &parameters) == nglib::NG_OK;
    if (made)
        nglib::Ng_SaveMesh(mesh, path.c_str());
    nglib::Ng_DeleteMesh(mesh);
    return made;
}
} // namespace MeshFixtures
