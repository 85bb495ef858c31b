/*
 * Holds the vertex array and buffers of a drawable mesh together with its bounding sphere. One
 * object at most deletes a given set through its ownership flag, since copies share the pointers
 * without owning them. Drawing goes through the vertex array and does nothing while there is none.
 * The vertex buffer's attribute list tells whether the layout is skinned.
 */
#include "Graphics/RenderableObject.h"

#include "Graphics/Graphics.h"
#include "Graphics/VAO.h"
#include "Graphics/VBO.h"

#include <GL/glew.h>
#include <algorithm>
#include <cstring>
#include <glm/geometric.hpp>

RenderableObject::RenderableObject(bool ownsBuffers) : m_ownsBuffers(ownsBuffers) {}

// The copy borrows the buffers, so it must not draw after their owner has released them.
RenderableObject::RenderableObject(const RenderableObject& other)
    : Resource(other), m_vao(other.m_vao), m_vbo(other.m_vbo), m_ebo(other.m_ebo), m_ownsBuffers(false),
      m_center(other.m_center), m_radius(other.m_radius)
{
}

RenderableObject& RenderableObject::operator=(const RenderableObject& other)
{
    // Without this check, self-assignment would release the buffers and then copy back null
    // pointers.
    if (this == &other)
        return *this;
    ReleaseBuffers();
    m_vao = other.m_vao;
    m_vbo = other.m_vbo;
    m_ebo = other.m_ebo;
    m_ownsBuffers = false;
    m_center = other.m_center;
    m_radius = other.m_radius;
    return *this;
}

RenderableObject::~RenderableObject()
{
    ReleaseBuffers();
}

void RenderableObject::ReleaseBuffers()
{
    if (m_ownsBuffers)
    {
        delete m_vao;
        delete m_vbo;
        delete m_ebo;
    }
    m_vao = nullptr;
    m_vbo = nullptr;
    m_ebo = nullptr;
}

void RenderableObject::Reload() {}

void RenderableObject::Draw(unsigned program)
{
    if (IsGlReady())
        glUseProgram(program);
    Draw();
}

void RenderableObject::Draw()
{
    if (m_vao)
        m_vao->Draw();
}

void RenderableObject::DrawPrimitive(unsigned mode)
{
    if (m_vao)
        m_vao->Draw(mode);
}

void RenderableObject::CreateBoundingSphere(const unsigned char* vertices, unsigned stride, unsigned count)
{
    m_center = glm::vec3(0.0f);
    m_radius = 0.0f;
    // A stride too short to hold a position leaves the zero sphere at the origin, as empty input
    // does.
    if (!vertices || count == 0 || stride < sizeof(glm::vec3))
        return;

    // Records need not be float-aligned, so positions are copied out.
    auto position = [&](unsigned i)
    {
        glm::vec3 p;
        std::memcpy(&p, vertices + static_cast<std::size_t>(i) * stride, sizeof(p));
        return p;
    };

    // The centre of the bounding box, then the farthest position from it.
    glm::vec3 low = position(0);
    glm::vec3 high = low;
    for (unsigned i = 1; i < count; ++i)
    {
        const glm::vec3 p = position(i);
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    // The sphere encloses all positions but need not be the smallest. For (0,0,0), (4,0,0) and
    // (0,2,0) the centre is (2,1,0) and the radius about 2.24.
    m_center = (low + high) * 0.5f;
    for (unsigned i = 0; i < count; ++i)
        m_radius = std::max(m_radius, glm::length(position(i) - m_center));
}

bool RenderableObject::HasSkinnedLayout() const
{
    if (!m_vbo)
        return false;
    const std::vector<VBO::Attribute>& attributes = m_vbo->GetAttributes();
    auto feeds = [&](int index)
    {
        return std::any_of(attributes.begin(), attributes.end(),
                           [&](const VBO::Attribute& a) { return a.index == index; });
    };
    // Both attribute indices must be fed; a buffer with only one of them does not count as
    // skinned.
    return feeds(4) && feeds(5);
}
