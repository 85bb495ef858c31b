/*
 * Builds world matrices and guards inverses, returning zero where a plain inverse would give
 * infinities or non-numbers.
 */
#include "FractylPhysics/FtMath.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

#include <cmath>

namespace Fractyl
{
namespace FtMath
{
glm::mat4 ComposeWorld(const glm::vec3& position, const glm::mat3& rotation, const glm::vec3& scale)
{
    // Scale applies first, then rotation, then translation: (1,0,0) scaled by 2, turned 90 degrees
    // about z and moved by (0,0,5) ends at (0,2,5).
    return glm::translate(glm::mat4(1.0f), position) * glm::mat4(rotation) *
           glm::scale(glm::mat4(1.0f), scale);
}

namespace
{
template <class Matrix> bool AllFinite(const Matrix& m)
{
    for (int c = 0; c < Matrix::length(); ++c)
        for (int r = 0; r < Matrix::col_type::length(); ++r)
            if (!std::isfinite(m[c][r]))
                return false;
    return true;
}

template <class Matrix> Matrix InverseOrZeroOf(const Matrix& m)
{
    // A determinant so small that the inverse overflows counts as singular too.
    if (glm::determinant(m) == 0.0f)
        return Matrix(0.0f);
    // The inverse divides by the determinant, so a tiny non-zero one can still overflow; the
    // entries are therefore checked afterwards.
    const Matrix inverse = glm::inverse(m);
    return AllFinite(inverse) ? inverse : Matrix(0.0f);
}
} // namespace

glm::mat3 InverseOrZero(const glm::mat3& m)
{
    return InverseOrZeroOf(m);
}

glm::mat4 InverseOrZero(const glm::mat4& m)
{
    return InverseOrZeroOf(m);
}

float InverseOrZero(float x)
{
    // A non-number fails the comparison and gives 0. For 1e-39 the quotient exceeds the largest
    // float, about 3.4e38, and the next line turns that infinity into 0.
    const float inverse = x > 0.0f ? 1.0f / x : 0.0f;
    return std::isfinite(inverse) ? inverse : 0.0f;
}

bool PositiveFinite(const glm::vec3& v)
{
    // The negated comparison also rejects non-numbers, which v[i] <= 0 would let past.
    for (int i = 0; i < 3; ++i)
        if (!(v[i] > 0.0f) || !std::isfinite(v[i]))
            return false;
    return true;
}
} // namespace FtMath
} // namespace Fractyl
