#pragma once

#include "Meshvault/BinAsset.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <vector>

/// One key of a joint: its local translation, rotation and scale at a time of the clip.
struct BonePose
{
    /// Seconds from the clip's start.
    float time = 0.0f;
    glm::vec3 translation{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
};

// One animation clip read from a "mina" chunk: a key list per skeleton joint, in joint order,
// each sorted by time. Built once while its model loads and read only afterwards, from any thread.
class MESHVAULT_API AnimationData : public BinAsset
{
public:
    /// The bytes a key takes in the second variant ("ayam") and in the first ("2mpd", no scale).
    static constexpr int kKeyBytes = 44;
    static constexpr int kUnscaledKeyBytes = 32;

    bool Read(BinFileDeseralizer& file, bool variant) override;

    const std::vector<std::vector<BonePose>>* GetBonePoseSets() const { return &bonePoseSets; }
    /// Whether some joint has no key at all; such a clip cannot be posed.
    bool HasEmptyKeyList() const;

    /// Seconds.
    float duration = 0.0f;
    /// One key list per joint.
    std::vector<std::vector<BonePose>> bonePoseSets;
};
