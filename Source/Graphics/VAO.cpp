/*
 * Records buffer bindings and attributes in a vertex array between Create and Complete, then
 * replays them for indexed draws.
 */
#include "Graphics/VAO.h"

#include "Graphics/Graphics.h"
#include "Graphics/VBO.h"

#include <GL/glew.h>

VAO::~VAO()
{
    if (m_id && IsGlReady())
        glDeleteVertexArrays(1, &m_id);
}

void VAO::Create(unsigned count, unsigned mode)
{
    m_count = count;
    m_mode = mode;
    // Draw refuses the array until Complete is called again.
    m_complete = false;
    if (!IsGlReady())
        return;
    if (!m_id)
        glGenVertexArrays(1, &m_id);
    // Stays bound so that the index buffer and attributes set up next are recorded in it.
    glBindVertexArray(m_id);
}

void VAO::AddVBO(VBO* vbo)
{
    if (vbo)
        m_vbos.push_back(vbo);
}

void VAO::Complete()
{
    m_complete = true;
    if (m_id && IsGlReady())
        glBindVertexArray(0);
}

void VAO::Draw() const
{
    Draw(m_mode);
}

void VAO::Draw(unsigned mode) const
{
    if (!m_id || !m_complete || !IsGlReady())
        return;
    glBindVertexArray(m_id);
    // The null pointer is byte offset 0 in the recorded index buffer. Indices must be 32-bit, and
    // m_count counts indices: 12 triangles make 36.
    glDrawElements(mode, static_cast<GLsizei>(m_count), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
}
