/*
 * Defines the mark that keeps a symbol visible outside its shared library.
 */
#pragma once

#define PHYSICS_API __attribute__((visibility("default")))
