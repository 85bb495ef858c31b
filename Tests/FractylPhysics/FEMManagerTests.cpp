// The finite-element manager: its place among the world's systems and the references it
// publishes, bodies stepped in creation order, meshes and materials that make no body, a world
// without finite elements, and a real mesh that nglib makes from an STL file.

#include "Tests/FractylPhysics/SoftBodyTestSupport.h"

#include "FractylPhysics/IFtSystem.h"
#include "FractylPhysics/VolumeMesh.h"

#include <filesystem>
#include <fstream>
#include <functional>

using namespace SoftBodyTesting;
using Fractyl::ClothManager;
using Fractyl::FEM;
using Fractyl::FEMManager;

namespace
{
// The helpers read only the live world's list of systems and plain text, so they can be called
// wherever a test still has a world or a log.
class FEMManagerTest : public SoftBodyTest
{
protected:
    // Keeps the order of the world's list, so comparing the result with a literal vector checks
    // names, count and order at once.
    std::vector<std::string> SystemNames()
    {
        std::vector<std::string> names;
        for (const auto& system : World().systems)
            names.push_back(system->GetName());
        return names;
    }
    // Resumes one character after each hit, so overlapping hits count too: "aa" occurs twice in
    // "aaa".
    static std::size_t Occurrences(const std::string& text, const std::string& part)
    {
        std::size_t count = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }
};

TEST_F(FEMManagerTest, IsTheWorldsSecondSystemWhileTheWorldLasts)
{
    EXPECT_EQ((std::vector<std::string>{"DebugDrawer", "FEMManager", "ClothManager"}), SystemNames());
    ASSERT_NE(nullptr, FEMManager::Current());
    EXPECT_EQ(World().systems[1].get(), FEMManager::Current());
    EXPECT_EQ(World().systems[2].get(), ClothManager::Current());
    // These are assertions because the capacity checks below go through the same pointers.
    ASSERT_NE(nullptr, FEMManager::NodePool());
    ASSERT_NE(nullptr, FEMManager::ElementPool());
    ASSERT_NE(nullptr, FEMManager::IslandSet());
    EXPECT_EQ(150, FEMManager::NodePool()->Capacity());
    EXPECT_EQ(100, FEMManager::ElementPool()->Capacity());

    // The world is gone after this call, so the fixture's pointer is cleared too. The checks that
    // follow use only the static accessors, which must answer null rather than keep pointing into
    // the destroyed manager.
    DestroyFractylPhysics();
    m_world = nullptr;
    EXPECT_EQ(nullptr, FEMManager::Current());
    EXPECT_EQ(nullptr, FEMManager::NodePool());
    EXPECT_EQ(nullptr, FEMManager::ElementPool());
    EXPECT_EQ(nullptr, FEMManager::IslandSet());
    EXPECT_EQ(nullptr, ClothManager::Current());
}

TEST_F(FEMManagerTest, StepsItsBodiesInCreationOrder)
{
    FEM* first = MakeBody(MeshFixtures::CubeOfFive(), "rubber", "first.vol");
    FEM* second = MakeBody(MeshFixtures::Tetrahedron(), "rubber", "second.vol");
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    // The bodies form a linked list with a first, a last and a count. For two bodies, the three
    // pointer checks below fix the whole order.
    const auto& bodies = FEMManager::Current()->Bodies();
    EXPECT_EQ(2, bodies.count);
    EXPECT_EQ(first, bodies.first);
    EXPECT_EQ(second, first->next);
    EXPECT_EQ(second, bodies.last);
    // Both centres are copied before stepping, and each body is compared with its own start, so a
    // manager that stepped only the first body would fail.
    const glm::vec3 a = first->CentreOfMass(), b = second->CentreOfMass();
    Steps(3);
    EXPECT_LT(first->CentreOfMass().z, a.z);
    EXPECT_LT(second->CentreOfMass().z, b.z);
}

// One unusable input and the log text it must cause. The table fills the fields by position, so
// their order here matters.
struct BadCase
{
    // The bare name; the test puts "body-" or "island-" before it.
    const char* file;
    const char* material;
    std::function<void(const std::string& path)> write; ///< null: the file does not exist
    // Part of the logged message, looked for from the file's name onwards.
    const char* reason;
};

/// A Netgen mesh file holding one pyramid: nglib adds tetrahedra only, so it is written as text.
void SavePyramid(const std::string& path)
{
    // In the element's line, the second number is its corner count, 5, and the numbers 1 to 5
    // after it name the points. The stream is a temporary, so the file is flushed and closed at
    // the end of the statement, before anything loads it.
    std::ofstream{path} << "mesh3d\ndimension\n3\ngeomtype\n0\n\nvolumeelements\n1\n1 5 1 2 3 4 5\n\n"
                           "points\n5\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n0.5 0.5 1\n\nendmesh\n";
}

TEST_F(FEMManagerTest, MeshesAndMaterialsThatCannotBeUsedMakeNoBodyAndNoIsland)
{
    // Turns a mesh into a writer that takes its path later, since each case is written under two
    // names. The mesh is captured by value, so the writer stays valid on its own.
    const auto save = [](MeshFixtures::Mesh mesh) { return [mesh](const std::string& p) { MeshFixtures::Save(mesh, p); }; };
    MeshFixtures::Mesh flat = MeshFixtures::Tetrahedron();
    // Puts the fourth corner in the plane of the other three, so the element is well formed but
    // encloses no volume.
    flat.points[3] = {0.3f, 0.3f, 0.0f};
    // The points stay, so the reader gets past the "no points" check and has to notice the missing
    // elements.
    MeshFixtures::Mesh pointsOnly = MeshFixtures::Tetrahedron();
    pointsOnly.tetrahedra.clear();
    // Each row spoils one thing. The last three use a good cube, so only the material can be at
    // fault, and the pyramid has points and a volume element, just not a tetrahedron.
    const BadCase cases[] = {
        {"missing.vol", "rubber", nullptr, "cannot be opened"},
        {"empty.vol", "rubber", [](const std::string& p) { std::ofstream{p}; }, "no points"},
        {"junk.vol", "rubber", [](const std::string& p) { std::ofstream{p} << "not a mesh\n1 2 3\n"; }, "no points"},
        {"points.vol", "rubber", save(pointsOnly), "no tetrahedra"},
        {"pyramid.vol", "rubber", SavePyramid, "no tetrahedra"},
        {"flat.vol", "rubber", save(flat), "usable volume"},
        {"unknown.vol", "unobtainium", save(MeshFixtures::CubeOfFive()), "no material \"unobtainium\""},
        {"weightless.vol", "weightless", save(MeshFixtures::CubeOfFive()), "mass is not positive"},
        {"incompressible.vol", "incompressible", save(MeshFixtures::CubeOfFive()), "finite stiffness"},
    };
    // The same files make neither a body nor an island; an island takes nothing from the pools.
    const std::string kinds[] = {"body-", "island-"};
    // Two kinds times nine cases give eighteen different file names, which is what lets the shared
    // log be matched case by case afterwards.
    for (const std::string& kind : kinds)
        for (const BadCase& c : cases)
        {
            // The file is written by its full path but loaded by this bare name, which is also the
            // name looked for in the log.
            const std::string file = kind + c.file;
            SCOPED_TRACE(file);
            // Calling an empty std::function throws, so the missing file's row has to skip the
            // write.
            if (c.write)
                c.write((m_dir.Path() / file).string());
            if (kind == "body-")
                EXPECT_EQ(nullptr, CreateFractylFEM(file.c_str(), c.material));
            else
                EXPECT_EQ(nullptr, CreateFractylFemIsland(file.c_str(), c.material, glm::vec3(0)));
            // Checked after each case and not once at the end, so anything left behind is reported
            // under the file that left it. The pools must be back at zero even when a load fails
            // late, as with a bad material.
            EXPECT_EQ(0, FEMManager::Current()->Bodies().count);
            EXPECT_TRUE(FEMManager::IslandSet()->Islands().empty());
            EXPECT_TRUE(FEMManager::IslandSet()->Triangles().empty());
            EXPECT_EQ(0, FEMManager::NodePool()->Count());
            EXPECT_EQ(0, FEMManager::ElementPool()->Count());
        }
    // The world must still step after all the rejected loads.
    Steps(2);
    const std::string log = LogAfterDestroy();
    for (const std::string& kind : kinds)
        for (const BadCase& c : cases)
        {
            // The quotes make the search match the whole name as the log prints it.
            const std::string file = "\"" + kind + c.file + "\"";
            SCOPED_TRACE(file);
            // Exactly one mention means that a rejected file is reported, and reported once.
            EXPECT_EQ(1u, Occurrences(log, file)) << log;
            const std::size_t line = log.find(file);
            // Starting at the file's own mention keeps an earlier case's message from counting:
            // the "no points" of empty.vol cannot stand in for that of junk.vol.
            EXPECT_NE(std::string::npos, log.find(c.reason, line)) << log;
        }
}

TEST_F(FEMManagerTest, PointNumbersOutsideTheMeshRejectIt)
{
    // nglib stores numbers beyond its points as it is given them; only the reader can refuse them.
    // (Below 1 it writes outside its own arrays.)
    for (bool surface : {false, true})
    {
        // The first round spoils the volume element and the second the surface element; the other
        // element stays valid each time.
        SCOPED_TRACE(surface);
        nglib::Ng_Mesh* mesh = nglib::Ng_NewMesh();
        for (const glm::vec3& p : MeshFixtures::Tetrahedron().points)
        {
            // nglib takes coordinates as doubles, while the fixture stores floats.
            double x[3] = {p.x, p.y, p.z};
            nglib::Ng_AddPoint(mesh, x);
        }
        // nglib numbers points from 1 and the mesh has four, so 5 is the first number out of
        // range. In the surface round this element is {1, 3, 2, 4}, and the triangle's 9 is the
        // bad number.
        int tetrahedron[NG_VOLUME_ELEMENT_MAXPOINTS] = {1, 3, 2, surface ? 4 : 5};
        nglib::Ng_AddVolumeElement(mesh, nglib::NG_TET, tetrahedron);
        int triangle[NG_SURFACE_ELEMENT_MAXPOINTS] = {surface ? 9 : 1, 2, 3};
        nglib::Ng_AddSurfaceElement(mesh, nglib::NG_TRIG, triangle);
        // An expectation rather than an assertion, so that the mesh is still deleted when it
        // fails; the test owns it throughout.
        EXPECT_FALSE(Fractyl::ReadVolumeMesh(mesh, "in memory"));
        nglib::Ng_DeleteMesh(mesh);
    }
    const std::string log = LogAfterDestroy();
    // One message of each sort over the two rounds shows that each mesh was refused for its own
    // bad element.
    EXPECT_EQ(1u, Occurrences(log, "volume element 1 names a point that does not exist")) << log;
    EXPECT_EQ(1u, Occurrences(log, "surface element 1 names a point that does not exist")) << log;
}

// Expectations failing in the child would not reach the parent, so every check is folded into one
// bool that becomes the exit code. It is worked out before the world is destroyed, because it
// reads the world's systems. The three counts start at 1, so their sum of 0 shows that the getters
// wrote to them.
TEST(FEMManagerDisabled, AWorldWithoutFiniteElementsAnswersNullFalseAndZero)
{
    // The switch lasts for the process, so the world lives in a child of its own.
    EXPECT_EXIT(
        {
            Testing::ScratchDir dir;
            MeshFixtures::Save(MeshFixtures::CubeOfFive(), "cube.vol");
            dir.Write("SoftResources.xml", kResources);
            dir.Write("SoftMaterials.xml", kMaterials);
            DisableFEMBodies();
            IFtPhysics* world = CreateFractylPhysics();
            world->Init();
            const auto& systems = static_cast<FtPhysics*>(world)->systems;
            world->LoadResources("SoftResources.xml");
            ToggleNodeFixing(0);
            ApplyForceToNode(0, glm::vec3(1));
            ToggleFemIslandStiffnessWarp();
            ToggleFEMFracture();
            ToggleFEMPlasticity();
            ToggleFractureStiffnessWarp();
            int normals = 1;
            int points = 1;
            int coords = 1;
            const bool ok = systems.size() == 2 && systems[0]->GetName() == "DebugDrawer" &&
                            systems[1]->GetName() == "ClothManager" && !FEMManager::Current() &&
                            !FEMManager::NodePool() && !FEMManager::IslandSet() &&
                            !CreateFractylFEM("cube.vol", "rubber") &&
                            !CreateFractylFemIsland("cube.vol", "rubber", glm::vec3(0)) &&
                            !GetFemIslandSurfaceNormals(normals) && !GetFemIslandSurfacePoints(points) &&
                            !GetFemIslandTextureCoords(coords) && normals + points + coords == 0 &&
                            !GetGlobalStiffnessWarp() && !GetFEMFracture() && !GetFEMPlasticity() &&
                            !GetFractureStiffnessWarp();
            world->SetThreadCount(2);
            world->Update(1.0f / 120.0f);
            DestroyFractylPhysics();
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(FEMManagerTest, NglibsMeshOfAnStlFileLoadsAndSteps)
{
    const std::string stl = "/usr/share/doc/netgen/examples/part1.stl";
    ASSERT_TRUE(std::filesystem::exists(stl)) << stl << " comes with Debian's netgen-doc";
    ASSERT_TRUE(MeshFixtures::MeshStl(stl, 100.0, (m_dir.Path() / "part1.vol").string()));
    // The cast keeps a null pointer null, so the check below still catches a failed load.
    FEM* body = static_cast<FEM*>(CreateFractylFEM("part1.vol", "rubber"));
    ASSERT_NE(nullptr, body);
    // The mesher decides the exact counts, so only lower bounds are checked.
    EXPECT_GT(body->NodeCount(), 100u);
    EXPECT_GT(body->Elements().size(), body->NodeCount());
    for (const Fractyl::FEMBodyElement& e : body->Elements())
        ASSERT_GT(e.volume, 0.0f);
    const float start = body->CentreOfMass().z;
    // Sixty steps of 1/120 s make the half second, so the expected drop is 0.5 * 9.8 * 0.25 =
    // 1.225.
    Steps(60);
    for (const Fractyl::FEMBodyNode& node : body->Nodes())
        ASSERT_TRUE(Finite(node.position));
    // Half a second of falling, as a rigid body would.
    EXPECT_NEAR(start - 0.5f * 9.8f * 0.25f, body->CentreOfMass().z, 0.1f);
    // Starts at zero, so a positive value must have come from the call.
    int count = 0;
    body->GetPositions(count);
    EXPECT_GT(count, 0);
}
} // namespace
