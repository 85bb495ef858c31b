/*
 * Exports marked symbols from the shared library, even under hidden default visibility.
 */
#pragma once

#define GRAPHICS_API __attribute__((visibility("default")))
