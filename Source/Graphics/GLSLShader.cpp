#include "Graphics/GLSLShader.h"

#include "Graphics/Graphics.h"

#include <GL/glew.h>
#include <utility>

GLSLShader::GLSLShader(std::string name, unsigned program) : m_name(std::move(name)), m_program(program) {}

int GLSLShader::GetUniformLocation(const std::string& name) const
{
    if (!m_program || !IsGlReady())
        return -1;
    return glGetUniformLocation(m_program, name.c_str());
}
