#pragma once
// Certificates for the tests' HTTPS servers, made when the tests run and
// never written anywhere: a certificate authority of its own per test
// program, and server identities it issues. Nothing made here is shipped or
// committed.

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>
#include <vector>

struct sOpenSslDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    void operator()(X509* certificate) const { X509_free(certificate); }
};

using tPrivateKey = std::unique_ptr<EVP_PKEY, sOpenSslDeleter>;
using tCertificate = std::unique_ptr<X509, sOpenSslDeleter>;

// A server's key and its certificate.
struct sServerIdentity {
    tPrivateKey key;
    tCertificate certificate;
};

class cTestCertificateAuthority {
public:
    // A new key and a self-signed CA certificate with the common name.
    explicit cTestCertificateAuthority(const std::string& commonName);

    // The CA certificate in PEM, as a client that trusts it takes it.
    std::string CertificatePem() const;

    // A server certificate for the DNS names and IP addresses, valid from an
    // hour ago for a day.
    sServerIdentity Issue(const std::vector<std::string>& dnsNames,
                          const std::vector<std::string>& ipAddresses) const;

    // The identity of a server on this machine's loopback: "localhost" and
    // 127.0.0.1.
    sServerIdentity IssueForLoopback() const { return Issue({"localhost"}, {"127.0.0.1"}); }

private:
    tPrivateKey mKey;
    tCertificate mCertificate;
};

// The test programs' trusted authority, made on first use.
const cTestCertificateAuthority& TrustedTestAuthority();
