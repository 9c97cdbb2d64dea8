// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TestCertificates.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <atomic>

namespace {

std::atomic<long> s_serial{1};

EVP_PKEY *newKey()
{
    return EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
}

QByteArray keyPem(EVP_PKEY *key)
{
    BIO *bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    QByteArray pem(data, size);
    BIO_free(bio);
    return pem;
}

QByteArray pemOf(X509 *certificate)
{
    BIO *bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, certificate);
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    QByteArray pem(data, size);
    BIO_free(bio);
    return pem;
}

void addExtension(X509 *certificate, X509 *issuer, int nid, const char *value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

X509 *newCertificate(EVP_PKEY *key, const QByteArray &commonName)
{
    X509 *certificate = X509_new();
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), s_serial++);
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 86400);
    X509_set_pubkey(certificate, key);
    X509_NAME *name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char *>(commonName.constData()), -1, -1, 0);
    return certificate;
}

X509 *readCertificate(const QByteArray &pem)
{
    BIO *bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    X509 *certificate = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    return certificate;
}

EVP_PKEY *readKey(const QByteArray &pem)
{
    BIO *bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    EVP_PKEY *key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    return key;
}

} // namespace

TestCertificateAuthority::TestCertificateAuthority(const QString &name)
{
    EVP_PKEY *key = newKey();
    X509 *certificate = newCertificate(key, name.toUtf8());
    X509_set_issuer_name(certificate, X509_get_subject_name(certificate));
    addExtension(certificate, certificate, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(certificate, certificate, NID_key_usage, "critical,keyCertSign,cRLSign");
    addExtension(certificate, certificate, NID_subject_key_identifier, "hash");
    X509_sign(certificate, key, EVP_sha256());
    m_certificate = QSslCertificate(pemOf(certificate), QSsl::Pem);
    m_keyPem = keyPem(key);
    X509_free(certificate);
    EVP_PKEY_free(key);
}

TestCertificateAuthority::Issued TestCertificateAuthority::issueServerCertificate() const
{
    X509 *authority = readCertificate(m_certificate.toPem());
    EVP_PKEY *authorityKey = readKey(m_keyPem);
    EVP_PKEY *key = newKey();
    X509 *certificate = newCertificate(key, "127.0.0.1");
    X509_set_issuer_name(certificate, X509_get_subject_name(authority));
    addExtension(certificate, authority, NID_basic_constraints, "critical,CA:FALSE");
    addExtension(certificate, authority, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    addExtension(certificate, authority, NID_ext_key_usage, "serverAuth");
    X509_sign(certificate, authorityKey, EVP_sha256());
    Issued issued{QSslCertificate(pemOf(certificate), QSsl::Pem), QSslKey(keyPem(key), QSsl::Ec)};
    X509_free(certificate);
    X509_free(authority);
    EVP_PKEY_free(authorityKey);
    EVP_PKEY_free(key);
    return issued;
}
