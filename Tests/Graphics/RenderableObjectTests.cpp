/*
 * Tests RenderableObject and the buffer classes under it on the CPU side alone, with no GL
 * context. The bounding sphere is computed from raw vertex records laid out in memory by a helper.
 * The buffer tests use a subclass that fills its vertex array and buffers in its constructor, then
 * read the recorded layout back and check who owns the buffers after copying.
 */
#include "Graphics/Graphics.h"
#include "Graphics/RenderableObject.h"
#include "Graphics/VAO.h"
#include "Graphics/VBO.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace
{
// A renderable object whose buffers are filled as a model fills them, without a GL context.
class TestObject : public RenderableObject
{
public:
    TestObject() : RenderableObject(true)
    {
        m_vao = new VAO();
        m_vbo = new VBO();
        m_ebo = new VBO();
        m_vao->Create(6, 4);
        m_vbo->Create(0x8892);
        // Passes a size without data, which must still be recorded as the buffer's byte count.
        m_vbo->SendDataToBuffer(0x88E4, nullptr, 96);
        m_vbo->EnableAttribute(0, 3, 5, 0);
        // Stride and offset count 4-byte units, not bytes: this attribute starts at unit 3, right
        // after the three position floats, in records of 5.
        m_vbo->EnableIAttribute(4, 2, 5, 3);
        m_vao->AddVBO(m_vbo);
        m_ebo->Create(0x8893);
        m_vao->AddVBO(m_ebo);
        m_vao->Complete();
    }
};

/// Records of a position and two more floats, starting one byte in, so positions are unaligned.
std::vector<unsigned char> Records(const std::vector<glm::vec3>& positions, unsigned stride)
{
    // The stride must be at least sizeof(glm::vec3), 12 bytes, or the copy of the last position
    // would run past the end of the vector.
    std::vector<unsigned char> bytes(1 + positions.size() * stride, 0xAB);
    for (std::size_t i = 0; i < positions.size(); ++i)
        std::memcpy(bytes.data() + 1 + i * stride, &positions[i], sizeof(glm::vec3));
    return bytes;
}

TEST(RenderableObject, BoundingSphereCoversThePositionsOfEveryRecord)
{
    const unsigned stride = 5 * sizeof(float);
    // The x values span -1 to 3, y -2 to 2 and z 0 to 4, so the middle is (1, 0, 2). The first
    // position is (-2, 0, -2) away from it, which gives sqrt(8); half the box's diagonal would be
    // sqrt(12), a looser sphere.
    std::vector<unsigned char> bytes = Records({{-1, 0, 0}, {3, 0, 0}, {1, 2, 0}, {1, -2, 4}, {1.5f, 0, 2}}, stride);
    RenderableObject object(false);
    object.CreateBoundingSphere(bytes.data() + 1, stride, 5);
    EXPECT_FLOAT_EQ(object.GetCenter().x, 1.0f);
    EXPECT_FLOAT_EQ(object.GetCenter().y, 0.0f);
    EXPECT_FLOAT_EQ(object.GetCenter().z, 2.0f);
    EXPECT_FLOAT_EQ(object.GetRadius(), std::sqrt(8.0f)) << "the four outer positions lie on the sphere";

    // The object still holds the sphere from above, so no records, or no data, must reset the
    // radius and not merely leave it alone.
    object.CreateBoundingSphere(bytes.data() + 1, stride, 0);
    EXPECT_EQ(object.GetRadius(), 0.0f);
    object.CreateBoundingSphere(nullptr, stride, 4);
    EXPECT_EQ(object.GetRadius(), 0.0f);
}

TEST(RenderableObject, BuffersKeepTheirLayoutWithoutAContext)
{
    ASSERT_FALSE(IsGlReady());
    TestObject object;
    EXPECT_EQ(object.GetVAO()->GetCount(), 6u);
    EXPECT_EQ(object.GetVAO()->GetMode(), 4u);
    EXPECT_TRUE(object.GetVAO()->IsComplete());
    EXPECT_EQ(object.GetVAO()->GetVBOs().size(), 2u);
    EXPECT_EQ(object.GetVBO()->GetTarget(), 0x8892u);
    EXPECT_EQ(object.GetVBO()->GetByteCount(), 96u);
    EXPECT_EQ(object.GetVBO()->GetId(), 0u);
    ASSERT_EQ(object.GetVBO()->GetAttributes().size(), 2u);
    const VBO::Attribute& second = object.GetVBO()->GetAttributes()[1];
    EXPECT_EQ(second.index, 4);
    EXPECT_EQ(second.offset, 3);
    EXPECT_TRUE(second.integer);
    // Nothing to compare here: both draw calls only have to return when there is no context.
    object.Draw();
    object.DrawPrimitive(1);
}

TEST(RenderableObject, ACopySharesTheBuffersAndNeverDeletesThem)
{
    auto* original = new TestObject();
    RenderableObject copy(*original);
    RenderableObject assigned(false);
    assigned = *original;
    EXPECT_EQ(copy.GetVAO(), original->GetVAO());
    EXPECT_EQ(assigned.GetEBO(), original->GetEBO());

    // The copies go first and the original's buffers are still whole; the sanitizer sees the rest.
    {
        RenderableObject shortLived(*original);
    }
    EXPECT_EQ(original->GetVAO()->GetCount(), 6u);
    // copy and assigned live until the end of the test, so they are destroyed after the original.
    // Their destructors must not touch the buffer pointers they still hold.
    delete original;
}
} // namespace
