/*
 * Keeps the marked audio functions visible outside their shared library when symbols are hidden by
 * default.
 */
#pragma once

#define AUDIO_API __attribute__((visibility("default")))
