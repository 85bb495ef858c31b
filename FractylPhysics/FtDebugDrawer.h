#pragma once
// Collects the debug geometry of one update as coloured points and lines for the caller to draw.
// Written only by the world's debug pass on the caller's thread, emptied at the start of every
// update; one current drawer, reached through Current().

#include "FractylPhysics/AABB.h"
#include "FractylPhysics/FtDebugData.h"
#include "FractylPhysics/IFtSystem.h"

#include <vector>

namespace Fractyl
{
class FtDebugDrawer : public IFtSystem
{
public:
    FtDebugDrawer();
    /// Clears the current-drawer pointer when it names this drawer.
    ~FtDebugDrawer() override;

    std::string GetName() override { return "DebugDrawer"; }
    void Update(float) override {}

    void Clear();
    void AddPoint(const glm::vec3& position, const glm::vec3& colour)
    {
        points.push_back({position, colour});
    }
    void AddLine(const glm::vec3& from, const glm::vec3& to, const glm::vec3& colour)
    {
        lines.push_back({from, to, colour});
    }
    /// The twelve edges of a box.
    void AddBox(const AABB& box, const glm::vec3& colour);
    /// The arrays as the caller reads them; null pointers for empty arrays.
    IFtDebugData GetData() const;

    static FtDebugDrawer* Current() { return s_current; }

    std::vector<FtDebugPoint> points;
    std::vector<FtDebugLine> lines;

private:
    static FtDebugDrawer* s_current;
};
} // namespace Fractyl
