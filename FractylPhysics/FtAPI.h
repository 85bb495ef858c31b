/*
 * Keeps marked functions exported even when the build hides symbols by default.
 */
#pragma once
#define FT_API __attribute__((visibility("default")))
