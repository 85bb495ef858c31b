#pragma once

#include "Graphics/GraphicsAPI.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

// The camera the renderer draws with, steered by the gameplay camera routines. The world's up is
// +z; look, right and up stay an orthonormal right-handed set. Main thread only.
class GRAPHICS_API FreeCamera
{
public:
    /// At the origin looking along +y.
    FreeCamera();

    const glm::vec3& GetPosition() const { return m_position; }
    const glm::vec3& GetRight() const { return m_right; }
    const glm::vec3& GetUp() const { return m_up; }
    const glm::vec3& GetLook() const { return m_look; }

    /// Moves the camera; the look direction stays.
    void SetPosition(const glm::vec3& position);
    /// Turns the camera toward the point. A point on the camera keeps the direction; straight
    /// up or down keeps the previous right vector.
    void SetTarget(const glm::vec3& target);

    glm::mat4 GetViewMatrix() const;

private:
    glm::vec3 m_position;
    glm::vec3 m_look;
    glm::vec3 m_right;
    glm::vec3 m_up;
};
