// The leaves that pick targets: homing projectiles going from target to target with a scanning
// sphere, AI agents looking for the nearest or furthest player, and turning towards the target.

#include "Game/WeaponBehaviors.h"

#include "AI/AIComponent.h"
#include "Core/Transform.h"
#include "Game/Combat.h"
#include "Game/LeafAccess.h"
#include "Game/Movement.h"
#include "Game/PlayerData.h"
#include "Game/Scanner.h"
#include "Physics/Collider.h"

#include <glm/glm.hpp>

namespace
{
constexpr const char* kScannerPrototype = "SCANNER_OBJECT";
/// The sphere a homing projectile searches.
constexpr float kProjectileScanScale = 13.5f;
/// A homing projectile that finds nothing flies on straight for this long.
constexpr float kLostShotLife = 0.6f;
/// Players further away than this are never an AI's closest target (compared squared).
constexpr float kClosestPlayerReach = 1000.0f;

/// A new scanning sphere on a layer, of a size, at a place, asked to scan at once; null when the
/// prototype is missing or lacks a part.
Entity* StartScanner(CollisionLayer layer, float colliderScale, const glm::vec3& pos, float transformScale)
{
    EntityDef* prototype = Leaf::Prototype(kScannerPrototype);
    if (!Leaf::Provides<Transform, Scanner, Collider>(prototype))
        return nullptr;
    Entity* scanner = Leaf::Clone(prototype);
    if (!scanner)
        return nullptr;

    Collider* collider = Leaf::Own<Collider>(scanner);
    collider->gameLayer = layer;
    collider->physShape = e_sphere;
    collider->scale = glm::vec3(colliderScale);
    Leaf::Own<Scanner>(scanner)->startScan = true;
    Transform* transform = Leaf::Own<Transform>(scanner);
    transform->pos = pos;
    transform->scale = glm::vec3(transformScale);
    return scanner;
}

float SquaredDistance(const glm::vec3& a, const glm::vec3& b)
{
    return glm::dot(a - b, a - b);
}

/// Whether the explosion has hit the entity already.
bool WasHit(const Explode& explode, unsigned id)
{
    for (const HitTimer& hit : explode.hitTimers)
    {
        if (hit.entity == id)
            return true;
    }
    return false;
}

/// The parts of a homing projectile its leaves steer; all null when one is missing.
struct HomingShot
{
    Transform* transform = nullptr;
    Explode* explode = nullptr;
    Move* move = nullptr;

    explicit HomingShot(Blackboard* blackboard)
    {
        Entity* shot = blackboard && blackboard->projectile ? blackboard->projectile->GetParent() : nullptr;
        transform = Leaf::Write<Transform>(blackboard, shot);
        explode = Leaf::Write<Explode>(blackboard, shot);
        move = Leaf::Write<Move>(blackboard, shot);
        if (!transform || !explode || !move)
            transform = nullptr, explode = nullptr, move = nullptr;
    }
    explicit operator bool() const { return transform != nullptr; }
};

/// The nearest entity of the scan that the shot has not hit yet. Once an AI agent is chosen only
/// a nearer agent replaces it; 0 when none qualifies.
unsigned NearestUnhit(const std::vector<unsigned>& scanned, const HomingShot& shot)
{
    float bestDistance = 100000.0f;
    unsigned bestId = 0;
    bool bestHasAI = false;
    for (const unsigned id : scanned)
    {
        const Entity* candidate = WasHit(*shot.explode, id) ? nullptr : Leaf::Find(id);
        const Transform* at = Leaf::Own<Transform>(candidate);
        if (!at)
            continue;
        const bool hasAI = candidate->HasComponentType(e_ctAIComponent);
        if (bestHasAI && !hasAI)
            continue;
        const float distance = glm::distance(at->pos, shot.transform->pos);
        if (distance < bestDistance)
        {
            bestDistance = distance;
            bestId = id;
            bestHasAI = bestHasAI || hasAI;
        }
    }
    return bestId;
}

/// Whether a player is visible to AI agents; players without an Inventory are not.
bool IsVisiblePlayer(Blackboard* blackboard, Entity* player)
{
    const Inventory* inventory = Leaf::Read<Inventory>(blackboard, player);
    return inventory && !inventory->invisible;
}
} // namespace

BT::Status ProjectileFindNewTarget(Blackboard* blackboard, float)
{
    const HomingShot shot(blackboard);
    if (!shot)
        return BT::BH_FAILURE;

    // The scanning sphere is made once per projectile and follows it
    if (!blackboard->scanObj)
    {
        blackboard->scanObj = StartScanner(e_playerBulletLayer, kProjectileScanScale, shot.transform->pos,
                                           kProjectileScanScale * 0.5f);
        if (!blackboard->scanObj)
            return BT::BH_FAILURE;
    }
    Transform* scannerTransform = Leaf::Own<Transform>(blackboard->scanObj);
    const Scanner* scanner = Leaf::Own<Scanner>(blackboard->scanObj);
    if (!scannerTransform || !scanner)
        return BT::BH_FAILURE;
    scannerTransform->pos = shot.transform->pos;
    if (scanner->startScan)
        return BT::BH_RUNNING;

    // A target to home in on, or none: the shot flies on straight and soon expires
    const unsigned target = NearestUnhit(scanner->scannedEntities, shot);
    if (target == 0)
    {
        shot.explode->expireTime = kLostShotLife;
        shot.move->movementType = e_independentMove;
    }
    shot.move->targetID = target;
    blackboard->projectile->targetID = target;
    return BT::BH_SUCCESS;
}

