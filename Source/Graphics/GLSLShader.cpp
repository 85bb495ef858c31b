/*
 * Builds GL programs from source text and looks up their uniforms. Build compiles the vertex
 * stage, then the fragment stage, links both and only then replaces the held program. Each failure
 * is written to the graphics log under the shader's name and frees the GL objects made so far. The
 * ownership flag separates programs linked here from one passed to the constructor.
 */
#include "Graphics/GLSLShader.h"

#include "Base/Log.h"
#include "Graphics/Graphics.h"

#include <GL/glew.h>
#include <utility>

namespace
{
/// The info log of a shader stage or a program, read with the getters of its kind.
std::string InfoLog(GLuint object, PFNGLGETSHADERIVPROC getParameter, PFNGLGETSHADERINFOLOGPROC getLog)
{
    GLint length = 0;
    getParameter(object, GL_INFO_LOG_LENGTH, &length);
    std::string text(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0)
        getLog(object, length, nullptr, text.data());
    // GL counts the terminating null in the length, so going through c_str() drops it: a length of
    // 6 yields five characters.
    return text.c_str();
}
} // namespace

GLSLShader::GLSLShader(std::string name, unsigned program) : m_name(std::move(name)), m_program(program) {}

GLSLShader::~GLSLShader()
{
    // A program given to the constructor is left to its maker, and without a ready context no GL
    // call may be made.
    if (m_ownsProgram && m_program && IsGlReady())
        glDeleteProgram(m_program);
}

bool GLSLShader::Build(const std::string& vertexSource, const std::string& fragmentSource)
{
    if (!IsGlReady())
    {
        LogProblem("no GL context to build it in", "");
        return false;
    }

    const GLuint vertex = CompileStage(GL_VERTEX_SHADER, vertexSource);
    const GLuint fragment = vertex ? CompileStage(GL_FRAGMENT_SHADER, fragmentSource) : 0;
    if (!fragment)
    {
        // Covers both failures: vertex is 0 if its own stage failed, and GL ignores deleting 0.
        glDeleteShader(vertex);
        return false;
    }

    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // The program keeps what it needs of its stages.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE)
    {
        LogProblem("does not link", InfoLog(program, glGetProgramiv, glGetProgramInfoLog));
        glDeleteProgram(program);
        return false;
    }

    // Reached only after a successful link, so a failed rebuild leaves the earlier program in use.
    if (m_ownsProgram && m_program)
        glDeleteProgram(m_program);
    m_program = program;
    m_ownsProgram = true;
    return true;
}

unsigned GLSLShader::CompileStage(unsigned stage, const std::string& source) const
{
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    // The null length array makes GL read the text up to its terminating null.
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE)
        return shader;
    LogProblem(stage == GL_VERTEX_SHADER ? "vertex stage does not compile"
                                         : "fragment stage does not compile",
               InfoLog(shader, glGetShaderiv, glGetShaderInfoLog));
    glDeleteShader(shader);
    return 0;
}

void GLSLShader::LogProblem(const std::string& what, const std::string& glLog) const
{
    if (Log* log = GetGraphicsLog())
        log->Write("Shader \"%s\": %s%s%s", m_name.c_str(), what.c_str(), glLog.empty() ? "" : ":\n",
                   glLog.c_str());
}

int GLSLShader::GetUniformLocation(const std::string& name) const
{
    if (!m_program || !IsGlReady())
        return -1;
    // GL also answers -1 for a name that is not an active uniform of the program.
    return glGetUniformLocation(m_program, name.c_str());
}
