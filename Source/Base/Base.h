#pragma once
// Start and stop of the Base services, and the user's documents folder.

#include "Base/BaseAPI.h"

#include <string>

/// The user's documents folder: $XDG_DOCUMENTS_DIR, else $HOME/Documents, else $HOME.
BASE_API extern std::string g_myDocsPath;

/// Fills g_myDocsPath. Safe to call more than once.
BASE_API void InitBase();
BASE_API void DestroyBase();
