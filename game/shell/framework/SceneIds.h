// The scene ids: the numbers by which each screen names the screen that follows it, and by which
// the scene driver finds that screen. The one place they are declared.
#pragma once

#include <cstdint>

namespace sceneid {
constexpr int32_t kQuit = 0;
constexpr int32_t kTitle = 2;
constexpr int32_t kGameSelect = 3;
constexpr int32_t kTutorial = 4;
constexpr int32_t kCareerHub = 5;
constexpr int32_t kLoad = 6;
constexpr int32_t kSave = 7;
constexpr int32_t kConfigTool = 9;
constexpr int32_t kCareerHubAgain = 10;
constexpr int32_t kCourseSelect = 11;
constexpr int32_t kRace = 12;
constexpr int32_t kEnding = 14;
}  // namespace sceneid
