/*
 * Marks the core's symbols as visible outside its shared library.
 */
#pragma once

#define CORE_API __attribute__((visibility("default")))
