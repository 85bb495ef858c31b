#pragma once
// The problems a piece of code reports: Base writes them to standard error.

#include <gtest/gtest.h>
#include <string>

namespace Testing
{
/// What the function writes to standard error while it runs.
template <class Function> std::string Reports(Function&& function)
{
    ::testing::internal::CaptureStderr();
    function();
    return ::testing::internal::GetCapturedStderr();
}
} // namespace Testing
