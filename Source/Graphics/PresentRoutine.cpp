#include "Graphics/PresentRoutine.h"

#include "Graphics/Graphics.h"
#include "Windows/WinSettings.h"

#include <GL/glew.h>
#include <SDL.h>

namespace
{
PresentRoutine s_presentRoutine;
}

PresentRoutine::PresentRoutine() : Routine(-1, true)
{
    m_singletonEntries.resize(1);
    RegisterSingletonComponent(GetComponentType("WindowEventData const"), 0, e_caRead | e_caOptional, -1);
}

void PresentRoutine::Update(float)
{
    const WinSettings* windows = WinSettings::Get();
    SDL_Window* window = windows ? windows->GetWindow() : nullptr;
    if (!window || !IsGlReady())
        return;

    glClearColor(0.1f, 0.1f, 0.15f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    ++m_presentedFrames;
}
