#pragma once

#include "Graphics/GraphicsAPI.h"

#include <string>

class GLSLShader;

/// The element type of a uniform's data.
enum UniformType : int
{
    e_uniformInt = 0,
    e_uniformFloat = 1,
    e_uniformVec2 = 2,
    e_uniformVec3 = 3,
    e_uniformVec4 = 4,
    e_uniformMat3 = 11,
    /// An array of 4x4 float matrices, as skinning uses.
    e_uniformMat4 = 12,
};

// A shader input that the renderer uploads at draw time from memory its creator keeps at the
// same address while the uniform lives. Main thread only.
class GRAPHICS_API Uniform
{
public:
    Uniform(const GLSLShader* shader, void* data, const std::string& name, int count, UniformType type);

    /// Sends count elements from the data to the shader's program, which must be in use. A count
    /// beyond the shader's array leaves the rest out.
    void Upload() const;

    const GLSLShader* GetShader() const { return m_shader; }
    void* GetData() const { return m_data; }
    const std::string& GetName() const { return m_name; }
    int GetCount() const { return m_count; }
    UniformType GetType() const { return m_type; }

private:
    const GLSLShader* m_shader;
    void* m_data;
    std::string m_name;
    int m_count;
    UniformType m_type;
    /// The location in the shader's program, looked up at the first upload.
    mutable int m_location = kUnresolved;
    static constexpr int kUnresolved = -2;
};
