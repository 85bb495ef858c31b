/*
 * Exports a marked declaration from the shared library, even under hidden default visibility.
 */
#pragma once

#define MESHVAULT_API __attribute__((visibility("default")))
