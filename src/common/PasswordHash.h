#pragma once
// The password gate of the requirements database. The file itself is not
// encrypted, so the stored hash keeps nobody from reading it; it only makes
// the program refuse a database whose password setting does not match. A
// slow hash would buy nothing here, so new hashes use Argon2id at its lowest
// useful cost. Plain C++ on libsodium, shared by the program and the tools
// that build databases.

#include <cstddef>
#include <string>
#include <string_view>

namespace PasswordHash {

// Cost of a new hash: one pass over 1 MiB, about a millisecond.
inline constexpr unsigned long long OpsLimit = 1;
inline constexpr std::size_t MemLimit = std::size_t(1) << 20;

// The stored form of password: a salted Argon2id string that names its own
// parameters ("$argon2id$v=19$m=1024,t=1,p=1$salt$hash"). Empty when the
// hash cannot be made (libsodium missing or out of memory).
std::string Hash(std::string_view password);

// Whether password matches the stored string. The parameters are read from
// the string, so hashes made with other limits (the interactive ones of
// older databases) still verify; the comparison takes constant time. An
// empty or malformed string never matches.
bool Verify(const std::string &stored, std::string_view password);

} // namespace PasswordHash
