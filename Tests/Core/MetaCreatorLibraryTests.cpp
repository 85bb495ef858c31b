#include "Core/MetaManager.h"
#include "Tests/Support/TestSupport.h"

#include <dlfcn.h>
#include <set>
#include <string>
#include <unordered_map>

namespace
{
using TypeOfFunc = const meta::Type* (*)(const char* which);

class SecondLibrary : public Testing::CheckedTest
{
};

// The library is loaded after the core library, as the gameplay library is. It stays loaded: the
// registry keeps its objects, whose names and callbacks live in the library.
TEST_F(SecondLibrary, ReusesTheCoreLibrarysTypesAndAddsOnlyItsOwn)
{
    const meta::BaseMetaMap before = meta::GetBaseMetaMap();
    void* library = dlopen(PT_META_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto typeOf = reinterpret_cast<TypeOfFunc>(dlsym(library, "PluginTypeOf"));
    ASSERT_NE(typeOf, nullptr);

    // Every name the core library registered still names the same object.
    for (const auto& [name, object] : before)
        EXPECT_EQ(meta::GetBaseMetaMap().at(name), object) << name;
    EXPECT_EQ(typeOf("int"), meta::GetName("int"));
    EXPECT_EQ(typeOf("LocalEntity"), meta::GetName("Entity"));

    // Only the library's own types were added: its struct with its pointer type, its array and its
    // signature.
    const meta::Type* signature = typeOf("signature");
    ASSERT_NE(signature, nullptr);
    std::set<std::string> added;
    for (const auto& [name, object] : meta::GetBaseMetaMap())
        if (!before.count(name))
        {
            added.insert(name);
            EXPECT_NE(object, nullptr) << name;
        }
    EXPECT_EQ(added, (std::set<std::string>{"PluginPoint *", "PluginPoint", "vector<PluginPoint>",
                                            signature->GetName()}));

    // The library's struct is built from the core library's member types.
    const meta::StructType* point = meta::GetStruct("PluginPoint");
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point, typeOf("PluginPoint"));
    EXPECT_EQ(point->GetMember("x")->GetType(), meta::GetName("int"));
    EXPECT_EQ(point->GetMember("owner")->GetType(), meta::GetName("Entity *"));

    const meta::Function* function = meta::GetFunction("PluginFunction");
    ASSERT_NE(function, nullptr);
    EXPECT_EQ(function->GetFunctionType(), signature);
}
} // namespace
