#pragma once
// Stand-in for the outside user-interface library: it carries out the requested screen
// transitions and lets a person move on from the screens that wait for a key. Start and stop on
// the main thread.

#include "UserInterface/UserInterfaceAPI.h"

UI_API void InitUI();
UI_API void DestroyUI();
