#pragma once
// ISerializer over tinyxml2. Values live in child elements named "int", "float" or "string" whose
// "name" attribute is the key; the first match in document order wins. Caller's thread only.

#include "FractylPhysics/ISerializer.h"

#include <tinyxml2.h>

namespace Fractyl
{
class XMLSerializer : public ISerializer
{
public:
    /// Failures to read or parse are logged with the file name and tinyxml2's reason.
    bool Open(const std::string& path) override;
    bool IsValid() override { return m_current != nullptr; }
    bool Next() override;
    void ReadType(std::string& out) override;
    void ReadTag(std::string& out) override;
    bool ReadInt(const char* key, int* out) override;
    bool ReadFloat(const char* key, float* out) override;
    void ReadString(const char* key, std::string& out) override;
    bool ReadText(const char* element, const char* key, std::string& out) override;

private:
    /// The text of the first child element of that name whose "name" is key, or null.
    const tinyxml2::XMLElement* FindValue(const char* element, const char* key) const;
    static const char* ValueText(const tinyxml2::XMLElement* value);

    tinyxml2::XMLDocument m_document;
    const tinyxml2::XMLElement* m_current = nullptr;
};
} // namespace Fractyl
