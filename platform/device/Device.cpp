/*
 * Supplies a stable device identifier and opens web addresses in the system browser. The
 * identifier is a keyed hash of the machine id when there is one, otherwise a random value kept in
 * the data folder; both are 32 hex digits, so callers cannot tell them apart by form. The data
 * folder and the opener program are process-wide values without a lock, so they are to be set at
 * start-up, before other threads use this class.
 */
#include "platform/device/Device.h"

#include "platform/engine/Log.h"

#include <sodium.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {
// Keys the hash so the identifier cannot be matched with the machine id or with what
// other programs derive from it.
constexpr std::string_view kIdentifierKey = "arclass device identifier";
// Shared by the hash, the random value and the check of the stored file. libsodium's generic hash
// gives no fewer than 16 bytes, so this cannot be lowered.
constexpr std::size_t kIdentifierBytes = 16;

std::string& DataFolder() {
    static std::string folder;
    return folder;
}

std::string& BrowserCommand() {
    static std::string program = "xdg-open";
    return program;
}

// sodium_bin2hex also writes a closing zero, so the buffer has one character more, dropped
// afterwards: 16 bytes need 33 characters and give 32.
std::string Hex(const unsigned char* bytes, std::size_t size) {
    std::string hex(size * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes, size);
    hex.pop_back();
    return hex;
}

std::string Trimmed(std::string text) {
    auto space = [](unsigned char c) { return std::isspace(c) != 0; };
    // base() points just past the last character that is not a space, so "  ab " first becomes "
    // ab" and then "ab". Text of spaces only is erased whole by this first step.
    text.erase(std::find_if_not(text.rbegin(), text.rend(), space).base(), text.end());
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), space));
    return text;
}

// Guards against a cut or edited file: content of another length or with other characters is
// replaced by a new identifier.
bool IsIdentifier(const std::string& text) {
    return text.size() == kIdentifierBytes * 2 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

// Needs sodium_init() to have succeeded, which DeriveIdentifier sees to before it gets here.
std::string RandomIdentifier() {
    unsigned char bytes[kIdentifierBytes];
    randombytes_buf(bytes, sizeof bytes);
    return Hex(bytes, sizeof bytes);
}

// The identifier kept in the data folder, created on first use. Written to a temporary
// file and renamed, so a crash never leaves a half identifier.
std::string StoredIdentifier(const std::string& dataFolder) {
    namespace fs = std::filesystem;
    if (dataFolder.empty()) {
        Log::Warning("No machine id and no data folder: the device identifier changes with every run");
        return RandomIdentifier();
    }
    const fs::path path = fs::path(dataFolder) / "device-id";
    std::string stored;
    // A missing file leaves the text empty, which fails the check below and leads to a fresh
    // identifier.
    std::getline(std::ifstream(path), stored);
    stored = Trimmed(stored);
    if (IsIdentifier(stored)) {
        return stored;
    }
    std::string fresh = RandomIdentifier();
    std::error_code ec;
    fs::create_directories(dataFolder, ec);
    const std::string temporary = path.string() + ".new";
    // O_TRUNC clears what an interrupted run left, O_NOFOLLOW refuses a symbolic link under this
    // name, O_CLOEXEC keeps the descriptor out of a browser started meanwhile, and 0600 lets only
    // the owner read the file.
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    // The data is synced before the rename, so that after a power cut the final name does not
    // stand for a file whose bytes never reached the disk.
    bool written = fd >= 0 && ::write(fd, fresh.data(), fresh.size()) == static_cast<ssize_t>(fresh.size()) &&
                   ::fsync(fd) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        Log::Warning("Cannot keep the device identifier in " + path.string() + ": " + std::strerror(errno) +
                     "; it changes with every run");
        ::unlink(temporary.c_str());
    }
    // Returned even when it could not be stored, so this run still has an identifier.
    return fresh;
}

bool IsWebAddress(const std::string& url) {
    std::string lower = url.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    std::size_t prefix = lower.rfind("https://", 0) == 0 ? 8 : lower.rfind("http://", 0) == 0 ? 7 : 0;
    bool printable =
        std::none_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
    // The size is tested before url[prefix] is read. A slash right after the prefix means an empty
    // host and is refused, as are control characters anywhere in the address.
    return prefix != 0 && url.size() > prefix && url[prefix] != '/' && printable;
}
} // namespace

void Device::SetDataFolder(std::string folder) {
    DataFolder() = std::move(folder);
}

std::string Device::DeviceUniqueIdentifier() {
    // Computed on the first call and then fixed: a data folder set later has no effect on it.
    static const std::string identifier = DeriveIdentifier("/etc/machine-id", DataFolder());
    return identifier;
}

std::string Device::DeriveIdentifier(const std::string& machineIdFile, const std::string& dataFolder) {
    // sodium_init() returns 1 when it has already run, so only a negative result is a failure.
    if (sodium_init() < 0) {
        Log::Error("libsodium cannot start: the device identifier changes with every run");
        return std::string(kIdentifierBytes * 2, '0');
    }
    std::string machineId;
    std::getline(std::ifstream(machineIdFile), machineId);
    machineId = Trimmed(machineId);
    // systemd images hold the word "uninitialized" before their first boot. Hashing it would give
    // all such machines the same identifier.
    if (machineId.empty() || machineId == "uninitialized") {
        return StoredIdentifier(dataFolder);
    }
    unsigned char hash[kIdentifierBytes];
    // The key has 25 bytes, within the 16 to 64 that libsodium accepts. Changing the key or the
    // hash size gives each device with a machine id a new identifier.
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(machineId.data()),
                       machineId.size(), reinterpret_cast<const unsigned char*>(kIdentifierKey.data()),
                       kIdentifierKey.size());
    return Hex(hash, sizeof hash);
}

std::string Device::ApplicationVersion() {
    return ARCLASS_VERSION;
}

void Device::SetBrowserCommand(std::string program) {
    BrowserCommand() = std::move(program);
}

bool Device::OpenURL(const std::string& url) {
    if (!IsWebAddress(url)) {
        Log::Warning("Refused to open \"" + url + "\": only http and https addresses are opened");
        return false;
    }
    // Copies, because argv takes pointers to non-const characters.
    std::string program = BrowserCommand();
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number instead of setting errno, hence strerror(error) below.
    int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        Log::Error("Cannot start " + program + " to open " + url + ": " + std::strerror(error));
        return false;
    }
    // Reap the opener when it exits so it does not linger as a zombie.
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
    return true;
}
