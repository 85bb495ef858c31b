#pragma once

#include "Core/Routine.h"

// Clears the game window and presents it once a frame; drawing the scene comes with the models.
// A main-thread routine, as the GL context belongs to the main thread; ordered after the window
// routine through its read of the window's events.
class PresentRoutine : public Routine
{
public:
    PresentRoutine();

    std::string GetName() const override { return "PresentRoutine"; }
    const char* GetLibraryName() const override { return "Graphics"; }
    void Update(float dt) override;

    /// Frames presented since start-up.
    unsigned GetPresentedFrames() const { return m_presentedFrames; }

private:
    unsigned m_presentedFrames = 0;
};
