/*
 * Forwards the module's two entry points to creating and destroying the one physics world.
 */
#include "Physics/Physics.h"

#include "Physics/PhysicsWorld.h"

void InitPhysics()
{
    PhysicsWorld::Create();
}

void DestroyPhysics()
{
    PhysicsWorld::Destroy();
}
