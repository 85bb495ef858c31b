/*
 * Turns a mesh held by nglib into plain arrays and rejects what later code could not index.
 * LoadVolumeMesh opens the file and owns the nglib mesh, ReadVolumeMesh turns failures into one
 * log line, and ReadMesh does the copying. The error string carries the outcome between the last
 * two: empty means success, so each failing path has to fill it.
 */
#include "FractylPhysics/VolumeMesh.h"

#include "FractylPhysics/Netgen.h"
#include "FractylPhysics/PhysicsLog.h"

#include <algorithm>
#include <exception>
#include <fstream>

namespace Fractyl
{
namespace
{
/// Owns a mesh that nglib made.
struct NetgenMeshHandle
{
    // Keep one handle per mesh: a copy would delete the same pointer again.
    nglib::Ng_Mesh* mesh = nullptr;
    ~NetgenMeshHandle()
    {
        if (mesh)
            nglib::Ng_DeleteMesh(mesh);
    }
};

// Tests the numbers while they are still 1-based. With 8 points, 1 and 8 pass and become 0 and 7;
// 0 and 9 fail. Only the first count entries are looked at, as the rest of the buffer may be left
// from another element.
bool InRange(const std::int32_t* numbers, int count, int pointCount)
{
    return std::all_of(numbers, numbers + count, [&](std::int32_t n) { return n >= 1 && n <= pointCount; });
}

/// Copies the mesh, 0-based; false with the reason when it cannot be used.
bool ReadMesh(nglib::Ng_Mesh* mesh, VolumeMesh& out, std::string& error)
{
    const int pointCount = nglib::Ng_GetNP(mesh);
    if (pointCount <= 0)
    {
        error = "it has no points";
        return false;
    }
    out.points.resize(static_cast<std::size_t>(pointCount));
    for (int i = 0; i < pointCount; ++i)
    {
        double x[3];
        // nglib counts points from 1, the vector from 0. The double coordinates are narrowed to
        // float here.
        nglib::Ng_GetPoint(mesh, i + 1, x);
        out.points[static_cast<std::size_t>(i)] = glm::vec3(x[0], x[1], x[2]);
    }

    // The buffers hold as many point numbers as any element kind of nglib has.
    int numbers[std::max(NG_VOLUME_ELEMENT_MAXPOINTS, NG_SURFACE_ELEMENT_MAXPOINTS)];
    const int elementCount = nglib::Ng_GetNE(mesh);
    for (int i = 1; i <= elementCount; ++i)
    {
        if (nglib::Ng_GetVolumeElement(mesh, i, numbers) != nglib::NG_TET)
            continue;
        if (!InRange(numbers, 4, pointCount))
        {
            error = "volume element " + std::to_string(i) + " names a point that does not exist";
            return false;
        }
        out.tetrahedra.push_back({numbers[0] - 1, numbers[1] - 1, numbers[2] - 1, numbers[3] - 1});
    }
    // Tested after the loop, so a mesh made only of skipped element kinds is refused too. A mesh
    // without surface triangles is accepted.
    if (out.tetrahedra.empty())
    {
        error = "it has no tetrahedra";
        return false;
    }

    const int surfaceCount = nglib::Ng_GetNSE(mesh);
    for (int i = 1; i <= surfaceCount; ++i)
    {
        if (nglib::Ng_GetSurfaceElement(mesh, i, numbers) != nglib::NG_TRIG)
            continue;
        if (!InRange(numbers, 3, pointCount))
        {
            error = "surface element " + std::to_string(i) + " names a point that does not exist";
            return false;
        }
        out.triangles.push_back({numbers[0] - 1, numbers[1] - 1, numbers[2] - 1});
    }
    return true;
}
} // namespace

// The mesh stays the caller's; nothing here deletes it. A partly filled result is dropped when an
// error is set.
std::optional<VolumeMesh> ReadVolumeMesh(nglib::Ng_Mesh* mesh, const std::string& name)
{
    VolumeMesh out;
    std::string error;
    if (!mesh)
        error = "nglib read no mesh";
    else
        try
        {
            ReadMesh(mesh, out, error);
        }
        catch (const std::exception& e)
        {
            error = e.what();
        }
    if (!error.empty())
    {
        FtLogError("Cannot use mesh \"%s\": %s", name.c_str(), error.c_str());
        return std::nullopt;
    }
    return out;
}

std::optional<VolumeMesh> LoadVolumeMesh(const std::string& file)
{
    // Backslashes become slashes for opening only, so "a\b.vol" is opened as "a/b.vol"; the log
    // keeps the name as given.
    std::string native = file;
    std::replace(native.begin(), native.end(), '\\', '/');
    // nglib throws for a missing file and leaks the mesh it began; asking first spares both.
    if (!std::ifstream(native))
    {
        FtLogError("Cannot read mesh \"%s\": the file cannot be opened", file.c_str());
        return std::nullopt;
    }
    try
    {
        // The handle deletes the mesh after the result has been built, and also when an exception
        // leaves the block. A null mesh is passed on and reported by ReadVolumeMesh.
        NetgenMeshHandle handle{nglib::Ng_LoadMesh(native.c_str())};
        return ReadVolumeMesh(handle.mesh, file);
    }
    catch (const std::exception& e)
    {
        FtLogError("Cannot read mesh \"%s\": %s", file.c_str(), e.what());
    }
    catch (...)
    {
        FtLogError("Cannot read mesh \"%s\": nglib failed", file.c_str());
    }
    return std::nullopt;
}
} // namespace Fractyl
