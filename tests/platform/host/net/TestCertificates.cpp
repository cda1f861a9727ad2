/*
 * Builds X.509 certificates with OpenSSL in a fixed order: a fresh P-256 key, the certificate with
 * its subject, serial and validity, then the issuer's name, the extensions and last the signature,
 * which covers everything set before it. The authority signs its own certificate and those it
 * issues with the same key, so a client that trusts the text from CertificatePem can verify what
 * Issue returns. Steps that fail a Check throw std::runtime_error.
 */
#include "tests/platform/host/net/TestCertificates.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace {

void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test certificates: ") + what);
}

tPrivateKey NewKey() {
    tPrivateKey key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    Check(key != nullptr, "no key");
    return key;
}

// The context ties the value to both certificates: "hash" is computed from the subject's public
// key and "keyid" is copied from the issuer, so these must be in place before the call.
void AddExtension(X509* certificate, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    Check(extension != nullptr, "bad extension");
    const int added = X509_add_ext(certificate, extension, -1);
    // X509_add_ext stores a copy, so the extension is freed here in either case, before the Check
    // that may throw.
    X509_EXTENSION_free(extension);
    Check(added == 1, "extension not added");
}

// A certificate for the key, its issuer's name filled in by the caller.
tCertificate NewCertificate(EVP_PKEY* key, const std::string& commonName) {
    tCertificate certificate(X509_new());
    Check(certificate != nullptr, "no certificate");
    // The field counts from zero: 2 means version 3, which extensions require.
    X509_set_version(certificate.get(), 2);
    unsigned char serial[16];
    Check(RAND_bytes(serial, sizeof serial) == 1, "no random serial");
    // A first byte of 0xFF becomes 0x7F, so the encoded number needs no zero byte in front to stay
    // positive and fits in 16 bytes.
    serial[0] &= 0x7F;
    BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(number, X509_get_serialNumber(certificate.get()));
    BN_free(number);
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 24 * 3600);
    X509_set_pubkey(certificate.get(), key);
    // The name belongs to the certificate; the entry is added in place and nothing is freed here.
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
    return certificate;
}

}  // namespace

cTestCertificateAuthority::cTestCertificateAuthority(const std::string& commonName) : mKey(NewKey()) {
    mCertificate = NewCertificate(mKey.get(), commonName);
    X509* certificate = mCertificate.get();
    X509_set_issuer_name(certificate, X509_get_subject_name(certificate));
    AddExtension(certificate, certificate, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(certificate, certificate, NID_key_usage, "critical,keyCertSign,cRLSign");
    // Issue depends on this identifier: its "keyid:always" fails if the issuer has none.
    AddExtension(certificate, certificate, NID_subject_key_identifier, "hash");
    // X509_sign returns the signature's size, or 0 on failure. Anything changed after it would
    // make the signature invalid.
    Check(X509_sign(certificate, mKey.get(), EVP_sha256()) > 0, "CA not signed");
}

std::string cTestCertificateAuthority::CertificatePem() const {
    BIO* memory = BIO_new(BIO_s_mem());
    Check(memory != nullptr && PEM_write_bio_X509(memory, mCertificate.get()) == 1, "no PEM");
    char* data = nullptr;
    const long size = BIO_get_mem_data(memory, &data);
    // data points into the BIO's own memory, so the text is copied before the BIO is freed.
    std::string pem(data, static_cast<size_t>(size));
    BIO_free(memory);
    return pem;
}

sServerIdentity cTestCertificateAuthority::Issue(const std::vector<std::string>& dnsNames,
                                                 const std::vector<std::string>& ipAddresses) const {
    sServerIdentity identity{NewKey(), nullptr};
    const std::string commonName = dnsNames.empty() ? "test server" : dnsNames.front();
    identity.certificate = NewCertificate(identity.key.get(), commonName);
    X509* certificate = identity.certificate.get();
    X509_set_issuer_name(certificate, X509_get_subject_name(mCertificate.get()));
    std::string names;
    for (const std::string& dns : dnsNames) names += (names.empty() ? "DNS:" : ",DNS:") + dns;
    for (const std::string& ip : ipAddresses) names += (names.empty() ? "IP:" : ",IP:") + ip;
    AddExtension(certificate, mCertificate.get(), NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(certificate, mCertificate.get(), NID_key_usage, "critical,digitalSignature");
    AddExtension(certificate, mCertificate.get(), NID_ext_key_usage, "serverAuth");
    if (!names.empty()) AddExtension(certificate, mCertificate.get(), NID_subject_alt_name, names);
    AddExtension(certificate, mCertificate.get(), NID_authority_key_identifier, "keyid:always");
    Check(X509_sign(certificate, mKey.get(), EVP_sha256()) > 0, "server certificate not signed");
    return identity;
}

const cTestCertificateAuthority& TrustedTestAuthority() {
    // Made once, even when threads race for it, and kept until the program ends, so all callers
    // share one key and certificate.
    static const cTestCertificateAuthority authority("mvk test CA");
    return authority;
}
