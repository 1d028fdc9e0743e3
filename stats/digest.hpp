// SHA-256 through OpenSSL's libcrypto: one digest after another in a context
// set up once, and digests as lowercase hex.
#pragma once

#include <openssl/evp.h>

#include <array>
#include <cstddef>
#include <string>

namespace vga {

using Sha256 = std::array<unsigned char, 32>;

std::string hex(const unsigned char* bytes, std::size_t size);
inline std::string hex(const Sha256& digest) { return hex(digest.data(), digest.size()); }

class DigestContext {
public:
    DigestContext();
    ~DigestContext();
    DigestContext(const DigestContext&) = delete;
    DigestContext& operator=(const DigestContext&) = delete;

    void add(const void* data, std::size_t size) { EVP_DigestUpdate(context_, data, size); }
    // The digest of what was added; the context starts again empty.
    Sha256 finish_bytes();
    std::string finish() { return hex(finish_bytes()); }

private:
    EVP_MD_CTX* context_;
};

}  // namespace vga
