/*
 * Checks how the HTTP client treats a TLS server whose certificate no system store knows.
 * TestCertificate makes a key and certificate in memory, used by the server and also written out
 * as a PEM file. Fetch turns the client's callback into a blocking call. The test then points
 * three clients at one server, so that only the CA file setting differs between the results.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <cstdio>
#include <optional>

#include "runtime/HttpClient.h"
#include "support/LoopbackServer.h"
#include "support/TempDir.h"

using namespace std::chrono_literals;

namespace {

// A self-signed certificate for 127.0.0.1, made fresh for the test run.
struct TestCertificate {
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;

    TestCertificate() {
        key = EVP_EC_gen("P-256");
        cert = X509_new();
        // Versions count from zero, so 2 means X.509 v3, the version that allows the extensions
        // added below.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert), -60);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        // This pointer refers to the name inside the certificate, so adding an entry edits the
        // certificate itself. Using the same name as issuer makes it self-issued.
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        X509_set_issuer_name(cert, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                                  std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
            X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
            // X509_add_ext stores a copy, so the local extension still has to be freed.
            X509_add_ext(cert, ext, -1);
            X509_EXTENSION_free(ext);
        }
        // Signing comes last because the signature covers all the fields set above.
        X509_sign(cert, key, EVP_sha256());
    }
    ~TestCertificate() {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
    bool WritePem(const std::filesystem::path& file) const {
        FILE* f = std::fopen(file.c_str(), "w");
        if (!f) return false;
        bool ok = PEM_write_X509(f, cert) == 1;
        // The file is closed even when writing failed, and a failed close counts as failure
        // because buffered data may only reach the disk then.
        return std::fclose(f) == 0 && ok;
    }
};

// Alternates Wait and Poll until the callback fills got or ten seconds pass. An empty result means
// a timeout; a refused handshake still returns a response, with its error set.
std::optional<vx::HttpResponse> Fetch(vx::HttpClient& client, const std::string& url) {
    vx::Lifetime owner;
    std::optional<vx::HttpResponse> got;
    client.Get(url, owner, [&](const vx::HttpResponse& r) { got = r; });
    auto end = std::chrono::steady_clock::now() + 10s;
    while (!got && std::chrono::steady_clock::now() < end) {
        client.Wait(5ms);
        client.Poll();
    }
    return got;
}

TEST(HttpClientTls, PeerIsVerifiedAndAnExtraCaFileIsTrusted) {
    TestCertificate cert;
    ASSERT_TRUE(cert.key && cert.cert);
    vxtest::TempDir dir;
    auto caFile = dir / "private-ca.pem";
    ASSERT_TRUE(cert.WritePem(caFile));

    vxtest::LoopbackServer server(std::make_unique<httplib::SSLServer>(cert.cert, cert.key), true);
    server.Http().Get("/hello", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("secure hello", "text/plain");
    });
    ASSERT_TRUE(server.Start());

    {
        vx::HttpClient plain;
        auto r = Fetch(plain, server.Url("/hello"));
        ASSERT_TRUE(r);
        EXPECT_FALSE(r->ok);
        EXPECT_EQ(r->error, vx::HttpError::Tls) << r->errorMessage;
        EXPECT_TRUE(r->body.empty());
    }
    {
        vx::HttpClientOptions options;
        options.caFile = caFile.string();
        vx::HttpClient trusting(options);
        auto r = Fetch(trusting, server.Url("/hello"));
        ASSERT_TRUE(r);
        EXPECT_TRUE(r->ok) << r->errorMessage;
        EXPECT_EQ(r->body, "secure hello");
    }
    {
        vx::HttpClientOptions options;
        // The folder exists but this file was never written. An unreadable CA file must not switch
        // verification off, so the request still ends in a TLS error.
        options.caFile = (dir / "missing.pem").string();
        vx::HttpClient broken(options);  // logs, keeps verifying against the system set
        auto r = Fetch(broken, server.Url("/hello"));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->error, vx::HttpError::Tls);
    }
}

}  // namespace
