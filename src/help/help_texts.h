#pragma once
// The fixed texts of the help menu, the button type help menu and their pages.

#include <array>
#include <vector>

// One page: its title (message line 0) and the lines of text under it.
struct HelpPage {
  const char* title;
  std::vector<const char*> lines;
};

struct HelpTopic {
  const char* menuText;
  HelpPage page;  // empty for the topic that opens the button type help menu
};

constexpr int kHelpTopicCount = 14;
constexpr int kButtonTypesTopic = 3;
constexpr int kButtonTypeTopicCount = 16;

extern const char* const kHelpMenuTitle;
extern const char* const kButtonTypeMenuTitle;
extern const char* const kHelpPageEnd;
// Topics of the help menu, item 1 first.
extern const std::array<HelpTopic, kHelpTopicCount> kHelpTopics;
// Kinds of the button type help menu, item 1 first.
extern const std::array<HelpTopic, kButtonTypeTopicCount> kButtonTypeTopics;
