/*
 * Makes marked gameplay symbols visible outside their shared library.
 */
#pragma once

/* Holds even under -fvisibility=hidden; GCC and Clang syntax. */
#define GAME_API __attribute__((visibility("default")))
