#pragma once
// The two pools every pooled finite-element node and element lives in, as the pieces that name
// nodes and elements by index (fragments, their shapes) reach them. Plain pointers to pools that
// the finite-element manager owns and that outlive everything in them.

namespace Fractyl
{
class FEMElementPool;
class FEMNodePool;

struct FEMPools
{
    FEMNodePool* nodes = nullptr;
    FEMElementPool* elements = nullptr;
};
} // namespace Fractyl
