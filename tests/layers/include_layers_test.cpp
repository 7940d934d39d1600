// The layers of src/ as the README's Layout section states them, held against the sources: a
// file includes the headers of its own folder and of the folders below it, never of one above
// or beside it; no files include each other in a circle; and each layer's library links only
// layers below it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kRoot = ZORPLEX_SOURCE_DIR;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Trim(const std::string& s) {
  const size_t begin = s.find_first_not_of(" \t");
  if (begin == std::string::npos) return "";
  return s.substr(begin, s.find_last_not_of(" \t") - begin + 1);
}

// For each layer, the layers below it.
using Layers = std::map<std::string, std::set<std::string>>;

// Each line of the first code block after "## Layout" is a chain of layers, the lowest first:
// "a -> b -> {c, d} -> e". A layer lies above every layer before it in a chain; the layers in
// braces lie side by side. Empty, with the reason in error, when there is no such block.
Layers ReadLayers(std::string& error) {
  std::istringstream readme(ReadText(kRoot / "README.md"));
  std::string line;
  while (std::getline(readme, line) && line != "## Layout") {
  }
  while (std::getline(readme, line) && line.rfind("```", 0) != 0) {
  }
  Layers layers;
  while (std::getline(readme, line) && line.rfind("```", 0) != 0) {
    std::vector<std::string> before;
    std::string rest = line + " ->";
    for (size_t arrow; (arrow = rest.find("->")) != std::string::npos; rest.erase(0, arrow + 2)) {
      std::string step = Trim(rest.substr(0, arrow));
      if (step.empty()) continue;
      if (step.front() == '{' && step.back() == '}') step = step.substr(1, step.size() - 2);
      std::vector<std::string> side;
      std::istringstream names(step);
      for (std::string name; std::getline(names, name, ',');) side.push_back(Trim(name));
      for (const std::string& name : side) layers[name].insert(before.begin(), before.end());
      before.insert(before.end(), side.begin(), side.end());
    }
  }
  if (layers.empty()) error = "README.md has no code block of layers in its Layout section";
  return layers;
}

struct Include {
  std::string file;    // from src/, as "core/screen_files.cpp"
  std::string header;  // as written, "ui/draw.h"
};

