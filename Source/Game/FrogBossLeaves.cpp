// The frog boss's leaves: two eyes that choose players and turn after them, and two hands that
// follow an eye's player, slam down on it and go home. An eye and the hand of its side never reach
// each other's components; they take turns through integer tags of the global blackboard, which
// the level scripts also set. Each leaf is told once for both sides, whose tags it swaps.

#include "Game/BossBehaviors.h"

#include "Audio/AudioComponent.h"
#include "Core/Transform.h"
#include "Game/CameraShakeComponent.h"
#include "Game/GlobalBlackboardComponent.h"
#include "Game/LeafAccess.h"
#include "Game/PlayerData.h"
#include "Game/RotatorComponent.h"
#include "Physics/Collider.h"

#include <cstdlib>

namespace
{
/// The tags of one side, and where its hand lives and roams.
struct Side
{
    const char* handStatus;
    const char* handAlive;
    const char* eyeTarget;
    const char* eyeStatus;
    /// Entity id of the level's marker of the hand's place.
    const char* handPos;
    /// The other eye's player, whom this eye leaves alone.
    const char* otherEyeTarget;
    /// y of the hand's place beside the eye.
    float homeY;
    /// y of a roam is a share of this: the left hand roams y up to 0, the right y from 0.
    float roamY;
};

constexpr Side kLeft{"LeftHandStatus", "LeftHandAlive",  "LeftEyeTarget", "LeftEyeStatus",
                     "LeftHandPos",    "RightEyeTarget", -35.0f,          -35.0f};
constexpr Side kRight{"RightHandStatus",
                      "RightHandAlive",
                      "RightEyeTarget",
                      "RightEyeStatus",
                      "RightHandPos",
                      "LeftEyeTarget",
                      35.0f,
                      35.0f};
constexpr const Side& SideOf(FrogSide side)
{
    return side == FrogSide::e_left ? kLeft : kRight;
}

/// The boss's stage: eyes choose players only in stage 1, slams send waves in stage 3.
constexpr const char* kStageStatus = "StageStatus";

// Values of a hand's status tag.
constexpr int kHandFollowing = 1;
constexpr int kHandSlamming = 2;
constexpr int kHandDone = 3;
constexpr int kHandHome = 4;
// Values of an eye's status tag.
constexpr int kEyeTargetChosen = 1;
constexpr int kEyeStopped = 2;
constexpr int kEyeNoTarget = 4;

constexpr const char* kSlamCollider = "FROG_BOSS_HAND_SLAM_COLLIDER";
constexpr const char* kSlamDust = "EMITTER_SLAM_DUST";
constexpr const char* kWave = "FROG_BOSS_WAVE";

/// The arena: x from -28 to 20, y from -35 to 35, below height 5.
constexpr float kArenaMinX = -28.0f;
constexpr float kArenaMaxX = 20.0f;
constexpr float kArenaHalfY = 35.0f;
constexpr float kArenaTop = 5.0f;
/// How near above its player a following hand stops (squared, in the ground plane).
constexpr float kCloseEnoughSquared = 16.0f;
/// Hands move up to this height to rise and to go home.
constexpr float kHandHeight = 37.5f;
constexpr float kHandSpeed = 20.0f;
constexpr float kFollowSpeed = 80.0f;
constexpr float kFollowTime = 3.0f;
/// A slam raises dust, and in stage 3 waves, below this height.
constexpr float kSlamDustHeight = 3.0f;
constexpr int kWaveStage = 3;
constexpr Leaf::WaveShape kSlamWave{10.0f, 4.0f, 20.0f};
constexpr float kSlamWaveTime = 5.0f;
/// A contact whose normal points this steeply down from the hand is ground under it.
constexpr float kGroundNormal = 0.9f;

/// The global blackboard's tags; null without the singleton.
TaggedValues* Tags()
{
    GlobalBlackboardComponent* global = Leaf::Singleton<GlobalBlackboardComponent>();
    return global ? &global->taggedValues : nullptr;
}
/// A tag's value; reading one that does not exist creates it with 0.
int& Tag(TaggedValues& tags, const char* name)
{
    return tags[name];
}
/// The live entity a tag names.
Entity* Tagged(TaggedValues& tags, const char* name)
{
    return Leaf::Find(static_cast<unsigned>(Tag(tags, name)));
}

/// Inside the arena, bounds excluded: where the eyes choose players.
bool StrictlyInArena(const glm::vec3& pos)
{
    return pos.x > kArenaMinX && pos.x < kArenaMaxX && pos.y > -kArenaHalfY && pos.y < kArenaHalfY &&
           pos.z < kArenaTop;
}
/// Inside the arena, bounds included: where the hands follow them.
bool InArena(const glm::vec3& pos)
{
    return pos.z <= kArenaTop && pos.x >= kArenaMinX && pos.x <= kArenaMaxX && pos.y >= -kArenaHalfY &&
           pos.y <= kArenaHalfY;
}

float SquaredGroundDistance(const glm::vec3& a, const glm::vec3& b)
{
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

/// A random share of span in thousandths, drawn before the call: (r % 1000) · span / 1000.
float Share(int draw, float span)
{
    return static_cast<float>(draw % 1000) * span / 1000.0f;
}

/// The joined player in the arena nearest to the eye in the ground plane, other than the one the
/// other eye has; of equally near players the first slot. 0 when there is none.
unsigned NearestPlayer(Blackboard* blackboard, const PlayerDataComponent& players, const glm::vec3& eye,
                       unsigned taken)
{
    unsigned nearest = 0;
    float best = 0.0f;
    for (const PlayerData& player : players.m_playerDataArray)
    {
        if (!player.joined || player.m_playerID == taken)
            continue;
        const Transform* at = Leaf::Read<Transform>(blackboard, Leaf::Find(player.m_playerID));
        if (!at || !StrictlyInArena(at->pos))
            continue;
        const float distance = SquaredGroundDistance(at->pos, eye);
        if (nearest == 0 || distance < best)
        {
            nearest = player.m_playerID;
            best = distance;
        }
    }
    return nearest;
}

BT::Status SetRotateTarget(Blackboard* blackboard, const Side& side)
{
    Entity* eye = Leaf::OwnerOf(blackboard);
    RotatorComponent* rotator = Leaf::Write<RotatorComponent>(blackboard, eye);
    const Transform* at = Leaf::Read<Transform>(blackboard, eye);
    const PlayerDataComponent* players = Leaf::Singleton<PlayerDataComponent>();
    TaggedValues* tags = Tags();
    if (!rotator || !at || !players || !tags)
        return BT::BH_FAILURE;

    // Ready while the hand lives in the first stage; the stage is read only for a live hand
    const bool ready = Tag(*tags, side.handAlive) == 1 && Tag(*tags, kStageStatus) == 1;
    const unsigned target = ready ? NearestPlayer(blackboard, *players, at->pos,
                                                  static_cast<unsigned>(Tag(*tags, side.otherEyeTarget)))
                                  : 0u;
    if (target == 0)
    {
        Tag(*tags, side.eyeTarget) = 0;
        Tag(*tags, side.eyeStatus) = kEyeNoTarget;
        Tag(*tags, side.handStatus) = kHandHome;
        return BT::BH_FAILURE;
    }

    Tag(*tags, side.eyeTarget) = static_cast<int>(target);
    Tag(*tags, side.eyeStatus) = kEyeTargetChosen;
    Tag(*tags, side.handStatus) = kHandFollowing;
    rotator->mode = rm_LookEntityDuration;
    rotator->duration = 0.2f;
    rotator->target = target;
    return BT::BH_SUCCESS;
}

BT::Status StopTurning(Blackboard* blackboard, const Side& side)
{
    RotatorComponent* rotator = Leaf::Write<RotatorComponent>(blackboard, Leaf::OwnerOf(blackboard));
    TaggedValues* tags = Tags();
    if (!rotator || !tags)
        return BT::BH_FAILURE;

    const int status = Tag(*tags, side.handStatus);
    if (status == kHandSlamming)
    {
        rotator->mode = rm_None;
        rotator->target = 0;
        Tag(*tags, side.eyeStatus) = kEyeStopped;
        return BT::BH_SUCCESS;
    }
    if (Tag(*tags, side.handAlive) != 0 && status != kHandHome)
        return BT::BH_RUNNING;
    Tag(*tags, side.eyeTarget) = 0;
    Tag(*tags, side.eyeStatus) = kEyeNoTarget;
    return BT::BH_FAILURE;
}

BT::Status WaitForHand(const Side& side)
{
    TaggedValues* tags = Tags();
    if (!tags)
        return BT::BH_FAILURE;
    if (Tag(*tags, side.handStatus) == kHandDone)
        return BT::BH_SUCCESS;
    return Tag(*tags, side.handAlive) != 0 ? BT::BH_RUNNING : BT::BH_FAILURE;
}

/// Sets one of a side's tags; fails without the global blackboard.
BT::Status SetTag(const char* name, int value)
{
    TaggedValues* tags = Tags();
    if (!tags)
        return BT::BH_FAILURE;
    Tag(*tags, name) = value;
    return BT::BH_SUCCESS;
}

BT::Status SetHandTarget(Blackboard* blackboard, const Side& side)
{
    TranslatorComponent* translator = Leaf::Write<TranslatorComponent>(blackboard, Leaf::OwnerOf(blackboard));
    TaggedValues* tags = Tags();
    if (!translator || !tags)
        return BT::BH_FAILURE;
    if (Tag(*tags, side.eyeStatus) != kEyeTargetChosen)
        return BT::BH_FAILURE;
    const Entity* player = Tagged(*tags, side.eyeTarget);
    if (!player)
        return BT::BH_FAILURE;

    // Above the player at the hand's own height
    translator->mode = tm_EntitySpeed;
    translator->lockAxes = glm::vec3(1.0f, 1.0f, 0.0f);
    translator->speed = kFollowSpeed;
    translator->target = player->GetId();
    translator->usePhysics = true;
    Tag(*tags, side.handStatus) = kHandFollowing;
    return BT::BH_SUCCESS;
}

/// Whether a contact is ground under the hand: the normal points from the first entity to the
/// second, so down from the hand or up towards it.
bool IsGroundUnder(const FtCollisionRecord& contact, unsigned hand)
{
    const unsigned first = contact.userDataA ? *static_cast<const unsigned*>(contact.userDataA) : 0u;
    return first == hand ? contact.contactNormal.z < -kGroundNormal : contact.contactNormal.z > kGroundNormal;
}

bool HasLanded(const Collider& collider, unsigned hand)
{
    for (const FtCollisionRecord& contact : collider.contacts)
        if (IsGroundUnder(contact, hand))
            return true;
    return false;
}

/// The end of a slam at pos: the collider under the hand, dust low down and, in stage 3, four waves;
/// false, spawning nothing, when a prototype or a part of one is missing.
bool SpawnSlam(const glm::vec3& pos, TaggedValues& tags)
{
    EntityDef* collider = Leaf::Prototype(kSlamCollider);
    if (!Leaf::Provides<Transform>(collider))
        return false;
    const bool low = pos.z < kSlamDustHeight;
    const bool waves = low && Tag(tags, kStageStatus) == kWaveStage;
    EntityDef* dust = low ? Leaf::Prototype(kSlamDust) : nullptr;
    EntityDef* wave = waves ? Leaf::Prototype(kWave) : nullptr;
    if ((low && !Leaf::Provides<Transform>(dust)) ||
        (waves && !Leaf::Provides<Transform, TranslatorComponent>(wave)))
        return false;
    if (!Leaf::CloneAt(collider, pos - glm::vec3(0.0f, 0.0f, 1.0f)))
        return false;

    Leaf::CloneAt(dust, pos);
    if (waves)
        for (const float degrees : {0.0f, 90.0f, 180.0f, 270.0f})
            Leaf::SpawnWave(wave, pos, degrees, kSlamWave, kSlamWaveTime);
    return true;
}

void MoveHome(TranslatorComponent& translator, const Side& side)
{
    translator.mode = tm_PositionSpeed;
    translator.speed = kHandSpeed;
    translator.duration = -1.0f;
    translator.lockAxes = glm::vec3(1.0f);
    translator.position = glm::vec3(kArenaMinX, side.homeY, kHandHeight);
}

/// Starts the hand home, marking it so; false, changing nothing, without its translator or the tags.
bool StartHome(Blackboard* blackboard, const Side& side)
{
    TaggedValues* tags = Tags();
    if (!tags || !Leaf::Write<TranslatorComponent>(blackboard, Leaf::OwnerOf(blackboard)))
        return false;
    Tag(*tags, side.handStatus) = kHandHome;
    return true;
}

/// Sends the hand home while the level's marker of its place exists.
BT::Status GoHome(Blackboard* blackboard, const Side& side, bool ready)
{
    TranslatorComponent* translator = Leaf::Write<TranslatorComponent>(blackboard, Leaf::OwnerOf(blackboard));
    TaggedValues* tags = Tags();
    if (!ready || !translator || !tags || !Tagged(*tags, side.handPos))
        return BT::BH_FAILURE;
    MoveHome(*translator, side);
    return BT::BH_SUCCESS;
}

BT::Status MoveToRandomLocation(Blackboard* blackboard, const Side& side)
{
    TranslatorComponent* translator = Leaf::Write<TranslatorComponent>(blackboard, Leaf::OwnerOf(blackboard));
    if (!translator)
        return BT::BH_FAILURE;

    // x is drawn first, then y
    const int r1 = std::rand();
    const int r2 = std::rand();
    translator->mode = tm_PositionDuration;
    translator->lockAxes = glm::vec3(1.0f, 1.0f, 0.0f);
    translator->duration = 1.2f;
    translator->usePhysics = true;
    translator->position =
        glm::vec3(Share(r1, kArenaMaxX - kArenaMinX) + kArenaMinX, Share(r2, side.roamY), 0.0f);
    return BT::BH_SUCCESS;
}
} // namespace

BT::Status SetRotateTargetLeft(Blackboard* blackboard, float)
{
    return SetRotateTarget(blackboard, kLeft);
}

BT::Status SetRotateTargetRight(Blackboard* blackboard, float)
{
    return SetRotateTarget(blackboard, kRight);
}

template <FrogSide S> BT::Status StopRotateTarget<S>::Update(float)
{
    return StopTurning(m_blackboard, SideOf(S));
}

template class StopRotateTarget<FrogSide::e_left>;
template class StopRotateTarget<FrogSide::e_right>;

BT::Status WaitForLeftHand(Blackboard*, float)
{
    return WaitForHand(kLeft);
}

BT::Status WaitForRightHand(Blackboard*, float)
{
    return WaitForHand(kRight);
}

BT::Status EyeRandomLook(Blackboard* blackboard, float)
{
    RotatorComponent* rotator = Leaf::Write<RotatorComponent>(blackboard, Leaf::OwnerOf(blackboard));
    if (!rotator)
        return BT::BH_FAILURE;

    // Yaw drawn first, then pitch: a look down and anywhere across
    const int r1 = std::rand();
    const int r2 = std::rand();
    rotator->mode = rm_FixedRotationDuration;
    rotator->duration = 0.2f;
    rotator->rotation = glm::vec3(0.0f, Share(r2, -15.0f) - 30.0f, Share(r1, 140.0f) - 70.0f);
    return BT::BH_SUCCESS;
}

BT::Status ClearLeftTarget(Blackboard*, float)
{
    return SetTag(kLeft.eyeTarget, 0);
}

BT::Status ClearRightTarget(Blackboard*, float)
{
    return SetTag(kRight.eyeTarget, 0);
}

BT::Status SetLeftHandTarget(Blackboard* blackboard, float)
{
    return SetHandTarget(blackboard, kLeft);
}

BT::Status SetRightHandTarget(Blackboard* blackboard, float)
{
    return SetHandTarget(blackboard, kRight);
}

void TrackTargetUnderneath::OnInitialize()
{
    m_timer = kFollowTime;
}

BT::Status TrackTargetUnderneath::Update(float dt)
{
    // Out of time, the hand goes on following whatever the tree does next
    m_timer -= dt;
    if (m_timer < 0.0f)
        return BT::BH_SUCCESS;

    Entity* hand = Leaf::OwnerOf(m_blackboard);
    TranslatorComponent* translator = Leaf::Write<TranslatorComponent>(m_blackboard, hand);
    Entity* player = translator ? Leaf::Find(translator->target) : nullptr;
    const Transform* target = Leaf::Read<Transform>(m_blackboard, player);
    const Transform* at = target ? Leaf::Read<Transform>(m_blackboard, hand) : nullptr;
    if (!at)
        return BT::BH_FAILURE;

    if (InArena(target->pos) && SquaredGroundDistance(at->pos, target->pos) >= kCloseEnoughSquared)
        return BT::BH_RUNNING;
    translator->mode = tm_None;
    translator->target = 0;
    return BT::BH_SUCCESS;
}

BT::Status LeftHandSlam(Blackboard*, float)
{
    return SetTag(kLeft.handStatus, kHandSlamming);
}

BT::Status RightHandSlam(Blackboard*, float)
{
    return SetTag(kRight.handStatus, kHandSlamming);
}

void FrogBossHandSlam::OnInitialize()
{
    Entity* hand = Leaf::OwnerOf(m_blackboard);
    TranslatorComponent* translator = Leaf::Write<TranslatorComponent>(m_blackboard, hand);
    AudioComponent* audio = Leaf::Write<AudioComponent>(m_blackboard, hand);
    m_ready = translator && audio;
    if (!m_ready)
        return;

    // Straight down until something stops it
    translator->mode = tm_VelocityDuration;
    translator->velocity = glm::vec3(0.0f, 0.0f, -60.0f);
    translator->duration = -1.0f;
    translator->lockAxes = glm::vec3(0.0f, 0.0f, 1.0f);
    audio->sfxQueue.push_back(PLAY_BOSS_FROG_SLAM_ATTACK);
}

BT::Status FrogBossHandSlam::Update(float)
{
    Entity* hand = Leaf::OwnerOf(m_blackboard);
    const Collider* collider = m_ready ? Leaf::Read<Collider>(m_blackboard, hand) : nullptr;
    if (!collider)
        return BT::BH_FAILURE;
    if (!HasLanded(*collider, hand->GetId()))
        return BT::BH_RUNNING;

    // Landed: everything the impact needs, then the impact
    TranslatorComponent* translator = Leaf::Write<TranslatorComponent>(m_blackboard, hand);
    AudioComponent* audio = Leaf::Write<AudioComponent>(m_blackboard, hand);
    const Transform* at = Leaf::Read<Transform>(m_blackboard, hand);
    CameraShakeComponent* shake = Leaf::Singleton<CameraShakeComponent>();
    TaggedValues* tags = Tags();
    if (!translator || !audio || !at || !shake || !tags || !SpawnSlam(at->pos, *tags))
        return BT::BH_FAILURE;
    translator->mode = tm_None;
    Leaf::StartShake(*shake, 0.5f, 0.5f, 60.0f);
    audio->sfxQueue.push_back(PLAY_BOSS_FROG_SLAM_ATTACK_HIT);
    return BT::BH_SUCCESS;
}

void FrogBossHandRise::OnInitialize()
{
    Entity* hand = Leaf::OwnerOf(m_blackboard);
    TranslatorComponent* translator = Leaf::Write<TranslatorComponent>(m_blackboard, hand);
    const Transform* at = Leaf::Read<Transform>(m_blackboard, hand);
    m_ready = translator && at;
    if (!m_ready)
        return;
    translator->mode = tm_PositionSpeed;
    translator->position = glm::vec3(at->pos.x, at->pos.y, kHandHeight);
    translator->speed = kHandSpeed;
}

BT::Status FrogBossHandRise::Update(float dt)
{
    // Done once the translator has finished the rise, as a duck waits for the ground
    return m_ready ? DuckBossStage3WaitForGround(m_blackboard, dt) : BT::BH_FAILURE;
}

BT::Status LeftHandComplete(Blackboard*, float)
{
    return SetTag(kLeft.handStatus, kHandDone);
}

BT::Status RightHandComplete(Blackboard*, float)
{
    return SetTag(kRight.handStatus, kHandDone);
}

template <FrogSide S> void MoveToEye<S>::OnInitialize()
{
    m_ready = StartHome(m_blackboard, SideOf(S));
}

template <FrogSide S> BT::Status MoveToEye<S>::Update(float)
{
    return GoHome(m_blackboard, SideOf(S), m_ready);
}

template class MoveToEye<FrogSide::e_left>;
template class MoveToEye<FrogSide::e_right>;

BT::Status MoveToRandomLocationLeft(Blackboard* blackboard, float)
{
    return MoveToRandomLocation(blackboard, kLeft);
}

BT::Status MoveToRandomLocationRight(Blackboard* blackboard, float)
{
    return MoveToRandomLocation(blackboard, kRight);
}
