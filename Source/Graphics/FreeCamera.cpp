/*
 * Turns a position and a target point into a view matrix. SetTarget measures from the current
 * position, so a caller that changes both moves the camera first.
 */
#include "Graphics/FreeCamera.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace
{
constexpr glm::vec3 kWorldUp{0.0f, 0.0f, 1.0f};
/// Below this length a direction is taken as none.
constexpr float kMinLength = 1e-6f;
} // namespace

FreeCamera::FreeCamera()
    : m_position(0.0f), m_look(0.0f, 1.0f, 0.0f), m_right(1.0f, 0.0f, 0.0f), m_up(kWorldUp)
{
}

void FreeCamera::SetPosition(const glm::vec3& position)
{
    m_position = position;
}

void FreeCamera::SetTarget(const glm::vec3& target)
{
    const glm::vec3 toTarget = target - m_position;
    const float distance = glm::length(toTarget);
    // Written negated so that a NaN distance also returns with the axes unchanged.
    if (!(distance > kMinLength))
        return;
    m_look = toTarget / distance;

    const glm::vec3 side = glm::cross(m_look, kWorldUp);
    const float sideLength = glm::length(side);
    // Looking straight up or down makes the side vanish; the old right vector then loses its part
    // along the look direction.
    if (sideLength > kMinLength)
        m_right = side / sideLength;
    else
        m_right = glm::normalize(m_right - glm::dot(m_right, m_look) * m_look);
    m_up = glm::cross(m_right, m_look);
}

glm::mat4 FreeCamera::GetViewMatrix() const
{
    return glm::lookAt(m_position, m_position + m_look, m_up);
}
