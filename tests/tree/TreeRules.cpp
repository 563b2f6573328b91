/*
 * Checks two rules of a source tree by reading its files as text: which headers a file may
 * include, and whether each source is named in a CMake list. Both checks take the root folder,
 * walk it through Files() and return one message per breach, so an empty result means the rule
 * holds. Paths are compared as strings relative to the root with forward slashes, and a file's
 * leading folders decide which include rules apply to it. Nothing is kept between calls but
 * constant tables and a regex.
 */
#include "tests/tree/TreeRules.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string_view>

namespace fs = std::filesystem;

namespace {

// The headers of the C++ standard library, C compatibility headers included.
const std::set<std::string, std::less<>>& StandardHeaders() {
    // Built once, on the first call. A name missing here counts as third-party, so a standard
    // header has to be added before engine or behaviour code can include it. The C headers are
    // listed in their c-prefixed form: cstddef is found, stddef.h is not.
    static const std::set<std::string, std::less<>> kHeaders{"algorithm",
                                                             "any",
                                                             "array",
                                                             "atomic",
                                                             "barrier",
                                                             "bit",
                                                             "bitset",
                                                             "cassert",
                                                             "cctype",
                                                             "cerrno",
                                                             "cfenv",
                                                             "cfloat",
                                                             "charconv",
                                                             "chrono",
                                                             "cinttypes",
                                                             "climits",
                                                             "clocale",
                                                             "cmath",
                                                             "codecvt",
                                                             "compare",
                                                             "complex",
                                                             "concepts",
                                                             "condition_variable",
                                                             "coroutine",
                                                             "csetjmp",
                                                             "csignal",
                                                             "cstdarg",
                                                             "cstddef",
                                                             "cstdint",
                                                             "cstdio",
                                                             "cstdlib",
                                                             "cstring",
                                                             "ctime",
                                                             "cuchar",
                                                             "cwchar",
                                                             "cwctype",
                                                             "deque",
                                                             "exception",
                                                             "execution",
                                                             "expected",
                                                             "filesystem",
                                                             "format",
                                                             "forward_list",
                                                             "fstream",
                                                             "functional",
                                                             "future",
                                                             "initializer_list",
                                                             "iomanip",
                                                             "ios",
                                                             "iosfwd",
                                                             "iostream",
                                                             "istream",
                                                             "iterator",
                                                             "latch",
                                                             "limits",
                                                             "list",
                                                             "locale",
                                                             "map",
                                                             "memory",
                                                             "memory_resource",
                                                             "mutex",
                                                             "new",
                                                             "numbers",
                                                             "numeric",
                                                             "optional",
                                                             "ostream",
                                                             "print",
                                                             "queue",
                                                             "random",
                                                             "ranges",
                                                             "ratio",
                                                             "regex",
                                                             "scoped_allocator",
                                                             "semaphore",
                                                             "set",
                                                             "shared_mutex",
                                                             "source_location",
                                                             "span",
                                                             "sstream",
                                                             "stack",
                                                             "stdexcept",
                                                             "stop_token",
                                                             "streambuf",
                                                             "string",
                                                             "string_view",
                                                             "syncstream",
                                                             "system_error",
                                                             "thread",
                                                             "tuple",
                                                             "type_traits",
                                                             "typeindex",
                                                             "typeinfo",
                                                             "unordered_map",
                                                             "unordered_set",
                                                             "utility",
                                                             "valarray",
                                                             "variant",
                                                             "vector",
                                                             "version"};
    return kHeaders;
}

// The C++ runtime's own header, shipped with every standard library (type names).
bool RuntimeHeader(std::string_view name) {
    return name == "cxxabi.h";
}

// Compared with a path's first folder only: toolkit/LookAt.h is behaviour code, while
// tests/toolkit/PickingTest.cpp belongs to tests and may include third-party headers such as
// gtest.
const std::set<std::string, std::less<>>& BehaviourFolders() {
    static const std::set<std::string, std::less<>> kFolders{"core",      "menu",    "catalogue", "viewing",
                                                             "challenge", "toolkit", "lessons"};
    return kFolders;
}

// A text shorter than the prefix is simply unequal, since substr stops at its end. Callers that
// mean a folder pass the slash too, so that apples/x.cpp is not taken for a file of app/.
bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// For a file directly in the root there is no slash, find gives npos and the whole name comes
// back, which matches no folder.
std::string FirstFolder(const std::string& rel) {
    return rel.substr(0, rel.find('/'));
}

// Build folders and hidden ones (.git) hold no sources of ours.
bool Skipped(const fs::path& rel) {
    // Only the first part of the path counts: build and build-debug at the root are left out,
    // toolkit/build is not. The path must not be empty, which holds for entries found below the
    // root.
    const std::string first = rel.begin()->string();
    return StartsWith(first, "build") || StartsWith(first, ".");
}

// The tree's files with one of the extensions, as paths relative to root, sorted.
std::vector<std::string> Files(const fs::path& root, std::initializer_list<std::string_view> extensions) {
    std::vector<std::string> out;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path rel = fs::relative(it->path(), root);
        if (Skipped(rel)) {
            // Must happen before the iterator moves on. Without it the result would be the same,
            // as everything inside is skipped too, but the walk would go through the whole build
            // folder.
            if (it->is_directory())
                it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file())
            continue;
        // Includes the dot and is compared exactly, so the lists passed in need ".cpp" and not
        // "cpp", and a file ending in .CPP is not found.
        const std::string ext = it->path().extension().string();
        if (std::find(extensions.begin(), extensions.end(), ext) != extensions.end())
            out.push_back(rel.generic_string());
    }
    // Directory iteration has no fixed order; sorting keeps the messages in the same order on
    // every machine.
    std::sort(out.begin(), out.end());
    return out;
}

