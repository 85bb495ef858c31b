#pragma once
// The world's system of cloths: it owns every cloth and steps each built one once per full step,
// in the order they were built. One exists per initialised world. Creation runs on the caller's
// thread; Update on whichever thread runs the world's cloth phase.

#include "FractylPhysics/IFtSystem.h"
#include "FractylPhysics/IntrusiveList.h"
#include "FractylPhysics/SoftConstraintCloth.h"

#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Fractyl
{
class ClothManager final : public IFtSystem
{
public:
    /// Reads the world's gravity and wind through the references at every step.
    ClothManager(const glm::vec3& gravity, const glm::vec3& wind);
    ~ClothManager() override;
    ClothManager(const ClothManager&) = delete;
    ClothManager& operator=(const ClothManager&) = delete;

    std::string GetName() override { return "ClothManager"; }
    void Update(float step) override;

    /// A cloth of the file's settings, centred at centre and built. A file that cannot be read
    /// gives an empty cloth.
    SoftConstraintCloth* CreateCloth(const std::string& file, const glm::vec3& centre);
    /// Called by a cloth's first Build and by its destructor.
    void List(SoftConstraintCloth* cloth) { m_cloths.PushBack(cloth); }
    void Unlist(SoftConstraintCloth* cloth) { m_cloths.Remove(cloth); }
    const IntrusiveList<SoftConstraintCloth>& Cloths() const { return m_cloths; }

    /// The manager of the current world, or null.
    static ClothManager* Current() { return s_current; }

private:
    const glm::vec3& m_gravity;
    const glm::vec3& m_wind;
    IntrusiveList<SoftConstraintCloth> m_cloths; ///< the built ones, stepped in this order
    std::vector<std::unique_ptr<SoftConstraintCloth>> m_owned;

    static ClothManager* s_current;
};
} // namespace Fractyl
