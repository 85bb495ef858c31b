#pragma once

#include "Graphics/GraphicsAPI.h"

#include <vector>

// One OpenGL buffer: vertex data (0x8892) or indices (0x8893), with the attribute layout it
// feeds. Without a ready GL context only the sizes and the layout are kept. Main thread only.
class GRAPHICS_API VBO
{
public:
    /// One vertex attribute read from the buffer; stride and offset counted in floats.
    struct Attribute
    {
        int index = 0;
        int components = 0;
        int stride = 0;
        int offset = 0;
        /// Read as unsigned-byte integers (EnableIAttribute).
        bool integer = false;
    };

    VBO() = default;
    ~VBO();
    VBO(const VBO&) = delete;
    VBO& operator=(const VBO&) = delete;

    void Create(unsigned target);
    /// Fills the buffer with bytes of data; usage as OpenGL names it (0x88E4 static draw).
    void SendDataToBuffer(int usage, const void* data, unsigned bytes);
    /// A float attribute; stride and offset in floats. The vertex array must be bound.
    void EnableAttribute(int index, int components, int stride, int offset);
    /// An integer attribute of unsigned bytes (bone indices); stride and offset in floats.
    void EnableIAttribute(int index, int components, int stride, int offset);

    unsigned GetTarget() const { return m_target; }
    unsigned GetId() const { return m_id; }
    unsigned GetByteCount() const { return m_bytes; }
    const std::vector<Attribute>& GetAttributes() const { return m_attributes; }

private:
    void Enable(const Attribute& attribute);

    unsigned m_target = 0;
    /// The GL name; 0 while no context was ready at Create.
    unsigned m_id = 0;
    unsigned m_bytes = 0;
    std::vector<Attribute> m_attributes;
};
