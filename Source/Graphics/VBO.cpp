/*
 * Holds one GL buffer and describes how vertex attributes read from it. Create has to come first,
 * as it sets the target and the GL name that the later calls bind. Filling or enabling binds the
 * buffer, so both belong between VAO::Create and VAO::Complete, where the vertex array records the
 * index buffer and the attributes.
 */
#include "Graphics/VBO.h"

#include "Graphics/Graphics.h"

#include <GL/glew.h>
#include <cstdint>

VBO::~VBO()
{
    if (m_id && IsGlReady())
        glDeleteBuffers(1, &m_id);
}

void VBO::Create(unsigned target)
{
    m_target = target;
    if (IsGlReady() && !m_id)
        glGenBuffers(1, &m_id);
}

void VBO::SendDataToBuffer(int usage, const void* data, unsigned bytes)
{
    m_bytes = bytes;
    if (!m_id || !IsGlReady())
        return;
    glBindBuffer(m_target, m_id);
    // Replaces the whole store, so earlier content is gone whatever its size.
    glBufferData(m_target, static_cast<GLsizeiptr>(bytes), data, static_cast<GLenum>(usage));
}

void VBO::EnableAttribute(int index, int components, int stride, int offset)
{
    Enable({index, components, stride, offset, false});
}

void VBO::EnableIAttribute(int index, int components, int stride, int offset)
{
    Enable({index, components, stride, offset, true});
}

void VBO::Enable(const Attribute& attribute)
{
    m_attributes.push_back(attribute);
    if (!m_id || !IsGlReady())
        return;

    // Floats become bytes here: a stride of 8 and an offset of 6 give 32 and 24. Four
    // unsigned-byte bone indices fill exactly one such unit.
    const GLsizei strideBytes = static_cast<GLsizei>(attribute.stride * sizeof(float));
    const void* offsetBytes =
        reinterpret_cast<const void*>(static_cast<std::uintptr_t>(attribute.offset) * sizeof(float));
    // The pointer calls below record whichever array buffer is bound at that moment, so the bind
    // has to precede them.
    glBindBuffer(m_target, m_id);
    if (attribute.integer)
        glVertexAttribIPointer(attribute.index, attribute.components, GL_UNSIGNED_BYTE, strideBytes,
                               offsetBytes);
    else
        glVertexAttribPointer(attribute.index, attribute.components, GL_FLOAT, GL_FALSE, strideBytes,
                              offsetBytes);
    glEnableVertexAttribArray(attribute.index);
}
