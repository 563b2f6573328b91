#pragma once

#include <filesystem>
#include <string>

// A test certificate authority and a server certificate it signed, as PEM files in a folder: the
// server's for 127.0.0.1 and localhost, valid from an hour ago for `days` days (negative: expired).
struct TestCertificates {
    std::filesystem::path caFile;
    std::filesystem::path certFile;
    std::filesystem::path keyFile;

    static TestCertificates Make(const std::filesystem::path& folder, const std::string& name = "test",
                                 long days = 30, const std::string& host = "127.0.0.1");
};
