/*
 * Makes a small certificate chain with OpenSSL for the TLS tests: an authority that signs itself
 * and a server certificate signed by it. Make() creates a key and a certificate for each, adds the
 * extensions, signs last because a signature covers everything set before it, and then writes PEM
 * files and frees the OpenSSL objects.
 */
#include "tests/server/TestCertificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>

namespace {
EVP_PKEY* NewKey() {
    return EVP_EC_gen("P-256");
}

// The context names both certificates because "hash" is computed from the subject's key and
// "keyid" is taken from the issuer. X509_add_ext stores a copy, so the extension is freed here.
void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
}

X509* NewCert(const std::string& commonName, EVP_PKEY* key, X509* issuer, long days, long serial) {
    X509* cert = X509_new();
    // Versions count from zero, so 2 means X.509 v3, the first version that allows extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    // For days = -1 the certificate ran from two days ago to one day ago, so it is expired but its
    // dates are still in order. Otherwise it starts an hour back.
    X509_gmtime_adj(X509_getm_notBefore(cert), days < 0 ? days * 86400 * 2 : -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), days * 86400);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
    // Without an issuer the certificate names itself, as a root does.
    X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
    return cert;
}

void WritePem(const std::filesystem::path& file, X509* cert) {
    FILE* out = std::fopen(file.c_str(), "w");
    PEM_write_X509(out, cert);
    std::fclose(out);
}
} // namespace

TestCertificates TestCertificates::Make(const std::filesystem::path& folder, const std::string& name,
                                        long days, const std::string& host) {
    std::filesystem::create_directories(folder);
    EVP_PKEY* caKey = NewKey();
    X509* ca = NewCert(name + " CA", caKey, nullptr, 365, 1);
    AddExtension(ca, ca, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(ca, ca, NID_key_usage, "critical,keyCertSign,cRLSign");
    // Must come before the server certificate is made, whose authority key identifier is taken
    // from this one.
    AddExtension(ca, ca, NID_subject_key_identifier, "hash");
    X509_sign(ca, caKey, EVP_sha256());

    EVP_PKEY* key = NewKey();
    X509* cert = NewCert(host, key, ca, days, 2);
    AddExtension(cert, ca, NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(cert, ca, NID_ext_key_usage, "serverAuth");
    AddExtension(cert, ca, NID_authority_key_identifier, "keyid:always");
    const bool ip = host.find_first_not_of("0123456789.") == std::string::npos;
    AddExtension(cert, ca, NID_subject_alt_name, ((ip ? "IP:" : "DNS:") + host).c_str());
    X509_sign(cert, caKey, EVP_sha256());

    TestCertificates files{folder / (name + "-ca.pem"), folder / (name + "-cert.pem"),
                           folder / (name + "-key.pem")};
    WritePem(files.caFile, ca);
    WritePem(files.certFile, cert);
    FILE* out = std::fopen(files.keyFile.c_str(), "w");
    PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(out);
    X509_free(cert);
    X509_free(ca);
    EVP_PKEY_free(key);
    EVP_PKEY_free(caKey);
    return files;
}
