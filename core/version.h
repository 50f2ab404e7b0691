#pragma once

#include <string_view>

// TALLYO_VERSION is the version of project(VERSION) in the top
// CMakeLists.txt, which the build hands every target that links the core:
// the one place the version is written.
#ifndef TALLYO_VERSION
#error "TALLYO_VERSION comes from the build (core/CMakeLists.txt)"
#endif

namespace tallyo {

// "3.2".
inline constexpr std::string_view kVersionNumber = TALLYO_VERSION;
// The version the About box and --version give: "Version 3.2".
inline constexpr std::string_view kVersionText = "Version " TALLYO_VERSION;

}  // namespace tallyo
