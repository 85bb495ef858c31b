/*
 * Expands the registration lists with a macro that collects names in place of registering types,
 * then compares the result with what is expected. Both lists go through the same two macros into
 * one local vector: the head list is checked by its length and its two ends, the gameplay list
 * name by name. Nothing is registered by these expansions, so the order can be tested without
 * loading the gameplay library.
 */
#include "Core/MetaRegistration.h"
#include "Game/GameplayLoadOrder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// Takes the four arguments of a row and uses only the name. It appends to whatever vector is
// called names where the list is expanded, so such a variable must be in scope there.
#define PT_COLLECT_NAME(kind, token, type, name) names.emplace_back(name);
// The lists call their argument once per row. This wrapper passes the row on through PT_ROW_RUNS,
// so names receives what that macro makes of a row, which need not be one entry for each.
#define PT_COLLECT_ROW(kind, token, type, name) PT_ROW_RUNS(PT_COLLECT_NAME, kind, token, type, name)

// The gameplay library makes sure of these types while it loads, in this order, between its
// first eight routines and the next ten, and then between those and the last three.
TEST(GameplayLoadOrder, TheTypesMadeSureOfFollowTheLoadList)
{
    // The macros above write into this vector by its name; renaming it means changing
    // PT_COLLECT_NAME too.
    std::vector<std::string> names;
    PT_REGISTRATION_HEAD(PT_COLLECT_ROW)
    ASSERT_EQ(names.size(), 44u);
    // Reading the ends is valid only because the length was asserted first: front and back on an
    // empty vector are undefined. With the length fixed at 44, a row added or dropped anywhere in
    // the head list shows up, even when both ends stay the same.
    EXPECT_EQ(names.front(), "int");
    EXPECT_EQ(names.back(), "vector<EntityDef*>");

    // The second list appends to the same vector, so without this the 44 head names would stand
    // before the gameplay ones.
    names.clear();
    PT_REGISTRATION_GAMEPLAY_ENSURED(PT_COLLECT_ROW)
    const std::vector<std::string> expected = {"Transform *",
                                               "Transform",
                                               "CameraBehaviorType",
                                               "CameraTargetType",
                                               "CameraBehavior *",
                                               "CameraBehavior",
                                               "CameraComponent *",
                                               "CameraComponent",
                                               "Prototype *",
                                               "Prototype",
                                               "Render *",
                                               "Render",
                                               "CameraShakeDecayType",
                                               "CameraShakeComponent *",
                                               "CameraShakeComponent",
                                               "Attachable *",
                                               "Attachable",
                                               "ScriptComponent *",
                                               "ScriptComponent",
                                               "ResourceType",
                                               "ResourceEntry *",
                                               "ResourceEntry",
                                               "ResourceBuff *",
                                               "ResourceBuff",
                                               "vector<ResourceEntry>",
                                               "vector<ResourceBuff>",
                                               "ResourceStore *",
                                               "ResourceStore",
                                               "TranslatorMode",
                                               "TranslatorComponent *",
                                               "TranslatorComponent",
                                               "RotatorMode",
                                               "RotatorComponent *",
                                               "RotatorComponent",
                                               "BossUIComponent *",
                                               "BossUIComponent",
                                               "BossComponent *",
                                               "BossComponent",
                                               "SFX_Event",
                                               "BGM_Event",
                                               "RTPC_Event",
                                               "MISC_Event",
                                               "RTPCEvent *",
                                               "RTPCEvent",
                                               "vector<BGM_Event>",
                                               "GlobalAudio *",
                                               "GlobalAudio",
                                               "AudioComponent *",
                                               "AudioComponent",
                                               "collisionFlag",
                                               "ControllerState",
                                               "CharacterController *",
                                               "CharacterController",
                                               "PassiveTrigger *",
                                               "PassiveTrigger"};
    // Order counts as well as content. A pointer name comes directly before its own type, as with
    // "Transform *" and "Transform", and an element type comes before its vector, as with
    // ResourceEntry and vector<ResourceEntry>. The two groups follow each other here with no mark
    // between them.
    EXPECT_EQ(names, expected);
}
#undef PT_COLLECT_ROW
#undef PT_COLLECT_NAME
} // namespace
