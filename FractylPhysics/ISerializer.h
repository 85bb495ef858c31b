#pragma once
// Reader of the library's data files: walks the elements under the root one by one and looks up
// named values among the current element's children. One reader per load, on the caller's thread.

#include <string>

namespace Fractyl
{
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
    /// *out is left unchanged when no child element carries the key. False when the value's text
    /// is more than one number ("1,5e3", "abc"); *out then holds what atoi or atof read of it.
    virtual bool ReadInt(const char* key, int* out) = 0;
    virtual bool ReadFloat(const char* key, float* out) = 0;
    virtual void ReadString(const char* key, std::string& out) = 0;
    virtual ~ISerializer() = default;
    /// The text of the value element of that kind ("int", "float", "string") named key; false,
    /// and out unchanged, when there is none.
    virtual bool ReadText(const char* element, const char* key, std::string& out) = 0;
};

/// Text read as atof reads it; false when anything but white space follows the number, or when
/// there is no number at all. An empty text reads as 0 and counts as a number. Beyond the range
/// of a float the result is an infinity.
bool ParseFloat(const char* text, float& out);
/// The same for an int, as atoi reads it.
bool ParseInt(const char* text, int& out);
} // namespace Fractyl
