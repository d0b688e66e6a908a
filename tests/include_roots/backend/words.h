// The words of the backend's greeting, reached by their own path.
#pragma once

inline constexpr const char* kHello = "hello";
inline constexpr const char* kWorld = "world";
