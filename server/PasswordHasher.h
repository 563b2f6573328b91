#pragma once

#include <optional>
#include <semaphore>
#include <string>
#include <string_view>

// Argon2id password hashes in the self-describing text form of libsodium, so a hash made at one cost
// still verifies after the cost changes.
class PasswordHasher {
  public:
    // Interactive is the production cost. Fast is the library's minimum and exists for the test suite
    // only, where hundreds of hashes would otherwise take minutes.
    enum class Cost { Interactive, Fast };

    explicit PasswordHasher(Cost cost);

    std::optional<std::string> Hash(std::string_view password) const;
    bool Verify(const std::string& hash, std::string_view password) const;
    // Spends the time of one verification, so an unknown account answers as slowly as a known one.
    void VerifyNothing(std::string_view password) const;

  private:
    // Each interactive hash takes 64 MiB; a burst of sign-ins waits here instead of exhausting memory.
    static constexpr std::ptrdiff_t kConcurrentHashes = 4;

    bool VerifyLimited(const std::string& hash, std::string_view password) const;

    mutable std::counting_semaphore<kConcurrentHashes> slots{kConcurrentHashes};
    unsigned long long opsLimit;
    std::size_t memLimit;
    std::string decoy;
};
