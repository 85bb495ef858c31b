#include "UserInterface/UserInterface.h"

// The library's work is in its routines, which register themselves when it loads.
void InitUI() {}

void DestroyUI() {}
