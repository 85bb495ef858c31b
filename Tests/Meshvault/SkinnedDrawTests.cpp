// A skinned limb drawn on a private X server: with one joint posed at a quarter turn, the pixels
// show the bent segment where the pose puts it and nothing where the unposed one would stand.

#include "Graphics/FreeCamera.h"
#include "Graphics/RenderPrototype.h"
#include "Graphics/ResourceManager.h"
#include "Graphics/SceneRenderer.h"
#include "Graphics/Uniform.h"
#include "Meshvault/AnimationComponent.h"
#include "Meshvault/AnimationDataSet.h"
#include "Meshvault/Skeleton.h"
#include "Tests/Graphics/GlFixture.h"
#include "Tests/Meshvault/MeshvaultTestSupport.h"
#include "Windows/WinSettings.h"

namespace
{
class SkinnedDraw : public Testing::GlTest
{
protected:
    void TearDown() override
    {
        m_uniform.reset();
        GlTest::TearDown();
    }

    /// Draws the model seen from the side, posed by the uniform (the bind pose without), and
    /// reads the frame back.
    std::vector<unsigned char> DrawFromTheSide(const RenderPrototype& prototype, const Uniform* skinning)
    {
        SDL_GL_GetDrawableSize(WinSettings::Get()->GetWindow(), &m_width, &m_height);
        FreeCamera& camera = SceneRenderer::Get().GetCamera();
        camera.SetPosition({8, 0, 1});
        camera.SetTarget({0, 0, 1});
        SceneRenderer::Get().BeginFrame(m_width, m_height);
        SceneRenderer::Get().Draw(prototype, glm::mat4(1.0f), glm::vec3(0.0f), skinning);
        return ReadFrame(m_width, m_height);
    }

    bool At(const std::vector<unsigned char>& pixels, const glm::vec3& point) const
    {
        return Drawn(pixels, m_width, m_height, SceneRenderer::Get().GetViewProjection(), point);
    }

    int m_width = 0;
    int m_height = 0;
    std::unique_ptr<Uniform> m_uniform;
};

TEST_F(SkinnedDraw, ALimbBentAtItsSecondJointIsDrawnWhereThePosePutsIt)
{
    // Two segments of length 1 standing on the origin; the pose turns joint 1 (at z = 1) a
    // quarter about x, so the upper segment points along -y at height 1.
    const glm::quat quarter = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
    Model* model = Testing::LoadModel(ModelWriter::EncodeModel(Testing::TwoSegmentLimb(
                                          {ModelWriter::Pose(2, 1.0f, {glm::quat(1, 0, 0, 0), quarter})})))
                       .release();
    ASSERT_NE(model, nullptr);
    model->Initialize();
    ResourceManager::Get().RegisterResource(model, "Limb");
    RenderPrototype* prototype = SceneRenderer::Get().GetPrototype("Limb");
    ASSERT_NE(prototype, nullptr);
    ASSERT_EQ(prototype->GetShader(), SceneRenderer::Get().GetShader(true))
        << "bone attributes: the skinned variant";

    const glm::vec3 upper(0, 0, 1.6f), bent(0, -0.6f, 1.0f), lower(0, 0, 0.4f);
    const std::vector<unsigned char> unposed = DrawFromTheSide(*prototype, nullptr);
    EXPECT_TRUE(At(unposed, lower));
    EXPECT_TRUE(At(unposed, upper)) << "the bind pose stands straight";
    EXPECT_FALSE(At(unposed, bent));

    const Skeleton& skeleton = model->GetAnimationDataSet()->GetSkeleton();
    Animation pose;
    pose.animationData = model->GetAnimationDataSet()->GetAnimationMap()[0].get();
    pose.currentJointPoseFrame = {0, 0};
    std::vector<glm::mat4> matrices(2);
    skeleton.ComputeJointMatrixBuffer(pose, matrices, 0.0f);
    skeleton.ComputeSkinningMatrixBuffer(matrices);
    m_uniform = std::make_unique<Uniform>(prototype->GetShader(), matrices.data(), "skinningMatrices", 2,
                                          e_uniformMat4);

    const std::vector<unsigned char> posed = DrawFromTheSide(*prototype, m_uniform.get());
    EXPECT_TRUE(At(posed, lower));
    EXPECT_TRUE(At(posed, bent)) << "the bent segment";
    EXPECT_TRUE(At(posed, bent + glm::vec3(0, -0.3f, 0)));
    EXPECT_FALSE(At(posed, upper)) << "nothing where the unposed segment would stand";
    ResourceManager::Get().ReleaseAll();
}
} // namespace
