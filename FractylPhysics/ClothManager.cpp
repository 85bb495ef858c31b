/*
 * Owns the cloths of a world and steps the listed ones; the newest manager constructed is the
 * current one.
 */
#include "FractylPhysics/ClothManager.h"

namespace Fractyl
{
ClothManager* ClothManager::s_current = nullptr;

ClothManager::ClothManager(const glm::vec3& gravity, const glm::vec3& wind) : m_gravity(gravity), m_wind(wind)
{
    s_current = this;
}

ClothManager::~ClothManager()
{
    // Each cloth leaves the list as it goes.
    m_owned.clear();
    // A manager made later may have taken the slot already, and it must stay current when this one
    // goes.
    if (s_current == this)
        s_current = nullptr;
}

void ClothManager::Update(float step)
{
    for (SoftConstraintCloth* cloth = m_cloths.first; cloth; cloth = cloth->next)
        cloth->Step(step, m_gravity, m_wind);
}

SoftConstraintCloth* ClothManager::CreateCloth(const std::string& file, const glm::vec3& centre)
{
    SoftConstraintCloth* cloth = m_owned.emplace_back(std::make_unique<SoftConstraintCloth>(*this)).get();
    cloth->Load(file);
    cloth->SetPosition(centre);
    // Comes last, once settings and centre are in place; building also lists the cloth, which is
    // how Update finds it.
    cloth->Build();
    return cloth;
}
} // namespace Fractyl
