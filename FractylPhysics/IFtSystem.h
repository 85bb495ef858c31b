#pragma once
// A part of the world stepped once per full step, in registration order (debug drawer, then the
// finite-element and cloth managers). Runs on the thread that runs the step.

#include <string>

namespace Fractyl
{
class IFtSystem
{
public:
    virtual void Init() {}
    virtual ~IFtSystem() = default;
    virtual std::string GetName() = 0;
    virtual void Update(float step) = 0;
};
} // namespace Fractyl
