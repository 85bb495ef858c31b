#include "FractylPhysics/FtMath.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

namespace FtMath
{
glm::mat4 ComposeWorld(const glm::vec3& position, const glm::mat3& rotation, const glm::vec3& scale)
{
    return glm::translate(glm::mat4(1.0f), position) * glm::mat4(rotation) *
           glm::scale(glm::mat4(1.0f), scale);
}

glm::mat3 InverseOrZero(const glm::mat3& m)
{
    return glm::determinant(m) == 0.0f ? glm::mat3(0.0f) : glm::inverse(m);
}

glm::mat4 InverseOrZero(const glm::mat4& m)
{
    return glm::determinant(m) == 0.0f ? glm::mat4(0.0f) : glm::inverse(m);
}
} // namespace FtMath
