// Password verifiers: a salted PBKDF2-HMAC-SHA256 digest, so that the stored user table never holds
// a password or anything it can be read back from.
#pragma once

#include <string>
#include <string_view>

namespace varnok::server {

// Rounds of a new verifier. The passwords are 128 random bits chosen by the server, so the rounds
// guard against a stolen table only; each verifier records its own count, so the default can
// change without invalidating stored users.
inline constexpr int DefaultPasswordRounds = 20'000;

// "pbkdf2-sha256$" + rounds + "$" + Base64 salt + "$" + Base64 digest, with a fresh 16-byte salt.
std::string MakePasswordVerifier(std::string_view password, int rounds = DefaultPasswordRounds);

// Whether `password` matches `verifier`, comparing the digests in constant time. A verifier that
// cannot be parsed matches nothing.
bool VerifyPassword(std::string_view verifier, std::string_view password);

// A verifier of a random password: what a failed lookup compares against, so that an unknown user
// costs the same time as a wrong password.
const std::string& DecoyPasswordVerifier();

}  // namespace varnok::server
