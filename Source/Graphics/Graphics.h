#pragma once
// Stand-in for the outside renderer library: it opens the game window through the window
// library, readies OpenGL and builds the scene program, and draws and presents the scene every
// frame. Start and stop run on the main thread, InitGraphics second among the libraries and
// DestroyGraphics sixth of the stops.

#include "Graphics/GraphicsAPI.h"

class Log;

GRAPHICS_API void InitGraphics();
GRAPHICS_API void DestroyGraphics();

/// True while a GL context exists and its entry points are loaded; GL objects made before that
/// keep their data on the CPU side only.
GRAPHICS_API bool IsGlReady();
/// The library log "Log_Graphics.txt" between start and stop; null otherwise.
GRAPHICS_API Log* GetGraphicsLog();
