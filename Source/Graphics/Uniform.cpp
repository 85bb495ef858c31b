/*
 * Ties a named shader input to memory owned elsewhere and sends that memory's current content at
 * each Upload. Only the pointer is kept, so changed values reach the shader without a new Uniform,
 * and the memory has to hold m_count elements of the given type.
 */
#include "Graphics/Uniform.h"

#include "Graphics/GLSLShader.h"
#include "Graphics/Graphics.h"

#include <GL/glew.h>

Uniform::Uniform(const GLSLShader* shader, void* data, const std::string& name, int count, UniformType type)
    : m_shader(shader), m_data(data), m_name(name), m_count(count), m_type(type)
{
}

void Uniform::Upload() const
{
    if (!m_shader || !m_data || m_count <= 0 || !IsGlReady())
        return;
    // A shader's program is linked once, so its locations never move.
    if (m_location == kUnresolved)
        m_location = m_shader->GetUniformLocation(m_name);
    // The unresolved marker -2 differs from GL's -1 for an absent name, so a cached -1 ends here
    // without another lookup.
    const int location = m_location;
    if (location < 0)
        return;

    const auto* floats = static_cast<const GLfloat*>(m_data);
    // The count is in elements, not floats: 2 vec3 read 6 floats and 96 mat4 read 1536. GL_FALSE
    // means column-major matrices, which is how glm stores them.
    switch (m_type)
    {
    case e_uniformInt:
        glUniform1iv(location, m_count, static_cast<const GLint*>(m_data));
        break;
    case e_uniformFloat:
        glUniform1fv(location, m_count, floats);
        break;
    case e_uniformVec2:
        glUniform2fv(location, m_count, floats);
        break;
    case e_uniformVec3:
        glUniform3fv(location, m_count, floats);
        break;
    case e_uniformVec4:
        glUniform4fv(location, m_count, floats);
        break;
    case e_uniformMat3:
        glUniformMatrix3fv(location, m_count, GL_FALSE, floats);
        break;
    case e_uniformMat4:
        glUniformMatrix4fv(location, m_count, GL_FALSE, floats);
        break;
    }
}
