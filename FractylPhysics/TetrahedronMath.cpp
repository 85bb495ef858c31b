/*
 * Computes what a linear tetrahedral element needs, from rest shape to nodal force. The rest
 * corners give a volume and an inverse edge matrix, whose rows become the shape gradients; these,
 * with the elastic constants, feed the stiffness, strain, stress and force functions. Strain and
 * stress share one component order throughout, so the rows built in one function must match the
 * indices read in another.
 */
#include "FractylPhysics/TetrahedronMath.h"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <cmath>

namespace Fractyl
{
namespace
{
/// A tetrahedron flatter than this, as a fraction of its longest edge cubed, is left out: its
/// inverse edge matrix would be all rounding error. A regular one has about 0.118.
constexpr float kMinRelativeVolume = 1e-6f;
/// Below this length a column of the deformation gradient counts as collapsed.
constexpr float kCollapsedColumn = 1e-12f;

float SquaredLength(const Voigt& v)
{
    float sum = 0.0f;
    for (float c : v)
        sum += c * c;
    return sum;
}
} // namespace

ElasticConstants ElasticConstants::From(float e, float nu)
{
    // With e = 1 and nu = 0.25 the scale is 1.6, giving d0 = 1.2, d1 = 0.4 and d2 = 0.4. At nu =
    // 0.5 or -1 the divisor is 0 and the results are not finite, which Finite reports.
    const float scale = e / ((1.0f + nu) * (1.0f - 2.0f * nu));
    return {(1.0f - nu) * scale, nu * scale, (1.0f - 2.0f * nu) * e / (2.0f * (1.0f + nu) * (1.0f - 2.0f * nu))};
}

bool ElasticConstants::Finite() const
{
    return std::isfinite(d0) && std::isfinite(d1) && std::isfinite(d2);
}

ShapeGradients ShapeGradients::From(const glm::mat3& inverse)
{
    // glm is column-major: row r of the inverse is (m[0][r], m[1][r], m[2][r]).
    ShapeGradients g;
    for (int r = 0; r < 3; ++r)
    {
        g.x[r + 1] = inverse[0][r];
        g.y[r + 1] = inverse[1][r];
        g.z[r + 1] = inverse[2][r];
    }
    // The four shape functions sum to one, so their gradients sum to zero; moving all corners
    // alike then causes no strain beyond rounding.
    g.x[0] = -(g.x[1] + g.x[2] + g.x[3]);
    g.y[0] = -(g.y[1] + g.y[2] + g.y[3]);
    g.z[0] = -(g.z[1] + g.z[2] + g.z[3]);
    return g;
}

float TetrahedronVolume(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d)
{
    // The unit corner at the origin gives 1/6; swapping two corners flips the sign.
    return glm::dot(b - a, glm::cross(c - a, d - a)) / 6.0f;
}

bool UsableTetrahedron(const std::array<glm::vec3, 4>& x, float volume)
{
    float longest = 0.0f;
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            longest = std::max(longest, glm::length(x[j] - x[i]));
    // The cube makes the limit independent of scale: a longest edge of 2 needs a volume of at
    // least 8e-6. Negative and NaN volumes fail the comparison, infinite ones the second test.
    return volume >= kMinRelativeVolume * longest * longest * longest && std::isfinite(volume);
}

glm::mat3 RestEdgesInverse(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d)
{
    const glm::vec3 e1 = b - a, e2 = c - a, e3 = d - a;
    // The signed value is the divisor, so flat corners must be ruled out beforehand.
    const float sixV = glm::dot(e1, glm::cross(e2, e3));
    // Rows of the inverse; glm takes columns, so the rows are written transposed.
    return glm::transpose(glm::mat3(glm::cross(e2, e3) / sixV, glm::cross(e3, e1) / sixV, glm::cross(e1, e2) / sixV));
}

void ComputeElementStiffness(const ShapeGradients& g, float v, const ElasticConstants& d, ElementStiffness& ke)
{
    for (int i = 0; i < 4; ++i)
        for (int j = i; j < 4; ++j)
        {
            const float xi = g.x[i], yi = g.y[i], zi = g.z[i];
            const float xj = g.x[j], yj = g.y[j], zj = g.z[j];
            glm::mat3 block; // block[column][row]
            block[0][0] = v * (d.d0 * (xi * xj) + d.d2 * (yi * yj + zi * zj));
            block[1][0] = v * (d.d1 * (xi * yj) + d.d2 * (yi * xj));
            block[2][0] = v * (d.d1 * (xi * zj) + d.d2 * (zi * xj));
            block[0][1] = v * (d.d1 * (yi * xj) + d.d2 * (xi * yj));
            block[1][1] = v * (d.d0 * (yi * yj) + d.d2 * (xi * xj + zi * zj));
            block[2][1] = v * (d.d1 * (yi * zj) + d.d2 * (zi * yj));
            block[0][2] = v * (d.d1 * (zi * xj) + d.d2 * (xi * zj));
            block[1][2] = v * (d.d1 * (zi * yj) + d.d2 * (yi * zj));
            block[2][2] = v * (d.d0 * (zi * zj) + d.d2 * (xi * xj + yi * yj));
            // Pair (1, 2) lands at 6 and its transpose at 9. For i equal to j both writes hit the
            // same, symmetric block.
            ke[4 * i + j] = block;
            ke[4 * j + i] = glm::transpose(block);
        }
}

glm::mat3 WarpRotation(const glm::mat3& f)
{
    glm::vec3 c0 = f[0], c1 = f[1], c2 = f[2];
    const float l0 = glm::length(c0);
    // Written as a negated comparison so that a NaN length also yields the identity.
    if (!(l0 > kCollapsedColumn))
        return glm::mat3(1.0f);
    c0 /= l0;
    c1 -= glm::dot(c0, c1) * c0;
    c2 -= glm::dot(c0, c2) * c0;
    const float l1 = glm::length(c1);
    if (!(l1 > kCollapsedColumn))
        return glm::mat3(1.0f);
    c1 /= l1;
    c2 -= glm::dot(c1, c2) * c1;
    const float l2 = glm::length(c2);
    if (!(l2 > kCollapsedColumn))
        return glm::mat3(1.0f);
    c2 /= l2;
    glm::mat3 r(c0, c1, c2);
    // Columns (2,0,0), (0,1,0), (0,0,-1) normalise to a mirror with determinant -1; turning the
    // last one gives the identity.
    if (glm::determinant(r) <= 0.0f)
        r[2] = -r[2];
    return r;
}

Voigt Strain(const ShapeGradients& g, const std::array<glm::vec3, 4>& d)
{
    Voigt e{};
    for (int k = 0; k < 4; ++k)
    {
        const float x = g.x[k], y = g.y[k], z = g.z[k];
        e[0] += x * d[k].x;
        e[1] += y * d[k].y;
        e[2] += z * d[k].z;
        e[3] += y * d[k].x + x * d[k].y;
        e[4] += z * d[k].x + x * d[k].z;
        e[5] += z * d[k].y + y * d[k].z;
    }
    return e;
}

StressMatrix ComputeStressMatrix(const ShapeGradients& g, int i, const ElasticConstants& d)
{
    const float x = g.x[i], y = g.y[i], z = g.z[i];
    return {{{d.d0 * x, d.d1 * y, d.d1 * z},
             {d.d1 * x, d.d0 * y, d.d1 * z},
             {d.d1 * x, d.d1 * y, d.d0 * z},
             {d.d2 * y, d.d2 * x, 0.0f},
             {d.d2 * z, 0.0f, d.d2 * x},
             {0.0f, d.d2 * z, d.d2 * y}}};
}

void UpdatePlasticStrain(Voigt& plastic, const Voigt& total, float yield, float creep, float max, float dt)
{
    Voigt elastic;
    for (int c = 0; c < 6; ++c)
        elastic[c] = total[c] - plastic[c];
    if (SquaredLength(elastic) > yield * yield)
    {
        // Equals creep times dt, capped at 1 so that one step cannot overshoot the elastic strain.
        // For dt = 0.01, creep 20 gives 0.2 and creep 500 gives 1.
        const float rate = std::min(1.0f / dt, creep) * dt;
        for (int c = 0; c < 6; ++c)
            plastic[c] += rate * elastic[c];
    }
    // Checked even when nothing yielded, so a lowered maximum takes effect too. A length of 5 with
    // a maximum of 2 scales by 0.4, keeping the direction.
    const float squared = SquaredLength(plastic);
    if (squared > max * max)
    {
        const float scale = max / std::sqrt(squared);
        for (float& c : plastic)
            c *= scale;
    }
}

glm::vec3 StrainForce(const ShapeGradients& g, int i, const ElasticConstants& d, const Voigt& e)
{
    // Forms the stress once, then applies the gradients; the result matches the transposed
    // ComputeStressMatrix of the slot times e, up to rounding.
    const float sxx = d.d0 * e[0] + d.d1 * (e[1] + e[2]);
    const float syy = d.d0 * e[1] + d.d1 * (e[0] + e[2]);
    const float szz = d.d0 * e[2] + d.d1 * (e[0] + e[1]);
    const float sxy = d.d2 * e[3], sxz = d.d2 * e[4], syz = d.d2 * e[5];
    const float x = g.x[i], y = g.y[i], z = g.z[i];
    return {x * sxx + y * sxy + z * sxz, y * syy + x * sxy + z * syz, z * szz + x * sxz + y * syz};
}
} // namespace Fractyl
