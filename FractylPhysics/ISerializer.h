#pragma once
// Reader of the library's data files: walks the elements under the root one by one and looks up
// named values among the current element's children. One reader per load, on the caller's thread.

#include <string>

class ISerializer
{
public:
    /// False when the file cannot be read or holds no element under its root.
    virtual bool Open(const std::string& path) = 0;
    virtual bool IsValid() = 0;
    /// To the next sibling element; false when there is none.
    virtual bool Next() = 0;
    /// The current element's "type" attribute, empty when absent.
    virtual void ReadType(std::string& out) = 0;
    /// The current element's name.
    virtual void ReadTag(std::string& out) = 0;
    /// *out is left unchanged when no child element carries the key.
    virtual void ReadInt(const char* key, int* out) = 0;
    virtual void ReadFloat(const char* key, float* out) = 0;
    virtual void ReadString(const char* key, std::string& out) = 0;
    virtual ~ISerializer() = default;
};
