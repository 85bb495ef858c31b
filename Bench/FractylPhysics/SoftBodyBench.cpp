// Soft bodies against their peers, in one run. Cloth: one step of a 32 x 32 cloth of spacing 0.1
// hanging from its first column, ten constraint iterations, against Bullet's btSoftBody patch of
// the same grid (structural, shear and bending links, ten position iterations), each stepped
// alone. Finite elements: the conjugate-gradient solve of one step of a 300-node beam against
// Eigen's sparse conjugate gradient on the same system M(1 + 0.7 dt) + dt^2 K and right-hand side,
// from the same start, to the same residual; the library's whole step is timed as well. The
// peers' runs report the ratio of the times (FractylPhysics / peer), in thread processor time.

#include "Bench/FractylPhysics/BenchTiming.h"
#include "FractylPhysics/ClothManager.h"
#include "FractylPhysics/FEM.h"
#include "FractylPhysics/Netgen.h"
#include "FractylPhysics/VolumeMesh.h"
#include "Tests/FractylPhysics/MeshFixtures.h"

#include <BulletSoftBody/btSoftBody.h>
#include <BulletSoftBody/btSoftBodyHelpers.h>
#include <Eigen/IterativeLinearSolvers>
#include <Eigen/SparseCore>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace
{
using BenchTiming::Timed;

constexpr int kClothSize = 32;
constexpr float kSpacing = 0.1f;
constexpr float kStep = 1.0f / 120.0f;
constexpr int kWarmUpSteps = 120; ///< the cloth hangs and the beam bends before anything is timed

/// Milliseconds per iteration of the library's latest run, for the peer's run to compare with.
double s_fractylCloth = 0.0;
double s_fractylSolve = 0.0;

std::filesystem::path Scratch(const std::string& name)
{
    return std::filesystem::temp_directory_path() / ("FractylSoftBodyBench_" + name);
}

void FractylCloth(benchmark::State& state)
{
    const glm::vec3 gravity(0.0f, 0.0f, -9.8f), wind(0.05f, 0.01f, 0.0f);
    Fractyl::ClothManager manager(gravity, wind);
    const std::filesystem::path file = Scratch("cloth.xml");
    std::ofstream(file) << "<Cloths><Cloth><int name=\"width\">32</int><int name=\"height\">32</int>"
                           "<float name=\"distance\">0.1</float><float name=\"density\">1000000</float>"
                           "<float name=\"dampingRatio\">0.5</float><float name=\"frequency\">30</float>"
                           "</Cloth></Cloths>";
    Fractyl::SoftConstraintCloth* cloth = manager.CreateCloth(file.string(), glm::vec3(0.0f, 0.0f, 2.0f));
    for (int i = 0; i < kWarmUpSteps; ++i)
        manager.Update(kStep);
    s_fractylCloth = Timed(state, [&] { manager.Update(kStep); });
    state.counters["links"] = static_cast<double>(cloth->Constraints().size());
    std::filesystem::remove(file);
}

void BulletCloth(benchmark::State& state)
{
    btSoftBodyWorldInfo info;
    info.m_gravity = btVector3(0, 0, -0.98f); // the library's cloth feels a tenth of gravity
    info.m_sparsesdf.Initialize();
    const float half = kClothSize * kSpacing * 0.5f;
    std::unique_ptr<btSoftBody> cloth(btSoftBodyHelpers::CreatePatch(
        info, btVector3(-half, 0, 2 + half), btVector3(half, 0, 2 + half), btVector3(-half, 0, 2 - half),
        btVector3(half, 0, 2 - half), kClothSize, kClothSize, 0, true));
    cloth->generateBendingConstraints(2, cloth->appendMaterial());
    cloth->m_cfg.piterations = 10;
    cloth->setTotalMass(0.254f * kClothSize * kClothSize);
    for (int row = 0; row < kClothSize; ++row)
        cloth->setMass(row * kClothSize, 0); // the first column
    const auto step = [&] {
        cloth->predictMotion(kStep);
        cloth->solveConstraints();
        cloth->integrateMotion();
    };
    for (int i = 0; i < kWarmUpSteps; ++i)
        step();
    const double perStep = Timed(state, step);
    state.counters["links"] = cloth->m_links.size();
    if (s_fractylCloth > 0.0)
        state.counters["ratio"] = s_fractylCloth / perStep;
}

/// A beam of 12 x 5 x 5 nodes pinned at one end, bent for a second, with its next step's system
/// assembled.
struct Beam
{
    Beam()
    {
        nglib::Ng_Init();
        const std::filesystem::path file = Scratch("beam.vol");
        MeshFixtures::Save(MeshFixtures::Beam(11, 4, 4, 0.1f), file.string());
        const std::optional<Fractyl::VolumeMesh> mesh = Fractyl::LoadVolumeMesh(file.string());
        std::filesystem::remove(file);
        Fractyl::Material material;
        material.density = 100.0f;
        material.youngsModulus = 1e6f;
        material.poissonsRatio = 0.3f;
        std::string error;
        body.BuildFromMesh(*mesh, material, error);
        for (std::size_t n = 0; n < body.NodeCount(); ++n)
            if (body.Nodes()[n].position.x == 0.0f)
                body.ToggleNodeFixing(static_cast<int>(n));
        for (int i = 0; i < kWarmUpSteps; ++i)
            body.Step(kStep, gravity);
        body.ComputeRotations();
        body.AssembleStiffness();
        body.ComputeForces();
        body.ApplyPlasticity(kStep);
        body.AssembleSystem(kStep);
        for (const Fractyl::FEMBodyNode& node : body.Nodes())
            start.push_back(node.velocity);
    }
    ~Beam() { nglib::Ng_Exit(); }
    void Restart()
    {
        for (std::size_t n = 0; n < start.size(); ++n)
            body.Nodes()[n].velocity = start[n];
    }
    /// |b - A v| over the free nodes for the velocities now in the body.
    double Residual()
    {
        double sum = 0.0;
        for (std::size_t i = 0; i < body.NodeCount(); ++i)
        {
            if (body.Nodes()[i].fixed)
                continue;
            glm::vec3 r = body.RightHandSide()[i];
            for (std::size_t j = 0; j < body.NodeCount(); ++j)
                r -= body.A(i, j) * body.Nodes()[j].velocity;
            sum += glm::dot(r, r);
        }
        return std::sqrt(sum);
    }

    glm::vec3 gravity{0.0f, 0.0f, -9.8f};
    Fractyl::FEM body;
    std::vector<glm::vec3> start;
    double residual = 0.0; ///< of the library's solve
    int iterations = 0;
};

Beam& TheBeam()
{
    static Beam beam;
    return beam;
}

void FractylFEMSolve(benchmark::State& state)
{
    Beam& beam = TheBeam();
    s_fractylSolve = Timed(state, [&] {
        beam.Restart();
        beam.iterations = beam.body.SolveVelocities();
    });
    beam.residual = beam.Residual();
    state.counters["iterations"] = beam.iterations;
    state.counters["residual"] = beam.residual;
    state.counters["nodes"] = static_cast<double>(beam.body.NodeCount());
}

/// Eigen's conjugate gradient on the free nodes' rows: A_ff v_f = b_f - A_fc v_c.
template <class Preconditioner> void EigenFEMSolve(benchmark::State& state)
{
    Beam& beam = TheBeam();
    Fractyl::FEM& body = beam.body;
    std::vector<int> column(body.NodeCount(), -1);
    int free = 0;
    for (std::size_t n = 0; n < body.NodeCount(); ++n)
        if (!body.Nodes()[n].fixed)
            column[n] = free++;
    Eigen::VectorXf b(3 * free), guess(3 * free);
    std::vector<Eigen::Triplet<float>> entries;
    for (std::size_t i = 0; i < body.NodeCount(); ++i)
    {
        if (column[i] < 0)
            continue;
        glm::vec3 rhs = body.RightHandSide()[i];
        for (std::size_t j = 0; j < body.NodeCount(); ++j)
        {
            const glm::mat3& block = body.A(i, j);
            if (block == glm::mat3(0.0f))
                continue;
            if (column[j] < 0)
            {
                rhs -= block * beam.start[j];
                continue;
            }
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    entries.emplace_back(3 * column[i] + r, 3 * column[j] + c, block[c][r]);
        }
        for (int r = 0; r < 3; ++r)
        {
            b(3 * column[i] + r) = rhs[r];
            guess(3 * column[i] + r) = beam.start[i][r];
        }
    }
    Eigen::SparseMatrix<float> a(3 * free, 3 * free);
    a.setFromTriplets(entries.begin(), entries.end());

    Eigen::ConjugateGradient<Eigen::SparseMatrix<float>, Eigen::Lower | Eigen::Upper, Preconditioner> solver;
    solver.setTolerance(static_cast<float>(beam.residual / b.norm()));
    solver.setMaxIterations(1000);
    Eigen::VectorXf v;
    const double perSolve = Timed(state, [&] {
        solver.compute(a);
        v = solver.solveWithGuess(b, guess);
        benchmark::DoNotOptimize(v.data());
    });
    state.counters["iterations"] = static_cast<double>(solver.iterations());
    state.counters["residual"] = (b - a * v).norm();
    if (s_fractylSolve > 0.0)
        state.counters["ratio"] = s_fractylSolve / perSolve;
}

void FractylFEMStep(benchmark::State& state)
{
    Beam& beam = TheBeam();
    Timed(state, [&] { beam.body.Step(kStep, beam.gravity); });
}
} // namespace

BENCHMARK(FractylCloth)->Unit(benchmark::kMicrosecond);
BENCHMARK(BulletCloth)->Unit(benchmark::kMicrosecond);
BENCHMARK(FractylFEMSolve)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(EigenFEMSolve, Eigen::DiagonalPreconditioner<float>)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(EigenFEMSolve, Eigen::IdentityPreconditioner)->Unit(benchmark::kMicrosecond);
BENCHMARK(FractylFEMStep)->Unit(benchmark::kMicrosecond);
