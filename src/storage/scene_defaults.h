#pragma once
// What a new scene starts with. The scene document's first values, what
// newScene sets again, and a scene file's settings record before it is read
// all take them from here, so a scene saved fresh reads back as new.

#include <cstdint>

namespace tessarine::storage::sceneDefaults {

inline constexpr std::int32_t keyCount = 200;
inline constexpr float playSpeed = 0.01f; // keys a frame
inline constexpr float stepSpeed = 0.04f; // keys a frame while stepping to a key
inline constexpr float fogStart = 1.0f;
inline constexpr float fogEnd = 100.0f;
inline constexpr float viewField = 0.5f;
inline constexpr float viewFront = 1.0f;
inline constexpr float viewBack = 10000.0f;

} // namespace tessarine::storage::sceneDefaults
