// The application's version, as saves and the version label read it.
// Rule: keep it "1.0.0" with no hash or build number: saves from 0.8.0 up to 1.0.0 (and "1.0") reset the game when
// the version changes, and any change discards every chunk save. A test guards the value.
#pragma once

inline constexpr const char* AppVersion = "1.0.0";

// The build number the version label shows after the version. Desktop builds have no package version code, so it
// is a constant of the build; nothing stored depends on it.
inline constexpr const char* AppBuildNumber = "1";
