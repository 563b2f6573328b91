/*
 * Checks the device identifier, the build version and the opening of web addresses in an external
 * program. Identifier tests point the derivation at files in a temporary folder instead of the
 * host's own, covering both a usable machine id and the stored random fallback. The address tests
 * replace the opener command, which is static state shared by the whole process and so is put back
 * after each test.
 */
#include "platform/device/Device.h"

#include "platform/engine/Log.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sys/stat.h>
#include <thread>

namespace fs = std::filesystem;

class DeviceTest : public ::testing::Test {
  protected:
    void SetUp() override { Log::SetConsoleEnabled(false); }
    void TearDown() override {
        Device::SetBrowserCommand("xdg-open");
        Log::SetConsoleEnabled(true);
    }
    TempFolder folder;
    CapturingLogSink logs;
};

TEST_F(DeviceTest, TheIdentifierIsAStableKeyedHashOfTheMachineId) {
    // The machine id has 32 hex digits, just like the derived identifier, so the shape checks
    // alone would accept the raw id; the inequality below is what shows it was transformed.
    const std::string machineId = "4c4c4544003957108052b4c04f384833";
    WriteFileBytes(folder / "machine-id", machineId + "\n");
    WriteFileBytes(folder / "other-id", "0123456789abcdef0123456789abcdef\n");

    std::string id = Device::DeriveIdentifier(folder / "machine-id", (folder.Path() / "data").string());
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    EXPECT_NE(id, machineId);
    EXPECT_EQ(Device::DeriveIdentifier(folder / "machine-id", (folder.Path() / "data").string()), id);
    EXPECT_NE(Device::DeriveIdentifier(folder / "other-id", (folder.Path() / "data").string()), id);
    // A usable machine id is enough by itself, so no fallback file may appear in the data folder.
    EXPECT_FALSE(fs::exists(folder.Path() / "data" / "device-id"));

    // This reads the real host, whose value is unknown here, so only repeatability and length can
    // be checked.
    EXPECT_EQ(Device::DeviceUniqueIdentifier(), Device::DeviceUniqueIdentifier());
    EXPECT_EQ(Device::DeviceUniqueIdentifier().size(), 32u);
}

TEST_F(DeviceTest, WithoutAMachineIdARandomIdentifierIsKeptInTheDataFolder) {
    // An empty file and the word "uninitialized" both count as having no machine id. The first
    // call stores a random identifier; later calls, including the second round of the loop, must
    // read that one back.
    for (const std::string& content : {std::string(), std::string("uninitialized\n")}) {
        WriteFileBytes(folder / "machine-id", content);
        std::string first =
            Device::DeriveIdentifier(folder / "machine-id", (folder.Path() / "data").string());
        std::string missingFile =
            Device::DeriveIdentifier(folder / "no-such-file", (folder.Path() / "data").string());
        EXPECT_EQ(first.size(), 32u);
        EXPECT_EQ(first, missingFile);
        EXPECT_EQ(ReadFileBytes(folder.Path() / "data" / "device-id"), first);
        struct stat info {};
        ASSERT_EQ(stat((folder.Path() / "data" / "device-id").c_str(), &info), 0);
        // The mask drops the file type bits, leaving the permissions: read and write for the
        // owner, nothing for others.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
    // A damaged identifier file is replaced, not used.
    WriteFileBytes(folder.Path() / "data" / "device-id", "short");
    std::string replaced =
        Device::DeriveIdentifier(folder / "no-such-file", (folder.Path() / "data").string());
    EXPECT_EQ(replaced.size(), 32u);
    EXPECT_EQ(ReadFileBytes(folder.Path() / "data" / "device-id"), replaced);
    EXPECT_TRUE(logs.lines.empty());
}

TEST_F(DeviceTest, TheVersionIsTheBuildVersion) {
    EXPECT_EQ(Device::ApplicationVersion(), EXPECTED_VERSION);
}

TEST_F(DeviceTest, OpenURLRefusesEverythingButWebAddresses) {
    // No such program exists, so even an address that slipped through would start nothing.
    Device::SetBrowserCommand((folder / "must-not-run").c_str());
    // The less obvious entries are an option-like "--help", addresses with an empty host, "httpx"
    // which merely begins like a web scheme, and a valid address followed by a line break.
    const char* refused[] = {"",
                             "file:///etc/passwd",
                             "javascript:alert(1)",
                             "mailto:pupil@school.test",
                             "--help",
                             "http://",
                             "https:///etc/passwd",
                             "httpx://school.test/",
                             "ftp://school.test/",
                             "https://school.test/\nsecond line"};
    for (const char* url : refused) {
        EXPECT_FALSE(Device::OpenURL(url)) << url;
    }
    // Each refusal logs exactly one line in order, so index 1 belongs to the file address.
    ASSERT_EQ(logs.lines.size(), std::size(refused));
    EXPECT_EQ(logs.lines[1].text,
              "Refused to open \"file:///etc/passwd\": only http and https addresses are opened");
}

TEST_F(DeviceTest, OpenURLPassesTheAddressAsOneArgumentWithoutAShell) {
    const fs::path script = folder.Path() / "opener";
    const fs::path record = folder.Path() / "record";
    // The script records its argument count and then each argument, with "|" after each. It writes
    // to a temporary name and renames it, so the polling loop below can't read a half-written
    // record.
    WriteFileBytes(script, "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" + record.string() + ".tmp'\nmv '" +
                               record.string() + ".tmp' '" + record.string() + "'\n");
    fs::permissions(script, fs::perms::owner_all);
    Device::SetBrowserCommand(script.string());

    // The upper-case scheme must be accepted, and the quotes, "$(...)" and ";" would change the
    // result or create "pwned" if a shell interpreted them.
    const std::string url = "HTTPS://school.test/form?a=1&b='x' $(touch pwned); echo";
    ASSERT_TRUE(Device::OpenURL(url));
    // The opener may still be running when OpenURL returns, so wait up to 500 times 10 ms, about
    // five seconds.
    for (int i = 0; i < 500 && !fs::exists(record); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(ReadFileBytes(record), "1|" + url + "|");
    EXPECT_FALSE(fs::exists(folder.Path() / "pwned"));
    EXPECT_FALSE(fs::exists("pwned"));
}

TEST_F(DeviceTest, OpenURLReportsAMissingOpener) {
    Device::SetBrowserCommand((folder / "no-such-opener").c_str());
    EXPECT_FALSE(Device::OpenURL("https://school.test/"));
    ASSERT_EQ(logs.lines.size(), 1u);
    EXPECT_EQ(logs.lines[0].text.rfind("Cannot start ", 0), 0u) << logs.lines[0].text;
}
