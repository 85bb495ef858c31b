/*
 * Marks symbols as exported, so they stay visible even when a build hides symbols by default.
 */
#pragma once

#define AI_API __attribute__((visibility("default")))
