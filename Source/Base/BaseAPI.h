/*
 * Marks symbols that stay exported when the build hides others by default.
 */
#pragma once

#define BASE_API __attribute__((visibility("default")))
