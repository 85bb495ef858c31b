// A fracturing island's step against Eigen, in one run: a slab of 1,000 tetrahedra (10 x 10 x 2
// cubes of five, 363 nodes) pinned along one edge and bent for a second under gravity, fracture
// off. Ours: the island set's whole step (rotations, assembly into the sparse rows, plasticity,
// the system, 20 conjugate-gradient iterations, integration, centre, surface) and, apart, the
// part that the peer does too (assembly, system and solve). The peer: the same rotated element
// blocks into triplets, Eigen's triplet-to-compressed assembly of K, A = M (1 + 0.7 dt) + dt^2 K
// and b over the free rows, and Eigen's conjugate gradient for exactly 20 iterations from the same
// start, without and with its diagonal preconditioner. The peers report the ratio of the times
// (FractylPhysics / peer), in thread processor time.

#include "Bench/FractylPhysics/BenchTiming.h"
#include "FractylPhysics/FEMElementPool.h"
#include "FractylPhysics/FEMNodePool.h"
#include "FractylPhysics/FemIslandSet.h"
#include "FractylPhysics/Material.h"
#include "FractylPhysics/VolumeMesh.h"
#include "Tests/FractylPhysics/MeshFixtures.h"

#include <Eigen/IterativeLinearSolvers>
#include <Eigen/SparseCore>
#include <benchmark/benchmark.h>
#include <glm/matrix.hpp>

#include <vector>

namespace
{
using BenchTiming::Timed;

constexpr float kStep = 1.0f / 120.0f;
constexpr int kWarmUpSteps = 120;
constexpr int kIterations = 20;
const glm::vec3 kGravity(0.0f, 0.0f, -9.8f);

/// Milliseconds per iteration of the library's runs, for the peers to compare with.
double s_fractylStep = 0.0;
double s_fractylSolve = 0.0;

/// The slab, bent, with the island's state as a step starts.
struct Slab
{
    Slab()
    {
        const Fractyl::VolumeMesh volume = MeshFixtures::ToVolumeMesh(MeshFixtures::Beam(10, 10, 2, 0.1f));
        Fractyl::Material material;
        material.density = 100.0f;
        material.youngsModulus = 1e6f;
        material.poissonsRatio = 0.3f;
        std::string error;
        set.CreateIsland(glm::vec3(0.5f, 0.5f, 0.1f), volume, material, error);
        for (std::int32_t n : Island().nodes)
            if (nodes[n].position.x < 1e-4f)
                nodes[n].fixed = true;
        for (int i = 0; i < kWarmUpSteps; ++i)
            set.Update(kStep, kGravity);
    }
    const Fractyl::FemIsland& Island() const { return set.Islands().front(); }

    /// |b - A v| over the free nodes for the velocities now in the nodes.
    double Residual() const
    {
        double sum = 0.0;
        for (std::int32_t n : Island().nodes)
        {
            const Fractyl::FEMNode& node = nodes[n];
            if (node.fixed)
                continue;
            glm::vec3 r = node.b;
            const std::span<const std::int32_t> columns = node.systemRow.Columns();
            for (std::size_t k = 0; k < columns.size(); ++k)
                r -= node.systemRow.Blocks()[k] * nodes[columns[k]].velocity;
            sum += glm::dot(r, r);
        }
        return std::sqrt(sum);
    }

