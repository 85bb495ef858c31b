#pragma once
// Text of glm vectors and quaternions: the components in order x, y, z, w, each written with six
// decimals and joined with ','. Header-only; safe on any thread that owns the values it touches.

#include "Base/AssertHandler.h"
#include "Base/TextSerializer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

/// The "%f" word of one float (1.5 gives 1.500000).
inline std::string FloatToText(float value)
{
    // The widest float in fixed notation (-FLT_MAX with six decimals) takes 48 characters.
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%f", static_cast<double>(value));
    return buffer;
}

/// Appends one word per component of vec, in index order.
template <class V> void VectorToWords(const V& vec, std::vector<std::string>& words)
{
    for (typename V::length_type i = 0; i < vec.length(); ++i)
        words.push_back(FloatToText(vec[i]));
}

/// The text of vec: its component words joined with ','.
template <class V> std::string VectorToText(const V& vec)
{
    std::vector<std::string> words;
    VectorToWords(vec, words);
    std::string text;
    TextSerializer::JoinString(words, text, ',');
    return text;
}

/// Parses text into vec and returns it. A component without a word keeps vec's value; surplus
/// words are ignored. A word count other than the component count is reported.
template <class V> V TextToVector(const std::string& text, V& vec)
{
    std::vector<std::string> words;
    TextSerializer::SplitString(text, words, ',');
    ASSERT_AT((unsigned)vec.length() == words.size(), "(unsigned)vec.length() == words.size()",
              "TextSerialization", __LINE__);

    const size_t count = std::min(static_cast<size_t>(vec.length()), words.size());
    for (size_t i = 0; i < count; ++i)
        vec[static_cast<typename V::length_type>(i)] = static_cast<float>(std::atof(words[i].c_str()));
    return vec;
}

/// The value under key in block; def when the key is absent or its text is empty. Components
/// without a word keep def's values.
template <class V>
V ReadVector(const TextSerializer& serializer, int block, const std::string& key, const V& def)
{
    const std::string text = serializer.GetString(block, key, "");
    if (text.empty())
        return def;
    V vec = def;
    return TextToVector(text, vec);
}
