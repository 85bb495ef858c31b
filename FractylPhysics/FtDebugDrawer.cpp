/*
 * Gathers points and lines in two vectors and lends them out as raw pointers; the drawer
 * constructed last is the current one.
 */
#include "FractylPhysics/FtDebugDrawer.h"

namespace Fractyl
{
FtDebugDrawer* FtDebugDrawer::s_current = nullptr;

FtDebugDrawer::FtDebugDrawer()
{
    s_current = this;
}

FtDebugDrawer::~FtDebugDrawer()
{
    // A newer drawer may have taken the pointer over, and destroying an older one must leave that
    // in place.
    if (s_current == this)
        s_current = nullptr;
}

void FtDebugDrawer::Clear()
{
    points.clear();
    lines.clear();
}

void FtDebugDrawer::AddBox(const AABB& box, const glm::vec3& colour)
{
    // Bits 0, 1 and 2 of a corner index pick the positive side of x, y and z: corner 5 is c +
    // (h.x, -h.y, h.z). Skipping bits already set draws each of the 12 edges once, not twice.
    const glm::vec3 c = box.center, h = box.halfExtents;
    auto corner = [&](int i)
    { return c + glm::vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z); };
    // Corners i and j share an edge when their indices differ in exactly one bit.
    for (int i = 0; i < 8; ++i)
        for (int bit = 1; bit < 8; bit <<= 1)
            if (!(i & bit))
                AddLine(corner(i), corner(i | bit), colour);
}

IFtDebugData FtDebugDrawer::GetData() const
{
    IFtDebugData data;
    // These point into the vectors, so adding geometry or clearing afterwards can invalidate them.
    data.points = points.empty() ? nullptr : points.data();
    data.pointCount = static_cast<unsigned>(points.size());
    data.lines = lines.empty() ? nullptr : lines.data();
    data.lineCount = static_cast<unsigned>(lines.size());
    return data;
}
} // namespace Fractyl
