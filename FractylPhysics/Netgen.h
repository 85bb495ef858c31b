#pragma once
// Netgen's mesh library, nglib, as its Debian package installs it. Its header declares everything
// at global scope and leans on NULL, so it is included here once, inside namespace nglib (where the
// library defines its functions), for every user in the project.

#include <cstddef>

namespace nglib
{
#include <nglib.h>
}
