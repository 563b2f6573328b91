#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct zip;

// A zip archive opened for reading. The libzip handle stays inside ZipArchive.cpp.
// Entry names are the archive's own ("models/heart.glb"); reading one checks its CRC.
class ZipArchive {
  public:
    // A bundle holds models, textures and prefabs: a few hundred entries. Indexing costs time per
    // entry, so an archive declaring more is refused before its directory is read.
    static constexpr std::uint64_t kMaxEntries = 10000;

    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // Nothing, with `error` saying why, when the file is missing, not a consistent zip, or
    // declares more than kMaxEntries entries.
    static std::unique_ptr<ZipArchive> Open(const std::string& path, std::string& error);

    bool Contains(const std::string& name) const;
    std::vector<std::string> EntryNames() const;
    // False, with `error` saying why, when the entry is missing, larger than `limit`
    // bytes or damaged (its data does not match its CRC).
    bool Read(const std::string& name, std::size_t limit, std::string& bytes, std::string& error) const;
    // Reads every entry to its end, so that damage anywhere in the archive shows now;
    // an entry declaring more than `limit` bytes fails too.
    bool VerifyAll(std::size_t limit, std::string& error) const;

  private:
    explicit ZipArchive(zip* archive) : archive_(archive) {}

    zip* archive_;
};
