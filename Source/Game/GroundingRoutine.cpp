/*
 * Rebuilds each character's grounded state from nothing on every Update, so a character that lost
 * its contacts is airborne without further bookkeeping; one qualifying contact is enough.
 */
#include "Game/GroundingRoutine.h"

#include "FractylPhysics/IFtBody.h"
#include "Game/Contacts.h"

#include <cmath>

void GroundingRoutine::Update(float)
{
    for (auto& [id, record] : m_records)
    {
        CharacterController& c = *record.controller;
        c.grounded = false;
        c.xCollisionFlag = e_neutralCFlag;
        c.yCollisionFlag = e_neutralCFlag;

        IFtBody* body = record.body->physicsBody;
        const glm::vec3* velocity = body ? body->GetLinearVelocity() : nullptr;
        const float riseSpeed = velocity ? velocity->z : 0.0f;
        for (const FtCollisionRecord& contact : record.collider->contacts)
        {
            // The normal's sign is not looked at: a ceiling grounds as a floor does.
            if (!Contacts::LiveOther(contact, id))
                continue;
            // At rise speed 2 a normal z of -0.8 grounds; at 6 nothing does, so a jump survives
            // the contacts of its take-off.
            if (std::fabs(contact.contactNormal.z) >= kMinNormalZ && riseSpeed < kMaxRiseSpeed)
            {
                c.grounded = true;
                c.jumping = false;
            }
        }
    }
}
