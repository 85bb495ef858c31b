/*
 * Holds the declared registration rows to kLoadOrder, name by name, and checks that each name in
 * that list is registered by the time the tests run.
 */
#include "Tests/Core/LoadOrder.h"
#include "Core/MetaManager.h"
#include "Core/MetaRegistrationList.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
using Testing::kLoadOrder;

std::vector<std::string> DeclaredOrder()
{
    std::vector<std::string> names;
#define PT_COLLECT_NAME(kind, token, type, name) names.emplace_back(name);
#define PT_COLLECT_ROW(kind, token, type, name) PT_ROW_RUNS(PT_COLLECT_NAME, kind, token, type, name)
    // Head rows are collected before catalogue rows, and the comparison with kLoadOrder depends on
    // that order.
    PT_REGISTRATION_HEAD(PT_COLLECT_ROW)
    PT_REGISTRATION_CATALOGUE(PT_COLLECT_ROW)
#undef PT_COLLECT_ROW
#undef PT_COLLECT_NAME
    return names;
}
} // namespace

TEST(MetaRegistrationOrder, DeclaredRowsFollowTheLoadList)
{
    EXPECT_EQ(DeclaredOrder(), kLoadOrder);
}

TEST(MetaRegistrationOrder, EveryNameIsRegisteredAfterLoad)
{
    for (const auto& name : kLoadOrder)
        EXPECT_TRUE(meta::IsRegisteredName(name.c_str())) << name;
}
