#pragma once

#include "Graphics/GraphicsAPI.h"

#include <string>

// A GL shader program under a name. The stand-in compiles nothing: the program stays 0 until a
// renderer links one. Main thread only.
class GRAPHICS_API GLSLShader
{
public:
    explicit GLSLShader(std::string name, unsigned program = 0);

    const std::string& GetName() const { return m_name; }
    unsigned GetProgram() const { return m_program; }
    /// The location of a uniform; -1 without a program or a GL context.
    int GetUniformLocation(const std::string& name) const;

private:
    std::string m_name;
    unsigned m_program;
};
