#include "Timer.h"
