#pragma once

#include "Graphics/GraphicsAPI.h"
#include "Graphics/Resource.h"

#include <glm/vec3.hpp>

class VAO;
class VBO;

// The base of everything Graphics can draw: a vertex array with its vertex and index buffers,
// filled by the derived class, and a bounding sphere. An object made with ownsBuffers deletes its
// buffers; a copy shares the buffers of its source and never deletes them. Main thread only.
class GRAPHICS_API RenderableObject : public Resource
{
public:
    explicit RenderableObject(bool ownsBuffers);
    RenderableObject(const RenderableObject& other);
    RenderableObject& operator=(const RenderableObject& other);
    ~RenderableObject() override;

    /// Loads the object's data again; nothing to do for an object without a source of its own.
    virtual void Reload();
    /// Draws with the GL program of that name.
    virtual void Draw(unsigned program);
    virtual void Draw();
    /// Draws the same indices as another primitive (an OpenGL mode).
    virtual void DrawPrimitive(unsigned mode);

    /// The sphere around the positions at the start of each vertex record; stride in bytes.
    void CreateBoundingSphere(const unsigned char* vertices, unsigned stride, unsigned count);
    const glm::vec3& GetCenter() const { return m_center; }
    float GetRadius() const { return m_radius; }

    /// The vertex buffer feeds bone weights and bone indices (attributes 4 and 5), so the object
    /// is drawn with the skinned shader.
    bool HasSkinnedLayout() const;

    VAO* GetVAO() const { return m_vao; }
    VBO* GetVBO() const { return m_vbo; }
    VBO* GetEBO() const { return m_ebo; }

protected:
    VAO* m_vao = nullptr;
    /// The vertex (array) buffer.
    VBO* m_vbo = nullptr;
    /// The index (element) buffer.
    VBO* m_ebo = nullptr;
    bool m_ownsBuffers;
    glm::vec3 m_center{0.0f};
    float m_radius = 0.0f;

private:
    void ReleaseBuffers();
};