BT::Status ProjectileSeekTarget(Blackboard* blackboard, float)
{
    const HomingShot shot(blackboard);
    Transform* scannerTransform = blackboard ? Leaf::Own<Transform>(blackboard->scanObj) : nullptr;
    Scanner* scanner = blackboard ? Leaf::Own<Scanner>(blackboard->scanObj) : nullptr;
    if (!shot || !scannerTransform || !scanner)
        return BT::BH_FAILURE;
    scannerTransform->pos = shot.transform->pos;

    // Done once the target is hit or gone; then the next scan is asked for
    const unsigned target = shot.move->targetID;
    const bool lost = target != 0 && !Leaf::Find(target);
    if (!lost && !WasHit(*shot.explode, target))
        return BT::BH_RUNNING;
    scanner->startScan = true;
    return BT::BH_SUCCESS;
}

BT::Status FindClosestPlayer(Blackboard* blackboard, float)
{
    AIComponent* ai = blackboard ? Leaf::Write<AIComponent>(blackboard, blackboard->owner) : nullptr;
    const Transform* owner = blackboard ? Leaf::Read<Transform>(blackboard, blackboard->owner) : nullptr;
    if (!ai || !owner)
        return BT::BH_FAILURE;

    // A search starts a scan and answers once the scan routine has filled it
    if (!blackboard->scanObj)
    {
        blackboard->scanObj =
            StartScanner(e_enemyBulletLayer, ai->detectionRange, owner->pos, ai->detectionRange);
        if (blackboard->scanObj)
            ai->targetID = 0;
        return BT::BH_FAILURE;
    }
    const Scanner* scanner = Leaf::Read<Scanner>(blackboard, blackboard->scanObj);
    if (!scanner)
        return BT::BH_FAILURE;
    ai->targetID = 0;
    if (scanner->startScan)
        return BT::BH_FAILURE;

    // The nearest visible player; of equally near ones the first listed
    float best = kClosestPlayerReach * kClosestPlayerReach;
    for (const unsigned id : scanner->scannedEntities)
    {
        Entity* candidate = Leaf::Find(id);
        const Transform* at =
            IsVisiblePlayer(blackboard, candidate) ? Leaf::Read<Transform>(blackboard, candidate) : nullptr;
        if (!at)
            continue;
        const float distance = SquaredDistance(at->pos, owner->pos);
        if (distance < best)
        {
            best = distance;
            ai->targetID = id;
        }
    }

    // Every search has a scan of its own
    Leaf::Destroy(blackboard->scanObj->GetId());
    blackboard->scanObj = nullptr;
    return ai->targetID != 0 ? BT::BH_SUCCESS : BT::BH_FAILURE;
}

BT::Status FindFurthestPlayer(Blackboard* blackboard, float)
{
    AIComponent* ai = blackboard ? Leaf::Write<AIComponent>(blackboard, blackboard->owner) : nullptr;
    const Transform* owner = blackboard ? Leaf::Read<Transform>(blackboard, blackboard->owner) : nullptr;
    const PlayerDataComponent* players = Leaf::Singleton<PlayerDataComponent>();
    if (!ai || !owner || !players)
        return BT::BH_FAILURE;

    // The furthest visible player; of equally far ones the first slot. Unjoined slots count too.
    ai->targetID = 0;
    float best = 0.0f;
    for (const PlayerData& player : players->m_playerDataArray)
    {
        Entity* candidate = Leaf::Find(player.m_playerID);
        const Transform* at =
            IsVisiblePlayer(blackboard, candidate) ? Leaf::Read<Transform>(blackboard, candidate) : nullptr;
        if (!at)
            continue;
        const float distance = SquaredDistance(at->pos, owner->pos);
        if (distance > best)
        {
            best = distance;
            ai->targetID = player.m_playerID;
        }
    }
    return ai->targetID != 0 ? BT::BH_SUCCESS : BT::BH_FAILURE;
}

BT::Status FaceTarget(Blackboard* blackboard, float)
{
    const AIComponent* ai = blackboard ? Leaf::Write<AIComponent>(blackboard, blackboard->owner) : nullptr;
    Entity* target = ai ? Leaf::Find(ai->targetID) : nullptr;
    const Transform* at = Leaf::Read<Transform>(blackboard, target);
    const Transform* owner = at ? Leaf::Read<Transform>(blackboard, blackboard->owner) : nullptr;
    CharacterController* controller =
        owner ? Leaf::Write<CharacterController>(blackboard, blackboard->owner) : nullptr;
    if (!controller)
        return BT::BH_FAILURE;

    // Divided by the length in 3D, so a target above or below gives a facing shorter than 1; a
    // target on the owner's own spot gives no direction and the facing stays
    const glm::vec3 toTarget = at->pos - owner->pos;
    const float length = glm::length(toTarget);
    if (length > 0.0f)
        controller->direction = glm::vec2(toTarget.x, toTarget.y) / length;
    return BT::BH_SUCCESS;
}
