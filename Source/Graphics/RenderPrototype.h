#pragma once

#include "Graphics/GraphicsAPI.h"

class GLSLShader;
class RenderableObject;

// What a Render component draws: a renderable object and the shader it is drawn with. Neither is
// owned. Main thread only.
class GRAPHICS_API RenderPrototype
{
public:
    RenderPrototype(RenderableObject* object = nullptr, const GLSLShader* shader = nullptr)
        : m_object(object), m_shader(shader)
    {
    }

    RenderableObject* GetRenderableObject() const { return m_object; }
    const GLSLShader* GetShader() const { return m_shader; }
    void SetRenderableObject(RenderableObject* object) { m_object = object; }
    void SetShader(const GLSLShader* shader) { m_shader = shader; }

private:
    RenderableObject* m_object;
    const GLSLShader* m_shader;
};
