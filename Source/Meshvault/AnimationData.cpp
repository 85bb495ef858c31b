/*
 * Fills a clip from a chunk body: its duration and list count, then for each list a key count and
 * its keys. Each count is checked against the bytes left before a vector is sized by it, and the
 * first failed read ends the load with the lists read so far still in place.
 */
#include "Meshvault/AnimationData.h"

#include "Meshvault/BinFileDeseralizer.h"

#include <algorithm>
#include <cstdint>

namespace
{
/// Reads one key: time, translation, rotation (x, y, z, w) and, when stored, scale.
bool ReadKey(BinFileDeseralizer& file, bool withScale, BonePose& key)
{
    float values[11];
    const std::size_t count = withScale ? 11 : 8;
    if (!file.Read(values, count * sizeof(float)))
        return false;
    key.time = values[0];
    key.translation = glm::vec3(values[1], values[2], values[3]);
    // glm::quat takes w first, so the last stored rotation value, values[7], leads.
    key.rotation = glm::quat(values[7], values[4], values[5], values[6]);
    key.scale = withScale ? glm::vec3(values[8], values[9], values[10]) : glm::vec3(1.0f);
    return true;
}
} // namespace

bool AnimationData::Read(BinFileDeseralizer& file, bool variant)
{
    const bool withScale = !variant;
    const std::size_t keyBytes = withScale ? kKeyBytes : kUnscaledKeyBytes;

    std::int32_t listCount = 0;
    // Every list needs at least its 4-byte key count, so 100 bytes left allow 25 lists at most.
    if (!file.Read(duration) || !file.Read(listCount) ||
        !file.Fits(listCount, sizeof(std::int32_t), "key lists"))
        return false;
    bonePoseSets.assign(static_cast<std::size_t>(listCount), {});
    for (std::vector<BonePose>& keys : bonePoseSets)
    {
        std::int32_t keyCount = 0;
        if (!file.Read(keyCount) || !file.Fits(keyCount, keyBytes, "keys"))
            return false;
        keys.resize(static_cast<std::size_t>(keyCount));
        for (BonePose& key : keys)
        {
            if (!ReadKey(file, withScale, key))
                return false;
        }
    }
    return true;
}

// A clip without any list gives false.
bool AnimationData::HasEmptyKeyList() const
{
    return std::any_of(bonePoseSets.begin(), bonePoseSets.end(),
                       [](const std::vector<BonePose>& keys) { return keys.empty(); });
}
