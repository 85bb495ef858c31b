#pragma once

#include "Graphics/GraphicsAPI.h"

#include <string>

// A GL shader program under a name: compiled and linked by Build while a context is ready, or
// given as a program linked elsewhere. Main thread only.
class GRAPHICS_API GLSLShader
{
public:
    explicit GLSLShader(std::string name, unsigned program = 0);
    /// Deletes a program it linked itself, while the context is there.
    ~GLSLShader();
    GLSLShader(const GLSLShader&) = delete;
    GLSLShader& operator=(const GLSLShader&) = delete;

    /// Compiles both stages and links them. False, with GL's log written to "Log_Graphics.txt"
    /// under the shader's name, when a stage does not compile, the program does not link or no
    /// context is ready; the program then stays 0.
    bool Build(const std::string& vertexSource, const std::string& fragmentSource);

    const std::string& GetName() const { return m_name; }
    unsigned GetProgram() const { return m_program; }
    /// The location of a uniform; -1 without a program or a GL context.
    int GetUniformLocation(const std::string& name) const;

private:
    /// A compiled stage, or 0 after logging why not.
    unsigned CompileStage(unsigned stage, const std::string& source) const;
    void LogProblem(const std::string& what, const std::string& glLog) const;

    std::string m_name;
    unsigned m_program;
    /// The program was linked by Build, so the shader deletes it.
    bool m_ownsProgram = false;
};
