#include "MemoryManager.h"
