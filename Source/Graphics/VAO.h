#pragma once

#include "Graphics/GraphicsAPI.h"

#include <vector>

class VBO;

// One OpenGL vertex array: the buffers a renderable object draws from, its index count and
// primitive mode. Create binds it so that the buffers' attributes land in it; Complete unbinds
// it. The buffers stay their owner's. Main thread only.
class GRAPHICS_API VAO
{
public:
    VAO() = default;
    ~VAO();
    VAO(const VAO&) = delete;
    VAO& operator=(const VAO&) = delete;

    /// count: the index count; mode: the OpenGL primitive (4 triangles).
    void Create(unsigned count, unsigned mode);
    void AddVBO(VBO* vbo);
    void Complete();
    /// Draws its indices in its own mode, or in another primitive mode.
    void Draw() const;
    void Draw(unsigned mode) const;

    unsigned GetCount() const { return m_count; }
    unsigned GetMode() const { return m_mode; }
    bool IsComplete() const { return m_complete; }
    const std::vector<VBO*>& GetVBOs() const { return m_vbos; }

private:
    unsigned m_id = 0;
    unsigned m_count = 0;
    unsigned m_mode = 4;
    bool m_complete = false;
    std::vector<VBO*> m_vbos;
};
