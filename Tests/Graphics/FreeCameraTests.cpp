/*
 * Checks the basis that FreeCamera derives from a position and a target, with z as the world's up
 * axis. A table-driven test places a fresh camera, aims it, and compares look, right and up with
 * vectors worked out by hand. A second test leads one camera through targets that give no
 * direction or no unique right vector, so each of its steps starts from the state the step before
 * left behind.
 */
#include "Graphics/FreeCamera.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

namespace
{
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, const char* what)
{
    EXPECT_NEAR(glm::length(actual - expected), 0.0f, 1e-5f)
        << what << " (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

void ExpectOrthonormalZUp(const FreeCamera& camera)
{
    EXPECT_NEAR(glm::length(camera.GetLook()), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::length(camera.GetRight()), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::length(camera.GetUp()), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(camera.GetLook(), camera.GetRight()), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(camera.GetLook(), camera.GetUp()), 0.0f, 1e-5f);
    // The operand order fixes the handedness: right (1, 0, 0) x look (0, 1, 0) gives up (0, 0, 1).
    // A mirrored basis would pass the length and dot checks above and fail only here.
    ExpectNear(glm::cross(camera.GetRight(), camera.GetLook()), camera.GetUp(), "right x look");
    EXPECT_GE(camera.GetUp().z, 0.0f) << "up never points below the horizon";
}

TEST(FreeCamera, AimsAtTheTargetWithZUp)
{
    struct Case
    {
        glm::vec3 position, target, look, right, up;
    };
    // The third case is the tilted one: from (0, 0, 10) to (0, 10, 0) the difference is (0, 10,
    // -10), which normalises to (0, 0.7071, -0.7071). Right stays level, and up leans forward by
    // the same angle.
    const Case cases[] = {
        {{0, 0, 0}, {0, 5, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{1, 1, 1}, {-3, 1, 1}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 0, 10}, {0, 10, 0}, {0, 0.70710678f, -0.70710678f}, {1, 0, 0}, {0, 0.70710678f, 0.70710678f}},
    };
    for (const Case& c : cases)
    {
        FreeCamera camera;
        camera.SetPosition(c.position);
        camera.SetTarget(c.target);
        ExpectNear(camera.GetPosition(), c.position, "position");
        ExpectNear(camera.GetLook(), c.look, "look");
        ExpectNear(camera.GetRight(), c.right, "right");
        ExpectNear(camera.GetUp(), c.up, "up");
        ExpectOrthonormalZUp(camera);
    }
}

TEST(FreeCamera, DegenerateTargetsKeepAUsableBasis)
{
    FreeCamera camera;
    camera.SetPosition({0, 0, 0});
    camera.SetTarget({3, 0, 0});
    const glm::vec3 look = camera.GetLook();

    // A target on the camera gives no direction: nothing changes.
    camera.SetTarget({0, 0, 0});
    ExpectNear(camera.GetLook(), look, "look after a target on the camera");

    // Straight down: the previous right vector carries on.
    camera.SetTarget({0, 0, -4});
    ExpectNear(camera.GetLook(), {0, 0, -1}, "look down");
    // Looking along +x gave right (0, -1, 0). Straight down, look is parallel to z and their cross
    // product is zero, so the right vector cannot be computed anew.
    ExpectNear(camera.GetRight(), {0, -1, 0}, "right kept");
    EXPECT_NEAR(glm::dot(camera.GetLook(), camera.GetUp()), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(camera.GetUp()), 1.0f, 1e-5f);

    // Moving keeps the direction.
    camera.SetPosition({5, 5, 5});
    ExpectNear(camera.GetLook(), {0, 0, -1}, "look after a move");
}
} // namespace
