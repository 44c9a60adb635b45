#include "PasswordHash.h"

#include <sodium.h>

namespace PasswordHash {

std::string Hash(std::string_view password)
{
    if (sodium_init() < 0)
        return {};
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(hash, password.data(), password.size(), OpsLimit, MemLimit,
                              crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        return {};
    return hash;
}

bool Verify(const std::string &stored, std::string_view password)
{
    if (stored.empty() || sodium_init() < 0)
        return false;
    return crypto_pwhash_str_verify(stored.c_str(), password.data(), password.size()) == 0;
}

} // namespace PasswordHash
