/*
 * Defines the marker that keeps a library's symbols visible to other modules.
 */
#pragma once

#define WINDOWS_API __attribute__((visibility("default")))
