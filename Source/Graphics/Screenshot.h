#pragma once
// Saving what the window shows: the frame being drawn, read back before it is presented.

#include "Graphics/GraphicsAPI.h"

#include <string>

/// Writes the drawn frame of that size as a PNG file; false, with the reason in
/// "Log_Graphics.txt", when there is no context or the file cannot be written. Main thread.
GRAPHICS_API bool SaveScreenshot(const std::string& path, int width, int height);
