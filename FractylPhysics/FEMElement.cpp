#include "FractylPhysics/FEMElement.h"

namespace Fractyl
{
FEMElement::FEMElement()
{
    ke.fill(glm::mat3(1.0f));
    nodes.fill(-1);
    faces.reserve(kFaceRoom);
}

void FEMElement::AddFace(std::int32_t triangle)
{
    faces.push_back(triangle);
}
} // namespace Fractyl