std::vector<Include> IncludesOfSources() {
  std::vector<Include> includes;
  const std::regex quoted(R"re(^\s*#\s*include\s*"([^"]+)")re");
  for (const auto& entry : fs::recursive_directory_iterator(kRoot / "src")) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    const std::string file = fs::relative(entry.path(), kRoot / "src").generic_string();
    std::istringstream text(ReadText(entry.path()));
    std::smatch m;
    for (std::string line; std::getline(text, line);)
      if (std::regex_search(line, m, quoted)) includes.push_back({file, m[1]});
  }
  return includes;
}

std::string FolderOf(const std::string& path) { return path.substr(0, path.find('/')); }

// A unit is a folder and a base name: its header and its source file.
std::string UnitOf(const std::string& path) {
  return (fs::path(path).parent_path() / fs::path(path).stem()).generic_string();
}

std::string Joined(const std::set<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out.empty() ? "nothing else" : out;
}

// Every include that leaves its file's folder for one that is not below it.
std::vector<std::string> IncludesAgainstLayers(const Layers& layers,
                                               const std::vector<Include>& includes) {
  std::vector<std::string> problems;
  for (const Include& inc : includes) {
    const std::string from = FolderOf(inc.file), to = FolderOf(inc.header);
    if (!fs::is_regular_file(kRoot / "src" / inc.header)) {
      problems.push_back("src/" + inc.file + " includes \"" + inc.header +
                         "\", which is no file of src/");
      continue;
    }
    const auto layer = layers.find(from);
    if (layer == layers.end() || from == to || layer->second.count(to) != 0) continue;
    problems.push_back("src/" + inc.file + " includes \"" + inc.header + "\": " + from +
                       " may include only " + Joined(layer->second) +
                       " (the layers of README.md, Layout)");
  }
  return problems;
}

// The units that include each other in a circle, one circle for each group of them: the
// shortest from the group's first unit back to itself, as "a -> b -> a", and the group's other
// units where there are more.
std::vector<std::string> CirclesOfUnits(const std::vector<Include>& includes) {
  std::map<std::string, std::set<std::string>> edges;
  for (const Include& inc : includes)
    if (UnitOf(inc.file) != UnitOf(inc.header)) edges[UnitOf(inc.file)].insert(UnitOf(inc.header));
  // The groups are the strongly connected components (Tarjan).
  std::map<std::string, int> index, low;
  std::vector<std::string> stack;
  std::set<std::string> onStack;
  std::vector<std::set<std::string>> groups;
  std::function<void(const std::string&)> connect = [&](const std::string& unit) {
    const int order = static_cast<int>(index.size());
    index[unit] = low[unit] = order;
    stack.push_back(unit);
    onStack.insert(unit);
    for (const std::string& next : edges[unit]) {
      if (index.count(next) == 0) {
        connect(next);
        low[unit] = std::min(low[unit], low[next]);
      } else if (onStack.count(next) != 0) {
        low[unit] = std::min(low[unit], index[next]);
      }
    }
    if (low[unit] != index[unit]) return;
    std::set<std::string> group;
    std::string member;
    do {
      member = stack.back();
      stack.pop_back();
      onStack.erase(member);
      group.insert(member);
    } while (member != unit);
    if (group.size() > 1) groups.push_back(group);
  };
  std::vector<std::string> units;
  for (const auto& [unit, targets] : edges) units.push_back(unit);
  for (const std::string& unit : units)
    if (index.count(unit) == 0) connect(unit);

  std::vector<std::string> circles;
  for (const std::set<std::string>& group : groups) {
    const std::string& first = *group.begin();
    std::map<std::string, std::string> cameFrom;
    std::vector<std::string> queue = {first};
    for (size_t i = 0; i < queue.size() && cameFrom.count(first) == 0; ++i)
      for (const std::string& next : edges[queue[i]])
        if (group.count(next) != 0 && cameFrom.count(next) == 0) {
          cameFrom[next] = queue[i];
          queue.push_back(next);
        }
    std::vector<std::string> circle = {first};
    for (std::string at = cameFrom[first]; at != first; at = cameFrom[at]) circle.push_back(at);
    std::string text = first;
    std::set<std::string> others = group;
    for (auto it = circle.rbegin(); it != circle.rend(); ++it) {
      text += " -> " + *it;
      others.erase(*it);
    }
    if (!others.empty()) text += " (with " + Joined(others) + " in the same circle)";
    circles.push_back(text);
  }
  return circles;
}

class IncludeLayers : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    layers_ = ReadLayers(error);
    ASSERT_FALSE(layers_.empty()) << error;
  }
  Layers layers_;
};

TEST_F(IncludeLayers, EveryFolderOfTheSourcesIsALayer) {
  for (const auto& entry : fs::directory_iterator(kRoot / "src")) {
    if (!entry.is_directory()) continue;
    EXPECT_EQ(layers_.count(entry.path().filename().string()), 1u)
        << "src/" << entry.path().filename().string()
        << " is in no line of the layers in README.md, Layout";
  }
  for (const auto& [layer, below] : layers_)
    EXPECT_TRUE(fs::is_directory(kRoot / "src" / layer))
        << "README.md, Layout names " << layer << ", which is no folder of src/";
}

TEST_F(IncludeLayers, EveryIncludeGoesDownTheLayers) {
  for (const std::string& problem : IncludesAgainstLayers(layers_, IncludesOfSources()))
    ADD_FAILURE() << problem;
}

TEST_F(IncludeLayers, NoFilesIncludeEachOtherInACircle) {
  for (const std::string& circle : CirclesOfUnits(IncludesOfSources()))
    ADD_FAILURE() << "files include each other in a circle: " << circle;
}

