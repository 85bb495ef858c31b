#pragma once
// Eigenvalues and eigenvectors of a 3x3 matrix in single precision, through Eigen's general real
// eigen-solver: fracture splits the stress of an element and the separation of a node with it.
// A pure function; callable from any thread.

#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

#include <array>

namespace Fractyl
{
/// Every output is written: an eigenvalue that is not real gives 0, and its vector 0; a matrix the
/// solver cannot reduce gives 0 throughout.
struct EigenDecomposition
{
    std::array<float, 3> values{};      ///< in the solver's order
    std::array<glm::vec3, 3> vectors{}; ///< unit length, vectors[k] belongs to values[k]
    bool real = true;                   ///< no eigenvalue had an imaginary part
};

EigenDecomposition Decompose(const glm::mat3& m);
} // namespace Fractyl
