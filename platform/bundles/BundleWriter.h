#pragma once

#include <string>
#include <utility>
#include <vector>

// Writes a bundle archive: a zip of the given files, each deflated, with fixed
// timestamps so that the same files always give the same bytes. Used by the content
// tool and by tests; the libzip handle stays inside BundleWriter.cpp.
class BundleWriter {
  public:
    // Files are written in the order added; adding a path again replaces its bytes.
    void Add(std::string path, std::string bytes);
    // Replaces the file at `path` only once the whole archive is written; false, with
    // `error` saying why, when it cannot be.
    bool Write(const std::string& path, std::string& error) const;

  private:
    std::vector<std::pair<std::string, std::string>> files_;
};
