#include "FractylPhysics/EigenDecomposition.h"

#include <Eigen/Eigenvalues>

namespace Fractyl
{
EigenDecomposition Decompose(const glm::mat3& m)
{
    // glm is column-major, m[column][row].
    Eigen::Matrix3f matrix;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            matrix(row, column) = m[column][row];
    const Eigen::EigenSolver<Eigen::Matrix3f> solver(matrix, true);

    // A matrix the solver cannot reduce (one holding a non-number) leaves its outputs unset.
    EigenDecomposition result;
    if (solver.info() != Eigen::Success)
    {
        result.real = false;
        return result;
    }
    const auto& values = solver.eigenvalues();
    const auto& vectors = solver.eigenvectors();
    for (int k = 0; k < 3; ++k)
    {
        if (values(k).imag() != 0.0f)
        {
            result.real = false;
            continue;
        }
        result.values[k] = values(k).real();
        result.vectors[k] = glm::vec3(vectors(0, k).real(), vectors(1, k).real(), vectors(2, k).real());
    }
    return result;
}
} // namespace Fractyl
