#pragma once
// The gameplay script functions, bound into the Script routine's own Lua state. The table below
// is their registration order, F("name", function); none is built yet.

#define PT_GAMEPLAY_SCRIPT_FUNCTIONS(F)