// A file that can't be opened gives an empty string, just like an empty file, so to the callers it
// has no includes and names no sources.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The tree-relative path a quoted include names: from the root, as the build
// resolves ours, or else beside the including file. Empty when neither exists.
std::string Resolve(const fs::path& root, const std::string& from, const std::string& name) {
    // The root is tried first and wins when both places hold such a file. Normalising matters for
    // the folder rules: toolkit/../app/X.h becomes app/X.h and is judged as a file of app.
    if (fs::is_regular_file(root / name))
        return fs::path(name).lexically_normal().generic_string();
    // For example "../b.h" in server/net/a.cpp is looked up as server/net/../b.h and returned as
    // server/b.h.
    const fs::path beside = (root / from).parent_path() / name;
    if (fs::is_regular_file(beside))
        return fs::relative(beside, root).lexically_normal().generic_string();
    return {};
}

// The folder whose own files and tests may include it; benchmarks and fuzz targets of
// whole scenes also need the program's list of types.
bool MayInclude(const std::string& from, const std::string& folder) {
    // With folder "app" this accepts app/, tests/app/, bench/ and fuzz/; with "server" only
    // server/ and tests/server/.
    return StartsWith(from, folder + "/") || StartsWith(from, "tests/" + folder + "/") ||
           (folder == "app" && (StartsWith(from, "bench/") || StartsWith(from, "fuzz/")));
}

} // namespace

// Goes through the files line by line without preprocessing, so an include inside an inactive #if
// is judged like any other. One line can break two rules and give two messages: an engine file
// including "app/X.h" breaks both the engine's rule and that of app.
std::vector<std::string> CheckIncludeRules(const fs::path& root) {
    // Group 1 is the opening bracket or quote, group 2 the name. The # must be the first thing on
    // the line after blanks, so an include behind // is not matched, and neither is one whose name
    // comes from a macro.
    static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<std::string> broken;
    for (const std::string& rel : Files(root, {".h", ".hpp", ".cpp", ".cc", ".c"})) {
        // At most one of these two is true, as platform is not a behaviour folder. When both are
        // false, only the app and server rule below can report the file.
        const bool engine = StartsWith(rel, "platform/engine/");
        const bool behaviour = BehaviourFolders().count(FirstFolder(rel)) > 0;
        std::istringstream lines(ReadAll(root / rel));
        std::string line;
        // The count goes up in the loop header, so it stays right when a line is left early with
        // continue.
        for (int number = 1; std::getline(lines, line); ++number) {
            std::smatch m;
            if (!std::regex_search(line, m, kInclude))
                continue;
            const std::string name = m[2];
            const std::string where = rel + ":" + std::to_string(number) + ": ";
            // Names in angle brackets are not looked up in the tree. Unless they are on one of the
            // two lists, they are a breach for engine and behaviour files and allowed elsewhere.
            if (m[1] == "<") {
                if (StandardHeaders().count(name) || RuntimeHeader(name))
                    continue;
                if (engine)
                    broken.push_back(where + "platform/engine includes <" + name +
                                     ">: the engine core uses only itself and the standard library");
                else if (behaviour)
                    broken.push_back(where + "a behaviour folder includes the third-party header <" + name +
                                     ">: reach the library through a platform/ interface");
                continue;
            }
            // From here on the rules look at the file that was found, not at the name as written,
            // so a relative path can't hide which folder it leads to.
            const std::string target = Resolve(root, rel, name);
            // A quoted name found neither from the root nor beside the file comes from outside the
            // tree. Only engine and behaviour files are held to that; the others may quote a
            // library's header.
            if (target.empty()) {
                if (engine || behaviour)
                    broken.push_back(where + "\"" + name +
                                     "\" is no file of this tree (a third-party header?)");
                continue;
            }
            // Engine files alone are bound here; a behaviour may include anything under platform/.
            if (engine && !StartsWith(target, "platform/engine/"))
                broken.push_back(where + "platform/engine includes \"" + name +
                                 "\": the engine core uses only itself and the standard library");
            for (const char* folder : {"app", "server"}) {
                if (StartsWith(target, std::string(folder) + "/") && !MayInclude(rel, folder))
                    broken.push_back(where + "includes \"" + name + "\": only " + folder + "/ and tests/" +
                                     folder + "/ include " + folder + "/");
            }
        }
    }
    return broken;
}

// Headers are not checked, only files that are compiled by themselves.
std::vector<std::string> CheckSourcesListed(const fs::path& root) {
    std::vector<std::string> broken;
    for (const std::string& rel : Files(root, {".cpp", ".cc", ".c"})) {
        // Climbs to the nearest folder with a CMakeLists.txt. The path is relative, so it ends up
        // empty, meaning the root, when no folder on the way has one.
        fs::path folder = fs::path(rel).parent_path();
        while (!folder.empty() && !fs::exists(root / folder / "CMakeLists.txt"))
            folder = folder.parent_path();
        const fs::path lists = root / folder / "CMakeLists.txt";
        // The name as that list would write it: for toolkit/ui/A.cpp with the nearest list in
        // toolkit it is ui/A.cpp.
        const std::string name = fs::relative(root / rel, root / folder).generic_string();
        // The name as a word of the list: a blank or bracket on each side.
        const std::regex named("(^|[\\s(])" +
                               std::regex_replace(name, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
                               "($|[\\s)])");
        // The root's list was not tested by the climb, so it may be missing; that is reported the
        // same way as a name that is not in the list.
        if (!fs::exists(lists) || !std::regex_search(ReadAll(lists), named))
            broken.push_back(rel + ": not named in " + (folder / "CMakeLists.txt").generic_string() +
                             " (every target lists its sources by name)");
    }
    return broken;
}
