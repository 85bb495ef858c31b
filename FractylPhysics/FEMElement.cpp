#include "FractylPhysics/FEMElement.h"

namespace Fractyl
{
FEMElement::FEMElement()
{
    ke.fill(glm::mat3(1.0f));
    nodes.fill(-1);
    faces.reserve(kFaceRoom);
}
} // namespace Fractyl
