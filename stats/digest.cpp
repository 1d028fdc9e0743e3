#include "stats/digest.hpp"

#include <openssl/crypto.h>
#include <openssl/err.h>

#include <new>
#include <stdexcept>

#include "display/hex_text.hpp"

namespace vga {

namespace {

// SHA-256 as fetched once for the whole program: naming it by EVP_sha256()
// at every use has OpenSSL look it up again under a lock that all hashing
// threads share. It is fetched from a library context of the program's
// own: OpenSSL's default one, when it cannot be made (under a limit on
// memory), is used all the same with no lock, which crashes.
const EVP_MD* sha256() {
    static OSSL_LIB_CTX* const library = OSSL_LIB_CTX_new();
    if (!library) throw std::bad_alloc();
    static EVP_MD* const method = EVP_MD_fetch(library, "SHA256", nullptr);
    if (!method) {
        // For want of memory, or a configuration without the default provider.
        if (ERR_GET_REASON(ERR_peek_last_error()) == ERR_R_MALLOC_FAILURE) throw std::bad_alloc();
        throw std::runtime_error("SHA-256 is not available");
    }
    return method;
}

}  // namespace

std::string hex(const unsigned char* bytes, std::size_t size) { return hex_text(bytes, size); }

DigestContext::DigestContext() : context_(EVP_MD_CTX_new()) {
    if (!context_ || EVP_DigestInit_ex(context_, sha256(), nullptr) != 1) {
        EVP_MD_CTX_free(context_);
        throw std::runtime_error("SHA-256 is not available");
    }
}

DigestContext::~DigestContext() { EVP_MD_CTX_free(context_); }

Sha256 DigestContext::finish_bytes() {
    Sha256 digest{};
    unsigned size = 0;
    EVP_DigestFinal_ex(context_, digest.data(), &size);
    EVP_DigestInit_ex(context_, sha256(), nullptr);
    return digest;
}

}  // namespace vga