    Fractyl::FEMNodePool nodes;
    Fractyl::FEMElementPool elements;
    Fractyl::FemIslandSet set{nodes, elements};
};

Slab& TheSlab()
{
    static Slab slab;
    return slab;
}

void FractylIslandStep(benchmark::State& state)
{
    Slab& slab = TheSlab();
    s_fractylStep = Timed(state, [&] { slab.set.Update(kStep, kGravity); });
    state.counters["tetrahedra"] = static_cast<double>(slab.Island().elements.size());
    state.counters["nodes"] = static_cast<double>(slab.Island().nodes.size());
}

void FractylIslandAssembleAndSolve(benchmark::State& state)
{
    Slab& slab = TheSlab();
    const Fractyl::FemIsland& island = slab.Island();
    std::vector<glm::vec3> start;
    for (std::int32_t n : island.nodes)
        start.push_back(slab.nodes[n].velocity);
    s_fractylSolve = Timed(state,
                           [&]
                           {
                               for (std::size_t k = 0; k < start.size(); ++k)
                                   slab.nodes[island.nodes[k]].velocity = start[k];
                               island.ResetNodes(slab.nodes);
                               island.AssembleStiffness(slab.nodes, slab.elements);
                               island.AssembleSystem(slab.nodes, kStep);
                               island.SolveVelocities(slab.nodes);
                           });
    state.counters["residual"] = slab.Residual();
    for (std::size_t k = 0; k < start.size(); ++k)
        slab.nodes[island.nodes[k]].velocity = start[k];
}

/// The peer: K from the same rotated element blocks, then A and b of the free rows, in Eigen's
/// compressed matrices; the pinned nodes' velocities move to the right-hand side.
template <class Preconditioner> class EigenPeer
{
public:
    explicit EigenPeer(const Slab& slab) : m_slab(slab), m_island(slab.Island()), m_nodes(slab.nodes)
    {
        // Every node in island order for K; the free ones for A and b.
        m_all.assign(static_cast<std::size_t>(m_nodes.Capacity()), -1);
        m_free.assign(static_cast<std::size_t>(m_nodes.Capacity()), -1);
        for (std::size_t k = 0; k < m_island.nodes.size(); ++k)
        {
            const std::int32_t n = m_island.nodes[k];
            m_all[n] = static_cast<int>(k);
            if (!m_nodes[n].fixed)
            {
                m_free[n] = static_cast<int>(m_freeNodes.size());
                m_freeNodes.push_back(n);
            }
        }
        const int size = 3 * static_cast<int>(m_island.nodes.size());
        const int freeSize = 3 * static_cast<int>(m_freeNodes.size());
        m_k.resize(size, size);
        m_a.resize(freeSize, freeSize);
        m_coupling.resize(freeSize, size);
        m_u.resize(size);
        m_v.resize(size);
        m_f.resize(size);
        m_b.resize(freeSize);
        m_guess.resize(freeSize);
        m_entries.reserve(m_island.elements.size() * 144);
        m_solver.setTolerance(0.0f);
        m_solver.setMaxIterations(kIterations);
    }

    void Assemble()
    {
        AssembleStiffness();
        AssembleSystem();
    }
    void Solve()
    {
        m_solver.compute(m_a);
        m_solved = m_solver.solveWithGuess(m_b, m_guess);
        benchmark::DoNotOptimize(m_solved.data());
    }
    int Iterations() const { return static_cast<int>(m_solver.iterations()); }
    float Residual() const { return (m_b - m_a * m_solved).norm(); }

private:
    /// K from R Ke R^T of every pair of slots, and the rest forces R Ke x0.
    void AssembleStiffness()
    {
        m_entries.clear();
        m_f.setZero();
        for (std::int32_t index : m_island.elements)
        {
            const Fractyl::FEMElement& e = m_slab.elements[index];
            const glm::mat3 rt = glm::transpose(e.rotation);
            for (int i = 0; i < 4; ++i)
            {
                const int row = 3 * m_all[e.nodes[i]];
                glm::vec3 rest(0.0f);
                for (int j = 0; j < 4; ++j)
                {
                    const int col = 3 * m_all[e.nodes[j]];
                    rest += e.ke[4 * i + j] * m_nodes[e.nodes[j]].restOffset;
                    const glm::mat3 block = e.rotation * e.ke[4 * i + j] * rt;
                    for (int r = 0; r < 3; ++r)
                        for (int c = 0; c < 3; ++c)
                            m_entries.emplace_back(row + r, col + c, block[c][r]);
                }
                const glm::vec3 f0 = e.rotation * rest;
                for (int r = 0; r < 3; ++r)
                    m_f(row + r) += f0[r];
            }
        }
        m_k.setFromTriplets(m_entries.begin(), m_entries.end());
    }

    /// A = M (1 + 0.7 dt) + dt^2 K and b = M v + dt (f - K u) over the free rows.
    void AssembleSystem()
    {
        for (std::size_t n = 0; n < m_island.nodes.size(); ++n)
            for (int r = 0; r < 3; ++r)
            {
                m_u(3 * n + r) = m_nodes[m_island.nodes[n]].offset[r];
                m_v(3 * n + r) = m_nodes[m_island.nodes[n]].velocity[r];
            }
        m_entries.clear();
        m_couplings.clear();
        for (int outer = 0; outer < m_k.outerSize(); ++outer)
            for (Eigen::SparseMatrix<float>::InnerIterator it(m_k, outer); it; ++it)
            {
                const int row = m_free[m_island.nodes[it.row() / 3]];
                if (row < 0)
                    continue;
                const int col = m_free[m_island.nodes[it.col() / 3]];
                const float value = kStep * kStep * it.value();
                if (col >= 0)
                    m_entries.emplace_back(3 * row + it.row() % 3, 3 * col + it.col() % 3, value);
                else
                    m_couplings.emplace_back(3 * row + it.row() % 3, it.col(), value);
            }
        const float damping = 1.0f + 0.7f * kStep;
        for (std::size_t n = 0; n < m_freeNodes.size(); ++n)
            for (int r = 0; r < 3; ++r)
                m_entries.emplace_back(3 * n + r, 3 * n + r, m_nodes[m_freeNodes[n]].mass * damping);
        m_a.setFromTriplets(m_entries.begin(), m_entries.end());
        m_coupling.setFromTriplets(m_couplings.begin(), m_couplings.end());

        const Eigen::VectorXf ku = m_k * m_u;
        for (std::size_t n = 0; n < m_freeNodes.size(); ++n)
        {
            const Fractyl::FEMNode& node = m_nodes[m_freeNodes[n]];
            const int at = 3 * m_all[m_freeNodes[n]];
            for (int r = 0; r < 3; ++r)
            {
                m_b(3 * n + r) =
                    node.mass * node.velocity[r] + kStep * (node.externalForce[r] + m_f(at + r) - ku(at + r));
                m_guess(3 * n + r) = node.velocity[r];
            }
        }
        m_b -= m_coupling * m_v;
    }

    const Slab& m_slab;
    const Fractyl::FemIsland& m_island;
    const Fractyl::FEMNodePool& m_nodes;
    std::vector<int> m_all;  ///< by node: its place in K, or -1
    std::vector<int> m_free; ///< by node: its place in A, or -1 for a pinned one
    std::vector<std::int32_t> m_freeNodes;
    std::vector<Eigen::Triplet<float>> m_entries, m_couplings;
    Eigen::SparseMatrix<float> m_k, m_a;
    Eigen::SparseMatrix<float, Eigen::RowMajor> m_coupling; ///< dt^2 K of the free rows' pinned columns
    Eigen::VectorXf m_u, m_v, m_f, m_b, m_guess, m_solved;
    Eigen::ConjugateGradient<Eigen::SparseMatrix<float>, Eigen::Lower | Eigen::Upper, Preconditioner>
        m_solver;
};

template <class Preconditioner> void EigenAssembleAndSolve(benchmark::State& state)
{
    EigenPeer<Preconditioner> peer(TheSlab());
    double assembly = 0.0;
    const double perStep = Timed(state,
                                 [&]
                                 {
                                     const double begin = BenchTiming::ThreadMilliseconds();
                                     peer.Assemble();
                                     assembly += BenchTiming::ThreadMilliseconds() - begin;
                                     peer.Solve();
                                 });
    state.counters["assembly ms"] = assembly / static_cast<double>(state.iterations());
    state.counters["iterations"] = peer.Iterations();
    state.counters["residual"] = peer.Residual();
    if (s_fractylStep > 0.0)
        state.counters["ratio (step)"] = s_fractylStep / perStep;
    if (s_fractylSolve > 0.0)
        state.counters["ratio"] = s_fractylSolve / perStep;
}
} // namespace

BENCHMARK(FractylIslandStep)->Unit(benchmark::kMillisecond);
BENCHMARK(FractylIslandAssembleAndSolve)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(EigenAssembleAndSolve, Eigen::IdentityPreconditioner)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(EigenAssembleAndSolve, Eigen::DiagonalPreconditioner<float>)
    ->Unit(benchmark::kMillisecond);