// zorplex_layer(NAME LIBRARY...) in CMakeLists.txt builds src/NAME on the libraries named.
TEST_F(IncludeLayers, EachLayerLinksOnlyTheLayersBelowIt) {
  const std::string cmake = ReadText(kRoot / "CMakeLists.txt");
  const std::regex call(R"(\nzorplex_layer\(([^)]*)\))");
  int calls = 0;
  for (auto it = std::sregex_iterator(cmake.begin(), cmake.end(), call);
       it != std::sregex_iterator(); ++it) {
    ++calls;
    std::istringstream words((*it)[1].str());
    std::string layer, library;
    words >> layer;
    const auto found = layers_.find(layer);
    ASSERT_NE(found, layers_.end()) << "CMakeLists.txt builds " << layer << ", which is no layer";
    while (words >> library) {
      if (library.rfind("zorplex_", 0) != 0) continue;
      const std::string to = library.substr(8);
      if (found->second.count(to) == 0)
        ADD_FAILURE() << "zorplex_" << layer << " links " << library << ": " << layer
                      << " may link only " << Joined(found->second)
                      << " (the layers of README.md, Layout)";
    }
  }
  EXPECT_GT(calls, 0) << "CMakeLists.txt builds no layer with zorplex_layer";
}

// The text of a source with its comments and the contents of its strings taken out, so that a
// name in either is no use of it.
std::string CodeOnly(const std::string& text) {
  std::string code;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "//") == 0) {
      i = std::min(text.find('\n', i), text.size()) - 1;
    } else if (text.compare(i, 2, "/*") == 0) {
      i = std::min(text.find("*/", i + 2), text.size() - 2) + 1;
    } else if (text[i] == '"' || text[i] == '\'') {
      const char quote = text[i];
      code += quote;
      for (++i; i < text.size() && text[i] != quote && text[i] != '\n'; ++i)
        if (text[i] == '\\') ++i;
      code += quote;
    } else {
      code += text[i];
    }
  }
  return code;
}

// A test_seams.h declares what the tests reach beyond what the program calls: each of its
// functions is named in src/ by its definition alone.
TEST(TestSeams, NoFileOfTheProgramCallsThem) {
  const std::regex declaration(R"(^[\w:<>, ]*[\w>&*] (\w+)\(.*\);$)");
  std::map<std::string, std::string> seams;  // function -> header
  std::map<std::string, std::string> sources;
  for (const auto& entry : fs::recursive_directory_iterator(kRoot / "src")) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    const std::string file = fs::relative(entry.path(), kRoot / "src").generic_string();
    sources[file] = CodeOnly(ReadText(entry.path()));
    if (entry.path().filename() != "test_seams.h") continue;
    std::istringstream lines(sources[file]);
    std::smatch m;
    for (std::string line; std::getline(lines, line);)
      if (std::regex_search(line, m, declaration)) seams[m[1]] = file;
  }
  ASSERT_FALSE(seams.empty()) << "no test_seams.h of src/ declares a function";
  for (const auto& [name, header] : seams) {
    const std::regex use("\\b" + name + "\\s*\\(");
    const std::regex definition("\\b" + name + "\\s*\\([^;{}]*\\)\\s*\\{");
    int definitions = 0;
    for (const auto& [file, text] : sources) {
      if (file == header) continue;
      const auto uses = std::distance(std::sregex_iterator(text.begin(), text.end(), use),
                                      std::sregex_iterator());
      if (uses == 0) continue;
      if (uses == 1 && std::regex_search(text, definition)) {
        ++definitions;
        continue;
      }
      ADD_FAILURE() << "src/" << file << " calls " << name << ", a seam of src/" << header
                    << " for the tests alone";
    }
    EXPECT_EQ(definitions, 1) << name << " of src/" << header << " is defined " << definitions
                              << " times in src/";
  }
}

}  // namespace
