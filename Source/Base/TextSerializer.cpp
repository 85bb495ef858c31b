#include "TextSerializer.h"
