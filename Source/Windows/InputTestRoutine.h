#pragma once
// A routine that only reads the input, so the scheduler has a reader of it to order.

#include "Windows/WindowsAPI.h"

#include "Core/Routine.h"

#include <string>

class InputData;

// Declares read access to the input and does nothing each frame. Runs on a worker thread;
// it touches no data.
class WINDOWS_API InputTestRoutine : public Routine
{
public:
    InputTestRoutine();

    void OnSingletonEntityCreated(Entity* singleton) override;
    std::string GetName() const override;
    const char* GetLibraryName() const override;
    void Update(float dt) override;

protected:
    void OnInitAppPrivate() override;

private:
    const InputData* m_inputData = nullptr;
};
