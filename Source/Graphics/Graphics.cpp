#include "Graphics/Graphics.h"

#include "Base/Log.h"
#include "Graphics/ResourceManager.h"
#include "Graphics/SceneRenderer.h"
#include "Windows/WinSettings.h"

#include <GL/glew.h>

namespace
{
Log* s_graphicsLog = nullptr;
bool s_glReady = false;
} // namespace

bool IsGlReady()
{
    return s_glReady;
}

Log* GetGraphicsLog()
{
    return s_graphicsLog;
}

void InitGraphics()
{
    s_graphicsLog = Log::CreateLog("Log_Graphics.txt");

    // The window and its context belong to the window library; they are made on this thread,
    // which is the one that draws.
    InitWindows();
    const WinSettings* windows = WinSettings::Get();
    if (!windows || !windows->GetWindow())
    {
        s_graphicsLog->Write("No window: nothing is drawn");
        return;
    }

    glewExperimental = GL_TRUE;
    const GLenum result = glewInit();
    if (result != GLEW_OK)
    {
        s_graphicsLog->Write("GLEW could not initialize: %s",
                             reinterpret_cast<const char*>(glewGetErrorString(result)));
        return;
    }
    // GLEW may leave an error flag from probing; it says nothing about the game's calls.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    s_glReady = true;
    s_graphicsLog->Write("OpenGL %s", reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    // A program that does not build is in the log; the game runs on and draws nothing.
    SceneRenderer::Get().BuildShaders();
}

void DestroyGraphics()
{
    // GL objects go while their context still exists.
    SceneRenderer::Get().Release();
    ResourceManager::Get().ReleaseAll();
    s_glReady = false;
    DestroyWindows();
    Log::DestroyLog(s_graphicsLog);
}
