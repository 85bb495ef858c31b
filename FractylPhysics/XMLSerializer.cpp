/*
 * Walks the children of the root element one at a time and reads named values below the current
 * one. Open must succeed before there is anything to read; Next then moves on until m_current is
 * null. With no current element the readers act as if the value were missing. Number readers find
 * the element, take its text and hand it to ParseInt or ParseFloat.
 */
#include "FractylPhysics/XMLSerializer.h"

#include "FractylPhysics/PhysicsLog.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Fractyl
{
bool XMLSerializer::Open(const std::string& path)
{
    // Loading discards the old document's nodes, so the pointer into them is dropped first and
    // stays null on failure.
    m_current = nullptr;
    std::string native = path;
    std::replace(native.begin(), native.end(), '\\', '/');
    if (m_document.LoadFile(native.c_str()) != tinyxml2::XML_SUCCESS)
    {
        FtLogError("Cannot read \"%s\": %s (line %d)", path.c_str(), m_document.ErrorName(),
                   m_document.ErrorLineNum());
        return false;
    }
    const tinyxml2::XMLElement* root = m_document.RootElement();
    if (!root)
    {
        FtLogError("Cannot read \"%s\": no root element", path.c_str());
        return false;
    }
    // A root without child elements returns false without a log line, because the file itself was
    // readable.
    m_current = root->FirstChildElement();
    return m_current != nullptr;
}

bool XMLSerializer::Next()
{
    if (m_current)
        m_current = m_current->NextSiblingElement();
    return m_current != nullptr;
}

void XMLSerializer::ReadType(std::string& out)
{
    const char* type = m_current ? m_current->Attribute("type") : nullptr;
    out = type ? type : "";
}

void XMLSerializer::ReadTag(std::string& out)
{
    out = m_current ? m_current->Name() : "";
}

// Looks at direct children only. Elements without a "name" are passed over, and the comparison is
// case-sensitive.
const tinyxml2::XMLElement* XMLSerializer::FindValue(const char* element, const char* key) const
{
    if (!m_current)
        return nullptr;
    for (const tinyxml2::XMLElement* value = m_current->FirstChildElement(element); value;
         value = value->NextSiblingElement(element))
    {
        const char* name = value->Attribute("name");
        if (name && std::strcmp(name, key) == 0)
            return value;
    }
    return nullptr;
}

// Gives an empty string, not null, when there is no text or the first child is something else,
// such as a comment. The parsers can therefore take the result unchecked. The value itself must
// not be null.
const char* XMLSerializer::ValueText(const tinyxml2::XMLElement* value)
{
    const tinyxml2::XMLNode* first = value->FirstChild();
    const tinyxml2::XMLText* text = first ? first->ToText() : nullptr;
    return text && text->Value() ? text->Value() : "";
}

// A missing value counts as success and leaves out as it was, so callers can set a default first.
// False means the text was there but had more than a number: "12x" stores 12 and returns false.
bool XMLSerializer::ReadInt(const char* key, int* out)
{
    const tinyxml2::XMLElement* value = FindValue("int", key);
    return !value || ParseInt(ValueText(value), *out);
}

bool XMLSerializer::ReadFloat(const char* key, float* out)
{
    const tinyxml2::XMLElement* value = FindValue("float", key);
    return !value || ParseFloat(ValueText(value), *out);
}

void XMLSerializer::ReadString(const char* key, std::string& out)
{
    if (const tinyxml2::XMLElement* value = FindValue("string", key))
        out = ValueText(value);
}

// Unlike ReadString, tells the caller whether the element was found; out is untouched if it was
// not.
bool XMLSerializer::ReadText(const char* element, const char* key, std::string& out)
{
    const tinyxml2::XMLElement* value = FindValue(element, key);
    if (value)
        out = ValueText(value);
    return value != nullptr;
}

namespace
{
/// Nothing but white space from here on.
bool OnlySpaceLeft(const char* rest)
{
    // The cast matters because isspace is undefined for negative char values, which bytes above
    // 127 can be.
    while (std::isspace(static_cast<unsigned char>(*rest)))
        ++rest;
    return *rest == '\0';
}
} // namespace

bool ParseFloat(const char* text, float& out)
{
    // Through double, as atof reads it; what a float cannot hold becomes an infinity. Without a
    // number at all the end stays at the start.
    char* end = nullptr;
    const double number = std::strtod(text, &end);
    // "1e39" becomes plus infinity and "-1e39" minus infinity. The range test comes before the
    // cast because converting an out-of-range double to float is undefined. "1.5 " returns true,
    // "1.5m" stores 1.5 and returns false.
    out = std::fabs(number) > FLT_MAX ? static_cast<float>(std::copysign(HUGE_VAL, number))
                                      : static_cast<float>(number);
    return OnlySpaceLeft(end);
}

bool ParseInt(const char* text, int& out)
{
    char* end = nullptr;
    out = static_cast<int>(std::strtol(text, &end, 10));
    return OnlySpaceLeft(end);
}
} // namespace Fractyl
